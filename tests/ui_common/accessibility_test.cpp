// Every window of M2Setup and M2Update as a screen reader finds it through QAccessible: no
// focusable field, list or spin box without a name, no label right before one in the tab order
// without being tied to it, no list row read with tabs, no control in a group's frame outside it.
#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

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
#include "update_ui/update_about_dialog.h"
#include "update_ui/update_confirm_dialog.h"
#include "update_ui/update_main_dialog.h"
#include "update_ui/update_progress_dialog.h"

using namespace m2::setup;
using namespace m2::update_ui;

namespace {

// Logs each fault on its own line (a failure message would be cut short); true when none.
bool Speak(const QList<QWidget*>& windows) {
  int faults = 0;
  const auto fault = [&](const QWidget* w, const QString& what) {
    qWarning().noquote() << w->window()->objectName() << w->objectName() << what;
    ++faults;
  };
  for (QWidget* window : windows) {
    const QLabel* label = nullptr;  // the last label, until a control follows it
    // The focus chain holds every widget of the window, focusable or not, in tab order.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
      for (const QObject* sibling : w->parent()->children())
        if (auto* group = qobject_cast<const QGroupBox*>(sibling);
            group && group != w && group->geometry().contains(w->geometry()))
          fault(w, "in the frame of " + group->title() + " but not in the group");
      if (auto* l = qobject_cast<QLabel*>(w)) label = l->text().isEmpty() ? nullptr : l;
      if (qobject_cast<QAbstractButton*>(w)) label = nullptr;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
      const bool list = QList{QAccessible::List, QAccessible::Tree}.contains(iface->role());
      if (!list && !QList{QAccessible::EditableText, QAccessible::ComboBox, QAccessible::SpinBox}
                        .contains(iface->role()))
        continue;
      if ((w->focusPolicy() & Qt::TabFocus) && iface->text(QAccessible::Name).isEmpty())
        fault(w, "no name");
      for (int row = 0; list && row < iface->childCount(); ++row)
        if (iface->child(row)->text(QAccessible::Name).contains(u'\t')) fault(w, "a row with tabs");
      if (label && label->buddy() != w) fault(w, "not tied to the label " + label->text());
      label = nullptr;
    }
  }
  return faults == 0;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everySetupWindowSpeaks();
  void everyUpdateWindowSpeaks();
};

void AccessibilityTest::everySetupWindowSpeaks() {
  const QString home = QDir::currentPath();
  m2::test::ScratchDir folder;  // no settings file: the built-in defaults
  QDir::setCurrent(QString::fromStdString(folder.path().string()));
  m2::ConsoleDialogs dialogs{nullptr, 0};
  SetupMainDialog main({.dialogs = &dialogs});
  m2::CKB45mRXObj& rec = main.record();
  m2::LinkOwner& link = main.link();
  main.OpenTerminal();
  const QList<QWidget*> windows{
      new CPSheetAnalog(rec, link, &main), new CPSheetAnalogP1Flex(rec, link, &main),
      new CPSheetAnalogP2Flex(rec, link, &main), new CPSheetData(rec, link, &main),
      new CPSheetDial(rec, link, &main), new CPSheetCom(rec, link, &main),
      new ChargeDialog(link, &main), new CallStatusDialog(link, &main),
      new LineStatusDialog(link, &main), new SetupAboutDialog(main, &main),
      new NumberAddDialog("識別番号", 0, &main),
      new NumberChangeDialog("短縮番号", 1, {"a", "1"}, &main),
      new NumberDeleteConfirmDialog(&main), new StartupErrorDialog("message", &main, "detail"),
      new ExitConfirmDialog(&main), new ReadConfirmDialog(&main, nullptr, nullptr),
      new DefaultsConfirmDialog(&main, nullptr),
      new m2::ui::DeviceChooserDialog(1, {{"/dev/serial/by-id/usb-A", "/dev/ttyUSB0"}}, &main)};
  const bool spoken = Speak(windows + QList<QWidget*>{&main, main.TerminalWindowPtr});
  qDeleteAll(windows);  // before the record and the link they use
  QDir::setCurrent(home);
  QVERIFY(spoken);
}

void AccessibilityTest::everyUpdateWindowSpeaks() {
  UpdateMainDialog main{QString()};
  QVERIFY(Speak({&main, new UpdateAboutDialog("Ver. 1.00", &main), new UpdateConfirmDialog(&main),
                 new UpdateProgressDialog(main.sender(), {}, &main),
                 new m2::ui::DeviceChooserDialog(1, {}, &main)}));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
