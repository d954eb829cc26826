/*
 * Runs the update window modally. It builds the dialog with the help file path, presets any
 * download path and ties termination signals to rejecting the dialog. It returns the exit code
 * that the termination handler holds.
 */
#include "update_ui/update_app.h"

#include <QDir>
#include <QTimer>

#include "ui_common/launch_options.h"
#include "ui_common/message_box.h"
#include "ui_common/termination_signals.h"
#include "update_ui/update_main_dialog.h"
#include "update_ui/update_strings.h"

namespace m2::update_ui {

QString UpdateApp::HelpFilePath() {
  const QString name = UpdateString(str::kHelpFileName);
  const QString dir = QDir::currentPath();
  // With no current directory the bare name is used; otherwise, for example, /home/u and the name
  // give /home/u/name.
  return dir.isEmpty() ? name : dir + QLatin1Char('/') + name;
}

int UpdateApp::Run(const QString& downloadPath) {
  UpdateMainDialog dialog(HelpFilePath());
  if (!downloadPath.isEmpty()) dialog.SetDownloadPath(downloadPath);
  // The progress dialog's reject is its close box: the transfer stops at once.
  const ui::TerminationSignals termination(
      &dialog, [&dialog] { dialog.done(QDialog::Rejected); },
      [&dialog] { dialog.senderLink().link().DropExclusivity(); });
  if (const auto& fallback = ui::UserFolderFallback())
    QTimer::singleShot(0, &dialog, [&dialog, fallback = *fallback] {
      ui::ShowOkMessage(&dialog, AppTitle(), QString::fromUtf8(ui::kFolderFallbackText),
                        ui::FolderFallbackDetail(fallback));
    });
  dialog.exec();
  return termination.exitCode();
}

}  // namespace m2::update_ui
