#pragma once
// Plain messages of the settings file that are not in the numbered error table.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace m2 {

// Shown when SaveFile fails; the previous file is still intact.
inline constexpr std::string_view kSaveFailedText = "設定保存ﾌｧｲﾙに書き込めません";

// The line under kSaveFailedText: which file, by its full path, and the system's reason.
inline std::string SaveFailedDetail(const std::filesystem::path& file, const std::error_code& why) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(file, ec);
  return (ec ? file : full).string() + ": " + why.message();
}

// Shown by the save that kept a settings file which had failed to load.
inline std::string KeptBadFileText(std::string_view keptName) {
  return "読み込めなかった設定保存ﾌｧｲﾙを " + std::string(keptName) + " に残しました";
}

}  // namespace m2
