/*
 * Starts the update program: it sets the desktop identity, applies the launch options and runs the
 * update window on the download path they give. It exits with 2 when ApplyLaunchOptions yields
 * nothing.
 */
#include <QApplication>

#include "ui_common/app_font.h"
#include "ui_common/desktop_identity.h"
#include "ui_common/focus_return.h"
#include "ui_common/launch_options.h"
#include "update_ui/update_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  m2::ui::SetDesktopIdentity(m2::ui::kUpdateIdentity);
  const auto downloadPath = m2::ui::ApplyLaunchOptions(true);
  if (!downloadPath) return 2;
  m2::ui::InstallDialogFont(app);
  m2::ui::InstallFocusReturn(app);
  m2::update_ui::UpdateApp update;
  return update.Run(*downloadPath);
}
