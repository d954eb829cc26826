// M2Update's dialogs against m2sim --xmodem: the main window's choices, the confirmation,
// start failures, a full update by keyboard (twice from one window) and the ways to stop.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "serial/update_link.h"
#include "support/scratch_dir.h"
#include "support/sim_process.h"
#include "ui_common/help_opener.h"
#include "ui_common/string_resource.h"
#include "ui_common/template_layout.h"
#include "ui_support/modal_answerer.h"
#include "ui_support/stand_in_browser.h"
#include "update/update_messages.h"
#include "update_ui/update_about_dialog.h"
#include "update_ui/update_confirm_dialog.h"
#include "update_ui/update_main_dialog.h"
#include "update_ui/update_progress_dialog.h"

using m2::ui::FindControl;
using m2::update_ui::UpdateConfirmDialog;
using m2::update_ui::UpdateMainDialog;
using m2::update_ui::UpdateProgressDialog;

namespace {

using Bytes = std::vector<char>;

// The title ends in a space and is compared exactly, both with the main window and with message
// box titles.
const QString kAppTitle = QStringLiteral("ｵﾙﾊﾞﾝﾃM-2KLX ﾊﾞｰｼﾞｮﾝｱｯﾌﾟﾕｰﾃｨﾘﾃｨ ");

// Each byte mixes its index, its 1024-byte block number and the seed, masked to 8 bits. For
// example, index 1 with seed 0 gives 131. Seed 1 makes a second image differ from the first.
Bytes Pattern(std::size_t size, std::size_t seed = 0) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i)
    b[i] = static_cast<char>((i * 131 + i / 1024 + seed) & 0xFF);
  return b;
}
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
// No process holds the file's lock: the sender has closed it.
bool FileFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // flock fails at once under LOCK_NB while another open file holds a lock. A missing file also
  // counts as not free. Closing the descriptor drops any lock this check took.
  const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) ::close(fd);
  return free;
}

// The simulated TA in its download mode, linked as COM1 in a scratch folder that is the
// current directory, storing what it receives; the main dialog opened there.
class UpdateBench {
 public:
  // The previous current directory is restored on destruction. The progress dialog is left for the
  // test to handle, and the main dialog is created after startSim has changed into the simulator's
  // folder.
  explicit UpdateBench(std::vector<std::string> simArgs = {}) : m_oldDir(QDir::currentPath()) {
    startSim(std::move(simArgs));
    answers.leaveOpen(QStringLiteral("UpdateProgressDialog"));
    dialog = std::make_unique<UpdateMainDialog>();
  }
  ~UpdateBench() {
    // The dialog goes first, while the simulator and its folder still exist.
    dialog.reset();
    QDir::setCurrent(m_oldDir);
  }

  // A TA freshly in its download mode, in a new folder that becomes the current one.
  void startSim(std::vector<std::string> simArgs) {
    // received.bin lies in m_out, outside the simulator's folder, so its path stays the same when
    // startSim makes a new simulator.
    std::vector<std::string> args{"--xmodem", "--start-interval-ms", "100", "--verdict-delay-ms",
                                  "50", "--out", m_out.file("received.bin")};
    args.insert(args.end(), simArgs.begin(), simArgs.end());
    // Removed so that a second round reads only what the new simulator stores.
    std::filesystem::remove(m_out.file("received.bin"));
    // Replacing the pointer destroys the previous simulator.
    sim = std::make_unique<m2::test::SimProcess>(args);
    QDir::setCurrent(QString::fromStdString(sim->dir()));
  }
  std::string file(const std::string& name) const { return sim->file(name); }
  Bytes received() const { return ReadFile(m_out.file("received.bin")); }

