#pragma once
// The property sheets as m2ctl names them, the settings groups each one edits, and the
// write transaction behind each sheet's "更新". The PC port sheet writes nothing to the TA.
#include <array>
#include <string_view>

#include "settings/settings_record.h"

namespace m2 {

class LinkOwner;

enum class Sheet { Analog, Flex1, Flex2, Data, Numbers, PcPort, Count };

// The sheets' captions are string resources (string_resources.h).
struct SheetRow {
  Sheet sheet;
  std::string_view name;  // as `m2ctl write` takes it
};

inline constexpr std::array<SheetRow, static_cast<std::size_t>(Sheet::Count)> kSheets{{
    {Sheet::Analog, "analog"},
    {Sheet::Flex1, "flex1"},
    {Sheet::Flex2, "flex2"},
    {Sheet::Data, "data"},
    {Sheet::Numbers, "numbers"},
    {Sheet::PcPort, "pc"},
}};
static_assert(kSheets.back().sheet == Sheet::PcPort, "rows follow the Sheet order");

// The sheets with a write transaction, in the order `m2ctl write` sends them.
inline constexpr std::array<Sheet, 5> kWritableSheets{Sheet::Analog, Sheet::Flex1, Sheet::Flex2,
                                                      Sheet::Data, Sheet::Numbers};

constexpr std::string_view SheetName(Sheet s) { return kSheets[static_cast<std::size_t>(s)].name; }

constexpr Sheet SheetOf(SettingsGroup g) {
  switch (g) {
    case SettingsGroup::Tel1:
    case SettingsGroup::Tel2:
    case SettingsGroup::Common:
      return Sheet::Analog;
    case SettingsGroup::Tel1Flex:
      return Sheet::Flex1;
    case SettingsGroup::Tel2Flex:
      return Sheet::Flex2;
    case SettingsGroup::DataGen:
    case SettingsGroup::DataFlow:
    case SettingsGroup::DataAt:
      return Sheet::Data;
    case SettingsGroup::PcPort:
      return Sheet::PcPort;
    case SettingsGroup::DiscTel1:
    case SettingsGroup::DiscTel2:
    case SettingsGroup::ShortDialData:
    case SettingsGroup::DiscData:
      return Sheet::Numbers;
    case SettingsGroup::Count:
      break;
  }
  return Sheet::Count;
}

// The sheet's write transaction with the record's groups, as its "更新" sends the pages.
// 1 when every command succeeded; the PC port sheet has none and gives 0.
int WriteSheet(Sheet sheet, LinkOwner& link, CKB45mRXObj& record);

}  // namespace m2
