/*
 * Reads the program's command line and parses it with ParseLaunchOptions. Bad arguments print the
 * error and a usage line to stderr, and the caller receives nullopt. Otherwise the caller receives
 * the given file made absolute, or an empty string when none was given. With the user-folder
 * option the program tries to enter that folder. A failure is recorded as a fallback, and
 * FolderInUseText and FolderFallbackDetail then report it.
 */
#include "ui_common/launch_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/user_folder.h"

namespace m2::ui {

namespace {
// Empty until the user folder cannot be entered; only ApplyLaunchOptions sets it.
std::optional<FolderFallback>& Fallback() {
  static std::optional<FolderFallback> fallback;
  return fallback;
}
}  // namespace

const std::optional<FolderFallback>& UserFolderFallback() { return Fallback(); }

QString FolderFallbackDetail(const FolderFallback& fallback) {
  return QStringLiteral("%1: %2。作業ﾌｫﾙﾀﾞ: %3")
      .arg(fallback.folder, fallback.reason, QDir::toNativeSeparators(QDir::currentPath()));
}

QString FolderInUseText() {
  const QString folder = QDir::toNativeSeparators(QDir::currentPath());
  // Without a fallback the text is just the current folder, in native separators.
  if (!Fallback()) return folder;
  return QStringLiteral("%1 (現在のﾌｫﾙﾀﾞ。ﾕｰｻﾞｰ用ﾌｫﾙﾀﾞ %2 は使えません: %3)")
      .arg(folder, Fallback()->folder, Fallback()->reason);
}

std::optional<QString> ApplyLaunchOptions(bool takesPath) {
  QStringList arguments = QCoreApplication::arguments();
  // takeFirst removes the program path, so args holds only the options; the bare file name is used
  // in messages.
  const QByteArray program = QFile::encodeName(QFileInfo(arguments.takeFirst()).fileName());
  std::vector<std::string> args;
  for (const QString& a : arguments) args.push_back(QFile::encodeName(a).toStdString());
  const LaunchOptions options = ParseLaunchOptions(args, takesPath);
  if (!options.error.empty()) {
    // Example: "m2setup: <error>" followed by "usage: m2setup [option] [FILE.dlf]"; the file part
    // appears only when takesPath is true.
    std::fprintf(stderr, "%s: %s\nusage: %s [%s]%s\n", program.constData(), options.error.c_str(),
                 program.constData(), kUserFolderOption, takesPath ? " [FILE.dlf]" : "");
    return std::nullopt;
  }
  QString path;
  if (!options.path.empty())
    path = QFileInfo(QFile::decodeName(QByteArray::fromStdString(options.path))).absoluteFilePath();
  if (options.userFolder) {
    const auto folder = UserFolderPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // A nonzero error code means the folder was not entered. The program keeps running in the
    // current folder and records why.
    if (const std::error_code ec = EnterUserFolder(folder)) {
      std::fprintf(stderr, "%s: cannot use the folder %s (%s); working in the current folder\n",
                   program.constData(), folder.c_str(), ec.message().c_str());
      Fallback() = FolderFallback{QFile::decodeName(folder.c_str()),
                                  QString::fromLocal8Bit(ec.message())};
    }
  }
  // An empty path means no file was given.
  return path;
}

}  // namespace m2::ui
