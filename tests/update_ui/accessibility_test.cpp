// Every window M2Update shows, read as a screen reader reads it (see AccessibilityFaults).
#include <QTest>

#include "ui_common/device_chooser_dialog.h"
#include "ui_support/accessibility_audit.h"
#include "update_ui/update_about_dialog.h"
#include "update_ui/update_confirm_dialog.h"
#include "update_ui/update_main_dialog.h"
#include "update_ui/update_progress_dialog.h"

using namespace m2::update_ui;

// One slot runs under QTEST_MAIN and checks every window in a single pass.
class UpdateAccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowSpeaks();
};

// The windows are parented to the main dialog. Any fault fails the test, with all faults listed
// one per line.
void UpdateAccessibilityTest::everyWindowSpeaks() {
  UpdateMainDialog main{QString()};
  UpdateAboutDialog about(QStringLiteral("Ver. 1.00"), &main);
  UpdateConfirmDialog confirm(&main);
  UpdateProgressDialog progress(main.sender(), {}, &main);  // it starts only when shown
  // The chooser is given one built-in serial port to list.
  m2::ui::DeviceChooserDialog chooser(1, {{"/dev/ttyS0", "/dev/ttyS0", m2::SerialKind::BuiltIn}},
                                      &main);
  QStringList faults;
  for (QWidget* window : QList<QWidget*>{&main, &about, &confirm, &progress, &chooser})
    faults << m2::test::AccessibilityFaults(window);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

QTEST_MAIN(UpdateAccessibilityTest)
#include "accessibility_test.moc"