  bool open() {
    dialog->show();
    return QTest::qWaitForWindowActive(dialog.get());
  }
  QLineEdit* pathEdit() const { return FindControl<QLineEdit>(dialog.get(), UpdateMainDialog::kPathEdit); }
  QPushButton* updateButton() const {
    return FindControl<QPushButton>(dialog.get(), UpdateMainDialog::kUpdateButton);
  }
  // Types the path, confirms with "はい" and returns the progress dialog that opened.
  UpdateProgressDialog* startUpdate(const QString& path) {
    pathEdit()->setText(path);
    // The confirmation is answered with kYes when it opens inside the click below.
    answers.expect(QStringLiteral("UpdateConfirmDialog"), UpdateConfirmDialog::kYes);
    updateButton()->click();
    // Returns null if no progress dialog was opened.
    return dialog->progressDialog();
  }
  // The sender has let go of everything.
  bool senderReleased() {
    // True only when the worker has stopped, the file is closed and the link is closed.
    return !dialog->sender().workerRunning() && !dialog->sender().fileOpen() &&
           !dialog->senderLink().link().isOpen();
  }

  m2::test::ScratchDir m_out;
  std::unique_ptr<m2::test::SimProcess> sim;
  m2::test::ModalAnswerer answers;
  std::unique_ptr<UpdateMainDialog> dialog;

 private:
  QString m_oldDir;
};

QString MessageOf(const UpdateProgressDialog* p) {
  return FindControl<QLineEdit>(p, UpdateProgressDialog::kMessageField)->text();
}
QPushButton* ButtonOf(const UpdateProgressDialog* p) {
  return FindControl<QPushButton>(p, UpdateProgressDialog::kButton);
}
QString Text(int code) { return m2::ui::Qs(m2::UpdateMessageText(code)); }

}  // namespace

class UpdateDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void startStateAndChoices();
  void confirmationDeclined_data();
  void confirmationDeclined();
  void startFailureShowsMessageAndReleasesAll_data();
  void startFailureShowsMessageAndReleasesAll();
  void updatesByKeyboardTwiceFromOneWindow();
  void abortWhileWaitingShowsAbortAtOnce();
  void f1InTheProgressDialogOpensItsSection();
  void escapeDuringTransferStopsWithoutCan_data();
  void escapeDuringTransferStopsWithoutCan();
  void vanishedDeviceShowsItsDetail();
};

