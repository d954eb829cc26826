// The shared GUI pieces on their own: the input blocker's close box, the burst waiter's
// early return, the F1 topic of a window and its way to the browser, the test answerer's
// unexpected dialogs, and the keyboard, font and desktop entry the programs set up.
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdint>

#include "support/scratch_dir.h"
#include "ui_common/app_font.h"
#include "ui_common/desktop_identity.h"
#include "ui_common/focus_return.h"
#include "ui_common/gui_burst_waiter.h"
#include "ui_common/help_opener.h"
#include "ui_common/input_blocker.h"
#include "ui_common/menu_table.h"
#include "ui_common/message_box.h"
#include "ui_common/termination_signals.h"
#include "ui_support/modal_answerer.h"
#include "ui_support/stand_in_browser.h"

class UiCommonTest : public QObject {
  Q_OBJECT

 private slots:
  void inputBlockerRefusesOnlyTheCloseBox();
  void waiterReturnsAtOnceForABurstAlreadyWaiting();
  void helpTopicIsThePageThenTheWindowTheGuideHas();
  void helpSectionSurvivesAnOpenerThatDropsIt();
  void unexpectedDialogIsReportedAtOnceWithItsTitle();
  void escapeClosesTheWindowAfterMenusOpenedWithAlt();
  void terminationSignalClosesTheOpenDialogThenLeaves();
  void keyboardGoesBackAfterAMessageBoxAndItsQuestion();
  void dialogFontOutlastsAThemeFont();
  void windowsNameTheirDesktopEntries();
};

void UiCommonTest::inputBlockerRefusesOnlyTheCloseBox() {
  QWidget window;
  window.show();
  m2::ui::InputBlocker blocker;
  QCloseEvent closeBox;
  QSpontaneKeyEvent::setSpontaneous(&closeBox);
  qApp->notify(&window, &closeBox);  // as the window system delivers it (sendEvent would not)
  QVERIFY(!closeBox.isAccepted());
  QCloseEvent programClose;  // the program's own close goes through
  QApplication::sendEvent(&window, &programClose);
  QVERIFY(programClose.isAccepted());
  QDialog dialog;  // a dialog the program closes during an exchange (a signal's ending)
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  dialog.reject();
  QVERIFY(!dialog.isVisible());
}

void UiCommonTest::waiterReturnsAtOnceForABurstAlreadyWaiting() {
  m2::RxMailbox mailbox;
  const std::uint8_t ok[] = {'O', 'K', '\r'};
  mailbox.handOver(ok, 3);
  m2::ui::GuiBurstWaiter waiter;
  QElapsedTimer elapsed;
  elapsed.start();
  waiter.waitForBurst(mailbox, m2::RxMailbox::Clock::now() + std::chrono::seconds(3));
  QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
}

void UiCommonTest::helpTopicIsThePageThenTheWindowTheGuideHas() {
  m2::test::ScratchDir dir;
  QFile guide(QString::fromStdString(dir.file("Guide.html")));
  QVERIFY(guide.open(QIODevice::WriteOnly));
  guide.write(R"(<h2 id="Sheet">x</h2><h3 id="SecondPage">y</h3><h2 id="Main">z</h2>)");
  guide.close();
  m2::ui::SetGuideFolder(QString::fromStdString(dir.path().string()));

  QWidget main;
  main.setObjectName("Main");
  QDialog sheet(&main);
  sheet.setObjectName("Sheet");
  auto* tabs = new QTabWidget(&sheet);
  for (const char* name : {"FirstPage", "SecondPage"}) {
    auto* page = new QWidget;
    page->setObjectName(name);
    tabs->addTab(page, name);
  }
  QMessageBox box(&sheet);
  box.setObjectName("messageBox");
  const QString guideName = "Guide.html";
  QCOMPARE(m2::ui::HelpSectionFor(tabs, guideName), QString("Sheet"));  // no section of its own
  tabs->setCurrentIndex(1);
  QCOMPARE(m2::ui::HelpSectionFor(tabs, guideName), QString("SecondPage"));
  QCOMPARE(m2::ui::HelpSectionFor(&box, guideName), QString("SecondPage"));  // its parent's
  QCOMPARE(m2::ui::HelpSectionFor(&main, guideName), QString("Main"));
  m2::ui::SetGuideFolder({});
}

void UiCommonTest::helpSectionSurvivesAnOpenerThatDropsIt() {
  m2::test::ScratchDir dir;
  const QString folder = QString::fromStdString(dir.path().string());
  QFile guide(folder + "/Guide.html");
  QVERIFY(guide.open(QIODevice::WriteOnly) && guide.write(R"(<h2 id="A"></h2><h2 id="B"></h2>)"));
  guide.close();
  qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
  m2::ui::SetGuideFolder(folder);
  QStringList landed;
  m2::ui::SetUrlOpener([&](const QUrl& url) {  // the desktop gets a page in the runtime folder
    landed << m2::test::BrowserLandsOn(url).fragment();
    return url.toLocalFile().startsWith(folder + "/orvante-m2klx/help/");
  });
  for (const char* section : {"A", "B", "A"})
    QVERIFY(m2::ui::OpenHelp({{}, "Guide.html", section}));
  m2::ui::SetUrlOpener({});
  m2::ui::SetGuideFolder({});
  qunsetenv("XDG_RUNTIME_DIR");
  QCOMPARE(landed, (QStringList{"A", "B", "A"}));
  // One page per section, rewritten when asked again.
  QCOMPARE(QDir(folder + "/orvante-m2klx/help").entryList(QDir::Files).size(), 2);
}

