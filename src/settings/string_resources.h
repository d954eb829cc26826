#pragma once
// M2Setup's string resources by id, the one table of them: the settings file name is built
// from 149, and the user interface takes its title, captions and help file from the others
// (setup_ui/setup_strings.h turns them into QStrings).
#include <array>
#include <string_view>

namespace m2 {

namespace str {
inline constexpr int kAboutMenuItem = 141;
inline constexpr int kAnalogSheetCaption = 142;
inline constexpr int kFlexSheetCaption = 143;
inline constexpr int kComSheetCaption = 144;
inline constexpr int kDataSheetCaption = 145;
inline constexpr int kDialSheetCaption = 146;
inline constexpr int kAppVersion = 147;
inline constexpr int kSettingsFileVersion = 149;  // the settings file's version tag
inline constexpr int kAppTitle = 57344;
inline constexpr int kVendorNotice = 57348;
inline constexpr int kHelpFileName = 57350;
}  // namespace str

struct StringResource {
  int id;
  std::string_view text;
};

inline constexpr std::array<StringResource, 11> StringResourceTable{{
    {str::kAboutMenuItem, "ﾊﾞｰｼﾞｮﾝ情報 (&A)..."},
    {str::kAnalogSheetCaption, "ｱﾅﾛｸﾞ ﾎﾟｰﾄの設定"},
    {str::kFlexSheetCaption, "ﾌﾚｯｸｽﾎﾝの設定"},
    {str::kComSheetCaption, "ﾊﾟｿｺﾝ通信ﾎﾟｰﾄの設定"},
    {str::kDataSheetCaption, "ﾃﾞｰﾀ ﾎﾟｰﾄの設定"},
    {str::kDialSheetCaption, "電話番号の設定"},
    {str::kAppVersion, "Ver. 1.10"},
    {str::kSettingsFileVersion, "V100"},
    {str::kAppTitle, "ｵﾙﾊﾞﾝﾃM-2KLX 簡単設定ﾕｰﾃｨﾘﾃｨ "},
    {str::kVendorNotice, "M-2KLX utilities"},
    {str::kHelpFileName, "M2Setup.hlp"},
}};

constexpr bool IdsAscending() {
  for (std::size_t i = 1; i < StringResourceTable.size(); ++i)
    if (StringResourceTable[i - 1].id >= StringResourceTable[i].id) return false;
  return true;
}
static_assert(IdsAscending(), "one row per id, in id order");

// The text of a resource, empty when there is none (as loading a missing string gives).
constexpr std::string_view LoadStringResource(int id) {
  for (const auto& row : StringResourceTable)
    if (row.id == id) return row.text;
  return {};
}

}  // namespace m2
