// Every window M2Setup shows, read as a screen reader reads it (see AccessibilityFaults).
#include <QDir>
#include <QTest>
#include <functional>
#include <memory>

#include "serial/console_ui.h"
#include "setup_ui/analog_sheet.h"
#include "setup_ui/call_status_dialog.h"
#include "setup_ui/charge_dialog.h"
#include "setup_ui/com_sheet.h"
#include "setup_ui/confirm_dialogs.h"
#include "setup_ui/data_sheet.h"
#include "setup_ui/dial_sheet.h"
#include "setup_ui/flex_sheets.h"
#include "setup_ui/line_status_dialog.h"
#include "setup_ui/number_dialogs.h"
#include "setup_ui/setup_about_dialog.h"
#include "setup_ui/setup_main_dialog.h"
#include "setup_ui/terminal_dialog.h"
#include "support/scratch_dir.h"
#include "ui_common/device_chooser_dialog.h"
#include "ui_support/accessibility_audit.h"

using namespace m2::setup;

// The main dialog, each sheet and dialog, and the terminal window are run through
// AccessibilityFaults; every fault goes into one list, and a single failure message carries them
// all.
class SetupAccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowSpeaks();
};

void SetupAccessibilityTest::everyWindowSpeaks() {
  m2::test::ScratchDir folder;  // no settings file: the built-in defaults
  // Made current before the main dialog is built, so its start-up finds the empty folder.
  QDir::setCurrent(QString::fromStdString(folder.path().string()));
  m2::ConsoleDialogs dialogs{nullptr, 0};
  SetupMainDialog main({.dialogs = &dialogs});
  m2::CKB45mRXObj& record = main.record();
  m2::LinkOwner& link = main.link();
  // A sample USB device gives the chooser a row to audit.
  const m2::SerialDevice device{"/dev/serial/by-id/usb-A", "/dev/ttyUSB0", m2::SerialKind::Usb,
                                "Maker", "Product", "1"};
  const std::function<std::unique_ptr<QWidget>()> windows[] = {
      [&] { return std::make_unique<CPSheetAnalog>(record, link, &main); },
      [&] { return std::make_unique<CPSheetAnalogP1Flex>(record, link, &main); },
      [&] { return std::make_unique<CPSheetAnalogP2Flex>(record, link, &main); },
      [&] { return std::make_unique<CPSheetData>(record, link, &main); },
      [&] { return std::make_unique<CPSheetDial>(record, link, &main); },
      [&] { return std::make_unique<CPSheetCom>(record, link, &main); },
      [&] { return std::make_unique<ChargeDialog>(link, &main); },
      [&] { return std::make_unique<CallStatusDialog>(link, &main); },
      [&] { return std::make_unique<LineStatusDialog>(link, &main); },
      [&] { return std::make_unique<SetupAboutDialog>(main, &main); },
      [&] { return std::make_unique<NumberAddDialog>("識別番号", 0, &main); },
      [&] {
        return std::make_unique<NumberChangeDialog>("短縮番号", 1, m2::EntryValues{"a", "1"}, &main);
      },
      [&] { return std::make_unique<NumberDeleteConfirmDialog>(&main); },
      [&] { return std::make_unique<StartupErrorDialog>("message", &main, "detail"); },
      [&] { return std::make_unique<ExitConfirmDialog>(&main); },
      [&] { return std::make_unique<ReadConfirmDialog>(&main, nullptr, nullptr); },
      [&] { return std::make_unique<DefaultsConfirmDialog>(&main, nullptr); },
      [&] { return std::make_unique<m2::ui::DeviceChooserDialog>(1, std::vector{device}, &main); },
  };
  QStringList faults = m2::test::AccessibilityFaults(&main);
  for (const auto& make : windows) faults << m2::test::AccessibilityFaults(make().get());
  // The terminal window is not built here; the main dialog opens it, and it is reached through
  // TerminalWindowPtr.
  main.OpenTerminal();
  faults << m2::test::AccessibilityFaults(main.TerminalWindowPtr);
  // On failure every fault is printed, one per line.
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

QTEST_MAIN(SetupAccessibilityTest)
#include "accessibility_test.moc"
