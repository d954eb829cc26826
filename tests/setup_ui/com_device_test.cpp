// The device beside the COM drop-down of M2Setup's PC port sheet and M2Update's main
// dialog, and the chooser that links a detected device to the COM number.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "serial/console_ui.h"
#include "serial/link_owner.h"
#include "setup_ui/com_sheet.h"
#include "support/scratch_dir.h"
#include "ui_common/com_device_row.h"
#include "ui_common/device_chooser_dialog.h"
#include "ui_common/template_layout.h"
#include "ui_support/modal_answerer.h"
#include "update_ui/update_main_dialog.h"

using m2::ui::ComDeviceRow;
using m2::ui::DeviceChooserDialog;
using m2::ui::FindControl;
namespace fs = std::filesystem;

// Each test runs in its own scratch folder, made current, where COM1 links to /dev/null and COM2
// to a path that does not exist; the tests read the device label's tooltip and the COMn links on
// disk.
class ComDeviceTest : public QObject {
  Q_OBJECT

 private slots:
  // init runs before every test slot, so each slot starts with COM1 pointing at a device that
  // exists and COM2 at a missing one, the two tooltip forms checked below.
  void init() {
    m_dir = std::make_unique<m2::test::ScratchDir>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(m_dir->path().string()));
    fs::create_symlink("/dev/null", "COM1");
    fs::create_symlink(m_dir->file("gone"), "COM2");
  }
  // cleanup runs after every slot; clearing the device source keeps a fake list out of the next
  // test, and the old directory is restored before the scratch folder is removed.
  void cleanup() {
    m2::ui::SetSerialDeviceSource(nullptr);
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
  }

  // The setup sheet and the updater both show COM1 first; picking the drop-down's second entry
  // (COM2) makes the label name the missing target with "(ありません)" after it.
  void labelFollowsTheComDropDown() {
    m2::CKB45mRXObj record;
    m2::setup::CPSheetCom sheet(record, m_owner, nullptr);
    m2::update_ui::UpdateMainDialog updater;
    for (QWidget* window : {static_cast<QWidget*>(&sheet), static_cast<QWidget*>(&updater)}) {
      auto* label = FindControl<QLabel>(window, ComDeviceRow::kDeviceLabel);
      QVERIFY(label);
      QCOMPARE(label->toolTip(), QStringLiteral("COM1 → /dev/null"));
      // The COM drop-down is control 1404 on the sheet and 1003 in the updater.
      window->findChild<QComboBox*>(m2::ui::ControlName(window == &sheet ? 1404 : 1003))
          ->setCurrentIndex(1);
      QCOMPARE(label->toolTip(),
               QString::fromStdString("COM2 → " + m_dir->file("gone") + " (ありません)"));
    }
  }

  // The link changes on disk while another window is active; the label must catch up once the
  // updater is active again, so QTRY_COMPARE waits for it instead of checking at once.
  void labelFollowsALinkMadeWhileAnotherWindowWasActive() {
    m2::update_ui::UpdateMainDialog updater;
    updater.show();
    QVERIFY(QTest::qWaitForWindowActive(&updater));
    auto* label = FindControl<QLabel>(&updater, ComDeviceRow::kDeviceLabel);
    QCOMPARE(label->toolTip(), QStringLiteral("COM1 → /dev/null"));
    QWidget terminal;  // where m2ctl ports link runs
    terminal.show();
    terminal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&terminal));
    // COM1 is pointed from /dev/null to /dev/zero behind the updater's back.
    fs::remove("COM1");
    fs::create_symlink("/dev/zero", "COM1");
    updater.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&updater));
    QTRY_COMPARE(label->toolTip(), QStringLiteral("COM1 → /dev/zero"));
  }

  // The device source offers a USB adapter under its by-id path and a built-in port; each choice
  // rewrites COM1, while COM3 is a plain file that a choice must leave alone, with a message.
  void chooserMakesTheLinkButNeverOverAFile() {
    // The adapter's stable by-id name, not its node, is what the link must name.
    const QString byId = QString::fromStdString(m_dir->file("usb-Acme_Cable_7-if00-port0"));
    fs::create_symlink("/dev/zero", byId.toStdString());
    m2::ui::SetSerialDeviceSource([byId] {
      return std::vector<m2::SerialDevice>{
          {byId.toStdString(), "/dev/zero", m2::SerialKind::Usb, "Acme", "Cable", "7"},
          {"/dev/zero", "/dev/zero", m2::SerialKind::BuiltIn, "", "", ""}};
    });
    // COM3 is a regular file, not a link.
    std::ofstream("COM3") << "notes";
    m2::CKB45mRXObj record;
    m2::setup::CPSheetCom sheet(record, m_owner, nullptr);
    auto* label = FindControl<QLabel>(&sheet, ComDeviceRow::kDeviceLabel);
    auto* choose = FindControl<QPushButton>(&sheet, ComDeviceRow::kChooseButton);
    auto* ports = FindControl<QComboBox>(&sheet, 1404);
    QStringList rows;
    // pick(row) makes a chooser handler that records the first column of every row, selects the
    // given row and clicks OK.
    auto pick = [&rows](int row) {
      return [&rows, row](QDialog* chooser) {
        auto* list = FindControl<QTreeWidget>(chooser, DeviceChooserDialog::kDeviceList);
        for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
        list->setCurrentItem(list->topLevelItem(row));
        FindControl<QPushButton>(chooser, DeviceChooserDialog::kOkButton)->click();
      };
    };

    m2::test::ModalAnswerer answers;
    answers.onShown("DeviceChooserDialog", pick(1));
    choose->click();
    // The USB row shows "Acme" and the built-in port shows "(内蔵)".
    QCOMPARE(rows, (QStringList{"Acme", "(内蔵)"}));
    QCOMPARE(QString::fromStdString(fs::read_symlink("COM1").string()),
             QStringLiteral("/dev/zero"));  // the older link replaced
    QCOMPARE(label->toolTip(), QStringLiteral("COM1 → /dev/zero"));
    answers.onShown("DeviceChooserDialog", pick(0));
    choose->click();
    // Row 0 links COM1 to the by-id path itself, not to its /dev/zero target.
    QCOMPARE(QString::fromStdString(fs::read_symlink("COM1").string()), byId);
    QCOMPARE(label->toolTip(), "COM1 → " + byId);

    // Index 2 selects COM3, the regular file.
    ports->setCurrentIndex(2);
    answers.onShown("DeviceChooserDialog", pick(1));
    // After the refusal message the chooser is expected to show again, and it is cancelled;
    // pending() of 0 confirms that both expected dialogs came.
    answers.expect("messageBox", 0);
    answers.expect("DeviceChooserDialog", DeviceChooserDialog::kCancelButton);
    choose->click();
    QCOMPARE(answers.pending(), 0);
    QVERIFY(!fs::is_symlink("COM3"));
    QCOMPARE(answers.seen().back().text, QStringLiteral("COM3 はﾘﾝｸではないので置き換えません"));
    // With no link behind COM3 the tooltip is the bare name, with no arrow.
    QCOMPARE(label->toolTip(), QStringLiteral("COM3"));
  }

  // Undetected devices are typed (a "/" typed over the list starts a path); the field says
  // why a path cannot be linked.
  void chooserTakesATypedCharacterDevice() {
    // Only /dev/null is detected, so the path field starts at that row's path.
    m2::ui::SetSerialDeviceSource([] {
      return std::vector<m2::SerialDevice>{{"/dev/null", "/dev/null", m2::SerialKind::Usb, "", "", ""}};
    });
    // A regular file, for the "not a serial device" case.
    std::ofstream("notes.txt") << "notes";
    m2::update_ui::UpdateMainDialog updater;
    QStringList problems;
    m2::test::ModalAnswerer answers;
    answers.onShown("DeviceChooserDialog", [this, &problems](QDialog* chooser) {
      auto* list = FindControl<QTreeWidget>(chooser, DeviceChooserDialog::kDeviceList);
      auto* path = FindControl<QLineEdit>(chooser, DeviceChooserDialog::kPathEdit);
      QCOMPARE(path->text(), QStringLiteral("/dev/null"));  // the chosen row
      // Three paths are typed in turn: a missing one, a regular file and /dev/zero; the problem
      // label is read after each Return.
      for (const std::string& typed : {m_dir->file("missing"), m_dir->file("notes.txt"), std::string("/dev/zero")}) {
        list->setFocus();
        // A "/" typed over the list starts the path field with that slash, so the rest of each
        // path is typed without its leading one.
        QTest::keyClick(list, '/');
        QTest::keyClicks(path, QString::fromStdString(typed.substr(1)));
        QTest::keyClick(path, Qt::Key_Return);
        problems << FindControl<QLabel>(chooser, DeviceChooserDialog::kPathProblem)->text();
      }
    });
    FindControl<QPushButton>(&updater, ComDeviceRow::kChooseButton)->click();
    // A missing path gets the errno text in parentheses, a regular file gets the not-serial
    // message, and /dev/zero is accepted with an empty problem label.
    QCOMPARE(problems, (QStringList{"ﾃﾞﾊﾞｲｽがありません (No such file or directory)",
                                    "ｼﾘｱﾙﾃﾞﾊﾞｲｽではありません", ""}));
    // The last accepted path becomes COM1's target.
    QCOMPARE(QString::fromStdString(fs::read_symlink("COM1").string()), QStringLiteral("/dev/zero"));
  }

 private:
  std::unique_ptr<m2::test::ScratchDir> m_dir;
  QString m_oldDir;
  m2::ConsoleDialogs m_dialogs{nullptr};
  m2::BlockingBurstWaiter m_waiter;
  // Members are built in the order they are declared, so m_dialogs and m_waiter exist before
  // m_owner takes them; placing m_owner above them would hand LinkOwner objects not yet built.
  m2::LinkOwner m_owner{m_dialogs, m_waiter};
};

QTEST_MAIN(ComDeviceTest)
#include "com_device_test.moc"