void UiCommonTest::unexpectedDialogIsReportedAtOnceWithItsTitle() {
  m2::test::ModalAnswerer answers;
  QStringList reports;
  answers.setUnexpectedReport([&](const QString& what) { reports << what; });
  QMessageBox box(QMessageBox::Information, "予期しない確認", "?");
  box.setObjectName("messageBox");
  QElapsedTimer elapsed;
  elapsed.start();
  box.exec();
  QVERIFY(elapsed.elapsed() < 2000);
  QCOMPARE(reports.size(), 1);
  QVERIFY2(reports[0].contains("予期しない確認"), qPrintable(reports[0]));
}

void UiCommonTest::escapeClosesTheWindowAfterMenusOpenedWithAlt() {
  // Opening a second menu with Alt while the bar is still highlighted left the keyboard
  // focus in the bar, which then swallowed every Escape meant for the window.
  QDialog window;
  constexpr std::string_view titles[] = {"表示(&V)", "ﾍﾙﾌﾟ(&H)"};
  constexpr m2::ui::MenuItem items[] = {{0, "料金(&M)", 101}, {1, "ﾊﾞｰｼﾞｮﾝ(&A)", 102}};
  m2::ui::BuildMenuBar(new QMenuBar(&window), titles, items, [](int) {});
  (new QPushButton("OK", &window))->setFocus();
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    QTest::keyClick(target ? target : QApplication::focusWidget(), key, modifiers);
  };
  press(Qt::Key_V, Qt::AltModifier);
  press(Qt::Key_Escape);
  press(Qt::Key_H, Qt::AltModifier);
  QVERIFY(QApplication::activePopupWidget());
  press(Qt::Key_Escape);  // closes the menu
  press(Qt::Key_Escape);  // leaves the bar
  press(Qt::Key_Escape);  // the window's
  QVERIFY(!window.isVisible());
  QCOMPARE(window.result(), int(QDialog::Rejected));
}

void UiCommonTest::terminationSignalClosesTheOpenDialogThenLeaves() {
  QDialog main;
  main.show();
  int leaves = 0, abandons = 0;
  const m2::ui::TerminationSignals termination(
      &main, [&] { ++leaves; }, [&] { ++abandons; });
  QDialog question(&main);
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });  // while the question is open
  QTimer::singleShot(5000, &question, [&] { question.done(7); });  // bounded, if left open
  QCOMPARE(question.exec(), int(QDialog::Rejected));
  QCOMPARE(leaves, 1);
  QCOMPARE(abandons, 0);
  QCOMPARE(termination.exitCode(), 128 + SIGTERM);
}

void UiCommonTest::keyboardGoesBackAfterAMessageBoxAndItsQuestion() {
  // A failed read: its message box closes, then the question it came from right behind it.
  m2::ui::InstallFocusReturn(*qApp);
  QDialog main;
  main.show();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  QDialog question(&main);
  question.setObjectName("question");
  m2::test::ModalAnswerer answers;
  answers.onShown("question", [&](QDialog* dialog) {
    answers.expect("messageBox", 0);
    m2::ui::ShowOkMessage(dialog, "M2Setup", "ﾊﾟｿｺﾝ通信ﾎﾟｰﾄがｵｰﾌﾟﾝできません");
    dialog->accept();
  });
  question.exec();
  QTRY_COMPARE(QApplication::activeWindow(), &main);
}

void UiCommonTest::dialogFontOutlastsAThemeFont() {
  m2::ui::InstallDialogFont(*qApp);
  QApplication::setFont(QFont("DejaVu Sans", 12));  // as qt6ct does after the first turn
  QTRY_COMPARE(QApplication::font(), m2::ui::DialogFont());
}

void UiCommonTest::windowsNameTheirDesktopEntries() {
  for (const auto& identity : {m2::ui::kSetupIdentity, m2::ui::kUpdateIdentity}) {
    m2::ui::SetDesktopIdentity(identity);
    QFile entry(M2_PACKAGING_DIR "/" + QGuiApplication::desktopFileName() + ".desktop");
    QVERIFY2(entry.open(QIODevice::ReadOnly), qPrintable(entry.fileName()));
    // X11's WM_CLASS class is the application name.
    const QByteArray wmClass = QCoreApplication::applicationName().toUtf8();
    QVERIFY(entry.readAll().contains("\nStartupWMClass=" + wmClass + "\n"));
  }
}

QTEST_MAIN(UiCommonTest)
#include "ui_common_test.moc"