// Checks the fresh window's defaults, F1, how typing enables the update, the lists, drag and drop,
// browsing and the about box, then closes with Escape.
void UpdateDialogsTest::startStateAndChoices() {
  UpdateBench bench;
  WriteFile(bench.file("image.dlf"), Pattern(10));
  QVERIFY(bench.open());
  UpdateMainDialog& d = *bench.dialog;
  auto* ports = FindControl<QComboBox>(&d, UpdateMainDialog::kPortList);
  auto* speeds = FindControl<QComboBox>(&d, UpdateMainDialog::kSpeedList);
  QCOMPARE(d.windowTitle(), kAppTitle);
  QVERIFY(bench.pathEdit()->text().isEmpty());
  QVERIFY(bench.pathEdit()->hasFocus());
  QCOMPARE(ports->currentText(), QString("ＣＯＭ１"));
  QCOMPARE(speeds->currentText(), QString("115200"));
  QVERIFY(!bench.updateButton()->isEnabled());
  QVERIFY(bench.updateButton()->isDefault());
  QCOMPARE(d.choices().portIndex, 0);
  // Speed index 6 is the entry shown as 115200 above.
  QCOMPARE(d.choices().speedIndex, 6);
  QCOMPARE(d.choices().formatIndex, 0);

  // F1: our guide at this window's section (no M2Update.hlp here).
  QList<QUrl> opened;
  // Every URL the help would open is captured instead of shown. The opener is reset straight
  // after, so later tests are unaffected.
  m2::ui::SetUrlOpener([&](const QUrl& url) {
    opened << m2::test::BrowserLandsOn(url);
    return true;
  });
  QTest::keyClick(&d, Qt::Key_F1);
  m2::ui::SetUrlOpener({});
  QCOMPARE(opened.size(), 1);
  QCOMPARE(opened[0].fileName() + "#" + opened[0].fragment(), QString("M2Update.html#UpdateMainDialog"));

  // Typing enables the update; deleting the last character disables it again.
  QTest::keyClick(bench.pathEdit(), Qt::Key_A);
  QVERIFY(bench.updateButton()->isEnabled());
  QCOMPARE(d.choices().path, std::string("a"));
  QTest::keyClick(bench.pathEdit(), Qt::Key_Backspace);
  QVERIFY(!bench.updateButton()->isEnabled());

  // A list changed with the arrow keys, without opening it, is read as well.
  QTest::keyClick(ports, Qt::Key_Down);
  QTest::keyClick(speeds, Qt::Key_Up);
  QCOMPARE(d.choices().portIndex, 1);
  QCOMPARE(d.choices().speedIndex, 5);

  // A dropped file becomes the path, taken as a copy: a source told "move" may delete it.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(bench.file("image.dlf")))});
  // Shift held: the move is what is proposed.
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter({10, 10}, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
  // Holding Shift makes Qt propose a move; the dialog must still accept and settle on a copy.
  QCOMPARE(enter.proposedAction(), Qt::MoveAction);
  QApplication::sendEvent(&d, &enter);
  QVERIFY(enter.isAccepted());
  QCOMPARE(enter.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(10, 10), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(&d, &drop);
  QVERIFY(drop.isAccepted());
  QCOMPARE(drop.dropAction(), Qt::CopyAction);
  QCOMPARE(bench.pathEdit()->text(), QString::fromStdString(bench.file("image.dlf")));
  QVERIFY(bench.updateButton()->isEnabled());

  // Browsing: cancelling keeps the path; choosing a file puts it in and moves the focus.
  bench.pathEdit()->setText("kept");
  // Cancelling the file dialog must leave the typed path as it was.
  bench.answers.onShown("QFileDialog", [](QDialog* dialog) { dialog->reject(); });
  d.Browse();
  QCOMPARE(bench.pathEdit()->text(), QString("kept"));
  QStringList filters;
  bench.answers.onShown("QFileDialog", [&](QDialog* dialog) {
    auto* files = static_cast<QFileDialog*>(dialog);
    filters = files->nameFilters() << files->windowTitle() << files->defaultSuffix();
    files->selectFile(QString::fromStdString(bench.file("image")));  // the suffix is added
    dialog->accept();
  });
  d.Browse();
  QCOMPARE(filters, (QStringList{"ﾀﾞｳﾝﾛｰﾄﾞ ﾌｧｲﾙ (*.dlf)", "すべてのﾌｧｲﾙ (*)", "ﾌｧｲﾙを選択する", "dlf"}));
  QCOMPARE(d.choices().path, bench.file("image.dlf"));
  // The offscreen platform does not activate the window again; the focus waits for that.
  QCOMPARE(d.focusWidget(), bench.updateButton());

  QString version;
  bench.answers.onShown("UpdateAboutDialog", [&](QDialog* about) {
    version = FindControl<QLineEdit>(about, m2::update_ui::UpdateAboutDialog::kVersionField)->text();
  });
  d.findChild<QAction*>("cmd57664")->trigger();
  // The about box shows the application title followed by its version.
  QCOMPARE(version, QString("ｵﾙﾊﾞﾝﾃM-2KLX ﾊﾞｰｼﾞｮﾝｱｯﾌﾟﾕｰﾃｨﾘﾃｨ Ver. 1.10"));

  QTest::keyClick(&d, Qt::Key_Escape);
  QTRY_VERIFY(!d.isVisible());
  // Only these three windows opened; in particular, no message box appeared.
  QCOMPARE(bench.answers.seenNames(), (QStringList{"QFileDialog", "QFileDialog", "UpdateAboutDialog"}));
}

void UpdateDialogsTest::confirmationDeclined_data() {
  QTest::addColumn<bool>("escape");
  QTest::newRow("いいえ") << false;
  QTest::newRow("Escape") << true;
}

// Whichever way the confirmation is declined, no progress dialog opens, the sender stays Idle and
// released, and the main window stays open.
void UpdateDialogsTest::confirmationDeclined() {
  QFETCH(bool, escape);
  UpdateBench bench;
  WriteFile(bench.file("image.dlf"), Pattern(5000));
  QVERIFY(bench.open());
  bench.pathEdit()->setText("image.dlf");
  QString title, text;
  bench.answers.onShown("UpdateConfirmDialog", [&](QDialog* confirm) {
    title = confirm->windowTitle();
    // Yes is the default button, so Enter in the confirmation agrees.
    QVERIFY(static_cast<UpdateConfirmDialog*>(confirm)->button(UpdateConfirmDialog::kYes)->isDefault());
    if (escape)
      QTest::keyClick(confirm, Qt::Key_Escape);
    else
      static_cast<UpdateConfirmDialog*>(confirm)->button(UpdateConfirmDialog::kNo)->click();
  });
  bench.updateButton()->click();
  QCOMPARE(title, QString("ﾊﾞ-ｼﾞｮﾝｱｯﾌﾟ:確認"));
  QCOMPARE(bench.answers.seenNames(), QStringList{"UpdateConfirmDialog"});
  QVERIFY(bench.answers.seen()[0].text.contains("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ を実行しますか？"));
  // No progress dialog: nothing was opened, and the sender never moved.
  QVERIFY(!bench.dialog->progressDialog());
  QCOMPARE(bench.dialog->sender().state(), m2::DownloadSender::State::Idle);
  QVERIFY(bench.senderReleased());
  QVERIFY(bench.dialog->isVisible());
}

void UpdateDialogsTest::startFailureShowsMessageAndReleasesAll_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("portHeld");
  QTest::addColumn<int>("code");
  QTest::newRow("missing file") << "missing.dlf" << false << int(m2::kCodeFileNotFound);
  QTest::newRow("port held by another program") << "image.dlf" << true << int(m2::kCodePortOpen);
}

void UpdateDialogsTest::startFailureShowsMessageAndReleasesAll() {
  QFETCH(QString, path);
  QFETCH(bool, portHeld);
  QFETCH(int, code);
  UpdateBench bench;
  WriteFile(bench.file("image.dlf"), Pattern(5000));
  m2::UpdateLink holder;
  // The port is opened first by another link, so the dialog's own open must fail.
  if (portHeld) QCOMPARE(holder.OpenPort(9, 0, 0, 6, 0), 1);
  QVERIFY(bench.open());
  // The failure message box comes from the progress dialog's event loop. It is answered with 0,
  // and the dialog then deletes itself, which nulls the QPointer.
  QPointer<UpdateProgressDialog> progress = bench.startUpdate(path);
  QVERIFY(progress);  // the message comes once its event loop runs
  bench.answers.expect("messageBox", 0);
  QTRY_VERIFY(!progress);
  QCOMPARE(bench.answers.seenNames(),
           (QStringList{"UpdateConfirmDialog", "UpdateProgressDialog", "messageBox"}));
  QCOMPARE(bench.answers.seen()[2].title, kAppTitle);
  QCOMPARE(bench.answers.seen()[2].text, Text(code));
  QVERIFY(bench.senderReleased());
  // The image file must also be closed, not only the link.
  QVERIFY(FileFree(bench.file("image.dlf")));
  QVERIFY(!bench.dialog->progressDialog());
}

void UpdateDialogsTest::updatesByKeyboardTwiceFromOneWindow() {
  UpdateBench bench;
  // The second update sends another file: nothing of the first may go out again.
  const Bytes images[] = {Pattern(40 * 1024 + 7), Pattern(23 * 1024 + 300, 1)};
  WriteFile(bench.file("image.dlf"), images[0]);
  QVERIFY(bench.open());
  for (int round = 1; round <= 2; ++round) {
    const Bytes& image = images[round - 1];
    // Type the path, Enter, Enter.
    bench.answers.onShown("UpdateConfirmDialog", [](QDialog* confirm) {
      QTest::keyClick(confirm, Qt::Key_Return);
    });
    bench.pathEdit()->clear();
    QTest::keyClicks(bench.pathEdit(), "image.dlf");
    // Enter in the path field triggers the default update button.
    QTest::keyClick(bench.pathEdit(), Qt::Key_Return);
    QPointer<UpdateProgressDialog> progress = bench.dialog->progressDialog();
    QVERIFY(progress);
    // Watched before any event is handled: the steps reach the bar as posted events.
    auto* bar = FindControl<QProgressBar>(progress.data(), UpdateProgressDialog::kProgressBar);
    QSignalSpy steps(bar, &QProgressBar::valueChanged);
    QCOMPARE(progress->windowTitle(), QString("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟの状態"));
    QTRY_COMPARE(QApplication::activeWindow(), progress.data());

    QTRY_COMPARE_WITH_TIMEOUT(MessageOf(progress), QString("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟは完了しました"), 20000);
    QCOMPARE(FindControl<QLineEdit>(progress.data(), UpdateProgressDialog::kPercentField)->text(),
             QString("100"));
    QCOMPARE(ButtonOf(progress)->text(), QString("終了"));
    // The bar went through every percent, one at a time.
    QCOMPARE(steps.size(), 100);
    for (int i = 0; i < steps.size(); ++i) QCOMPARE(steps[i][0].toInt(), i + 1);
    Bytes padded = image;
    padded.resize((image.size() + 1023) / 1024 * 1024, 0);
    // For example, 40 KiB plus 7 bytes is stored as 41 whole blocks, 41984 bytes.
    QVERIFY(bench.received() == padded);

    // Enter presses the dialog's only button, which now ends it.
    QTest::keyClick(progress, Qt::Key_Return);  // "終了"
    QTRY_VERIFY(!progress);
    QVERIFY(bench.senderReleased());
    QTRY_COMPARE(QApplication::activeWindow(), bench.dialog.get());
    if (round == 1) {
      // The new simulator lives in a new folder that becomes the current one, so the second image
      // and the typed relative path both refer to it.
      bench.startSim({});  // the TA back in its download mode
      WriteFile(bench.file("image.dlf"), images[1]);
    }
  }
  QCOMPARE(bench.answers.seenNames(), (QStringList{"UpdateConfirmDialog", "UpdateProgressDialog",
                                                   "UpdateConfirmDialog", "UpdateProgressDialog"}));
}

void UpdateDialogsTest::abortWhileWaitingShowsAbortAtOnce() {
  // With --no-start, the TA never sends a start, so the dialog stays in its waiting phase.
  UpdateBench bench({"--no-start"});
  WriteFile(bench.file("image.dlf"), Pattern(5000));
  QVERIFY(bench.open());
  QPointer<UpdateProgressDialog> progress = bench.startUpdate("image.dlf");
  QVERIFY(progress);
  QTRY_COMPARE(MessageOf(progress), QString("ｵﾙﾊﾞﾝﾃM-2KLXからの応答を待っています"));
  QCOMPARE(ButtonOf(progress)->text(), QString("中止"));
  {  // A click on the blocked main window: the window manager gives it the keyboard.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), elsewhere.windowHandle());
    // Reports the blocked main window as focused; the progress dialog must take the focus back.
    emit qGuiApp->focusWindowChanged(bench.dialog->windowHandle());
    QTRY_COMPARE(QGuiApplication::focusWindow(), progress->windowHandle());
  }
  ButtonOf(progress)->click();
  // At once, not after the 20 s start timer.
  QTRY_COMPARE_WITH_TIMEOUT(MessageOf(progress), Text(m2::kCodeUserAbort), 1000);
  QCOMPARE(ButtonOf(progress)->text(), QString("終了"));
  QVERIFY(progress->isVisible());
  // The second click, now on the end button, closes the dialog.
  ButtonOf(progress)->click();
  QTRY_VERIFY(!progress);
  QVERIFY(bench.senderReleased());
}

void UpdateDialogsTest::f1InTheProgressDialogOpensItsSection() {
  // --no-start keeps the dialog waiting, so F1 is pressed in a stable phase.
  UpdateBench bench({"--no-start"});
  WriteFile(bench.file("image.dlf"), Pattern(5000));
  QVERIFY(bench.open());
  QPointer<UpdateProgressDialog> progress = bench.startUpdate("image.dlf");
  QVERIFY(progress);
  QStringList sections;
  m2::ui::SetUrlOpener([&](const QUrl& url) {
    sections << m2::test::BrowserLandsOn(url).fragment();
    return true;
  });
  QTest::keyClick(progress, Qt::Key_F1);
  m2::ui::SetUrlOpener({});
  QCOMPARE(sections, QStringList{"UpdateProgressDialog"});
  // Aborts the wait, then the next click closes the dialog.
  ButtonOf(progress)->click();
  QTRY_COMPARE(MessageOf(progress), Text(m2::kCodeUserAbort));
  ButtonOf(progress)->click();
  QTRY_VERIFY(!progress);
}

void UpdateDialogsTest::escapeDuringTransferStopsWithoutCan_data() {
  QTest::addColumn<bool>("closeBox");
  QTest::newRow("Escape") << false;
  QTest::newRow("close box") << true;
}

// Escape and the close box must both stop the transfer at once, release everything and send no
// CAN.
void UpdateDialogsTest::escapeDuringTransferStopsWithoutCan() {
  QFETCH(bool, closeBox);
  UpdateBench bench({"--ack-delay-ms", "20"});
  WriteFile(bench.file("image.dlf"), Pattern(300 * 1024));
  QVERIFY(bench.open());
  QPointer<UpdateProgressDialog> progress = bench.startUpdate("image.dlf");
  QVERIFY(progress);
  // Block 3 in the simulator's log shows that the transfer is under way.
  QTRY_VERIFY(Contains(bench.sim->commandLog(), "block 3"));
  // Shown again (restored from minimised): the update runs on, not started afresh.
  QShowEvent again;
  QApplication::sendEvent(progress, &again);
  // Block 6 shows that the transfer continued after the repeated show.
  QTRY_VERIFY(Contains(bench.sim->commandLog(), "block 6"));
  QCOMPARE(MessageOf(progress), QString("ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙを転送しています"));
  if (closeBox)
    progress->close();
  else
    QTest::keyClick(progress, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!progress, 2000);
  QVERIFY(bench.senderReleased());

  // An EOT sent now reaches the TA after anything the sender wrote; it saw no CAN before.
  const int fd = ::open(bench.sim->linkPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  QVERIFY(fd >= 0);
  // 0x04 is EOT, written straight to the TA's link by the test.
  QCOMPARE(::write(fd, "\x04", 1), ssize_t(1));
  QTRY_VERIFY(Contains(bench.sim->commandLog(), "EOT"));
  ::close(fd);
  // The sender wrote everything before the EOT, so a CAN would have been logged before it.
  QVERIFY(!Contains(bench.sim->commandLog(), "CAN"));
  QVERIFY(bench.dialog->isVisible());
}

// Killing the TA mid-transfer must show the write-failed message in both the message box and the
// dialog, with the device detail in the message field's tooltip.
void UpdateDialogsTest::vanishedDeviceShowsItsDetail() {
  UpdateBench bench({"--ack-delay-ms", "20"});
  WriteFile(bench.file("image.dlf"), Pattern(300 * 1024));
  QVERIFY(bench.open());
  QPointer<UpdateProgressDialog> progress = bench.startUpdate("image.dlf");
  QVERIFY(progress);
  QTRY_VERIFY(Contains(bench.sim->commandLog(), "block 3"));
  bench.answers.expect("messageBox", 0);
  bench.sim->killHard();
  QTRY_COMPARE_WITH_TIMEOUT(MessageOf(progress), Text(m2::kCodeWriteFailed), 1000);
  // Waits until the expected message box has been answered.
  QTRY_COMPARE(bench.answers.pending(), 0);
  QCOMPARE(bench.answers.seen().back().text, Text(m2::kCodeWriteFailed));
  const QString detail = FindControl<QLineEdit>(progress.data(), UpdateProgressDialog::kMessageField)->toolTip();
  QVERIFY2(detail.startsWith("COM1 → ") && detail.endsWith(": ﾃﾞﾊﾞｲｽが切断されました"), qPrintable(detail));
  // The update is over, so the button now closes the dialog.
  ButtonOf(progress)->click();
  QTRY_VERIFY(!progress);
  QVERIFY(bench.senderReleased());
}

QTEST_MAIN(UpdateDialogsTest)
#include "update_dialogs_test.moc"
