/*
 * Starts the setup utility: identity, launch options, dialog font and focus return, then
 * SetupApp's run loop.
 */
#include <QApplication>

#include "setup_ui/setup_app.h"
#include "ui_common/app_font.h"
#include "ui_common/desktop_identity.h"
#include "ui_common/focus_return.h"
#include "ui_common/launch_options.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  m2::ui::SetDesktopIdentity(m2::ui::kSetupIdentity);
  // Exits with status 2, before any window, when the launch options are rejected.
  if (!m2::ui::ApplyLaunchOptions(false)) return 2;
  m2::ui::InstallDialogFont(app);
  m2::ui::InstallFocusReturn(app);
  m2::setup::SetupApp setup;
  return setup.Run();
}
