#pragma once
// The programs' own command line, read after Qt has taken its arguments (-platform and so
// on): --user-folder, which the desktop entries pass so that a start from the menu works in
// the user's own folder (settings/user_folder.h), and for M2Update one optional download
// file. A terminal start without the option keeps the current folder.
#include <QString>
#include <optional>

namespace m2::ui {

// The file path given (absolute, since the folder may change; empty when none), or nothing
// after a usage message on stderr when the arguments make no sense.
std::optional<QString> ApplyLaunchOptions(bool takesPath);

// Set when --user-folder was given but the folder could not be made or entered: the program
// works in the current folder instead, and says so once as its window opens and, in
// M2Setup, in the version dialog's folder field.
struct FolderFallback {
  QString folder;  // the per-user folder that could not be used
  QString reason;  // the system's words
};
const std::optional<FolderFallback>& UserFolderFallback();

inline constexpr char kFolderFallbackText[] = "ﾕｰｻﾞｰ用ﾌｫﾙﾀﾞを使えないため、現在のﾌｫﾙﾀﾞで作業します";
// The line under it: the folder that failed and why, and the folder in use.
QString FolderFallbackDetail(const FolderFallback& fallback);
// The version dialog's folder field: the folder in use, and why it is not the user folder.
QString FolderInUseText();

}  // namespace m2::ui
