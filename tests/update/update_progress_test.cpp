// One update as the progress dialog runs it: the real sender on a fake link and a manual
// clock, the test thread playing the TA through the link's chunk delivery.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/sender_fakes.h"
#include "update/update_messages.h"

namespace m2 {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
namespace x = xmodem;
using PS = ProgressState;

// The sender writes to the fake link and reads time from the manual clock, and the progress object
// drives the sender and draws into the recording view. The members are declared in dependency
// order, so sender and progress are built after, and destroyed before, the objects they are
// handed.
class ProgressTest : public ::testing::Test {
 protected:
  // A successful Start always leaves the dialog waiting for the TA; each helper below builds on
  // this.
  void start(std::size_t size) {
    file = std::make_unique<test::TempFile>(test::Pattern(size));
    ASSERT_TRUE(progress.Start({file->path()}));
    ASSERT_EQ(progress.state(), PS::WaitingForTa);
  }
  // Each call is one chunk arriving from the TA, handed to the sender as the link's delivery.
  void ta(std::initializer_list<std::uint8_t> bytes) { link.receive(Bytes(bytes)); }
  void ta(std::string_view text) { link.receive(text); }
  // CRC start and every block acknowledged; EOT is on the line.
  void transfer(std::size_t size) {
    start(size);
    ta({x::C});
    // The loop runs once per block of the file. For example, 120 KiB is 120 blocks and needs 120
    // ACKs.
    for (std::uint64_t i = 0; i < sender.blockCount(); ++i) ta({x::ACK});
    ASSERT_EQ(link.last(), Bytes{x::EOT});
  }
  // The ACK of EOT is the step into the flash wait. The test waits for that state rather than
  // checking it at once.
  void reachWritingFlash(std::size_t size) {
    transfer(size);
    ta({x::ACK});
    ASSERT_TRUE(view.waitForState(PS::WritingFlash));
  }
  // Collapses repeats of the same text, so the result lists each distinct step in order. A skipped
  // percent shows as a gap.
  std::vector<std::string> percentTexts() {
    std::vector<std::string> texts;
    for (const auto& f : view.renders())
      if (texts.empty() || texts.back() != f.percentText) texts.push_back(f.percentText);
    return texts;
  }

  test::ManualClock clock;
  test::FakeLink link;
  test::RecordingView view;
  std::unique_ptr<test::TempFile> file;
  DownloadSender sender{link, clock};
  UpdateProgress progress{sender, view};
};

TEST_F(ProgressTest, StartShowsWaitingWithTheAbortButton) {
  start(10);
  const auto f = view.lastFrame();
  EXPECT_EQ(f.message, "ｵﾙﾊﾞﾝﾃM-2KLXからの応答を待っています");
  EXPECT_EQ(f.button, "中止");
  EXPECT_EQ(f.percentText, "0");
  EXPECT_TRUE(link.isOpen());
}

// With 3 blocks a percent, acknowledging all 120 blocks leaves the bar at 39. The ACK of EOT then
// jumps it to 50, and every value from 0 to 50 must have been drawn on the way.
TEST_F(ProgressTest, HundredTwentyBlocksStepTo39AndJumpTo50) {
  transfer(120 * 1024);
  EXPECT_EQ(progress.blocksPerPercent(), 3);
  EXPECT_EQ(progress.percent(), 39);
  EXPECT_EQ(view.lastFrame().message, "ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙを転送しています");
  EXPECT_EQ(view.lastFrame().button, "中止");
  ta({x::ACK});
  ASSERT_TRUE(view.waitForState(PS::WritingFlash));
  EXPECT_EQ(progress.percent(), 50);
  EXPECT_EQ(view.lastFrame().message, "FROMに書き込みしています");
  std::vector<std::string> expected;
  for (int p = 0; p <= 50; ++p) expected.push_back(std::to_string(p));
  EXPECT_EQ(percentTexts(), expected) << "every single step is shown";
}

// A single block moves the bar nothing during the transfer; only the ACK of EOT takes it from 0 to
// 50.
TEST_F(ProgressTest, OneBlockFileJumpsFrom0To50) {
  transfer(1);
  EXPECT_EQ(progress.blocksPerPercent(), 1);
  EXPECT_EQ(progress.percent(), 0);
  ta({x::ACK});
  ASSERT_TRUE(view.waitForState(PS::WritingFlash));
  EXPECT_EQ(progress.percent(), 50);
}

// Each verdict arrives in pieces, and the state must stay WritingFlash until the last piece. A
// "FROM update" line ends in Done even after an error line. Other text, or 1025 dots with no line
// end, ends in Error.
TEST_F(ProgressTest, VerdictOutcomes) {
  struct Row {
    std::vector<std::string> chunks;
    PS state;
    std::string message;
  };
  const std::vector<Row> rows = {
      {{"FRO", "M update\r"}, PS::Done, "ﾊﾞｰｼﾞｮﾝｱｯﾌﾟは完了しました"},
      {{"Write error\rFROM update\r"}, PS::Done, "ﾊﾞｰｼﾞｮﾝｱｯﾌﾟは完了しました"},
      {{"CRC verify error\r"}, PS::Error, "ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙのCRCｴﾗｰです"},
      {{"Erasing ", "... ", "\r"}, PS::Error, "ﾊﾞｰｼﾞｮﾝｱｯﾌﾟに失敗しました"},
      {{std::string(1000, '.'), std::string(25, '.')}, PS::Error, "ﾊﾞｰｼﾞｮﾝｱｯﾌﾟに失敗しました"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.chunks.front().substr(0, 20));
    // Each row gets fresh objects, because a finished dialog cannot be started again.
    test::ManualClock localClock;
    test::FakeLink localLink;
    test::RecordingView localView;
    DownloadSender localSender(localLink, localClock);
    UpdateProgress p(localSender, localView);
    test::TempFile f(test::Pattern(10));
    ASSERT_TRUE(p.Start({f.path()}));
    // C starts CRC mode. The 10-byte file is one block, so the first ACK covers the block and the
    // second covers EOT.
    localLink.receive(Bytes{x::C});
    localLink.receive(Bytes{x::ACK});
    localLink.receive(Bytes{x::ACK});
    ASSERT_TRUE(localView.waitForState(PS::WritingFlash));
    for (std::size_t i = 0; i < row.chunks.size(); ++i) {
      EXPECT_EQ(p.state(), PS::WritingFlash) << "still waiting before chunk " << i;
      localLink.receive(row.chunks[i]);
    }
    EXPECT_EQ(p.state(), row.state);
    EXPECT_EQ(localView.lastFrame().message, row.message);
    EXPECT_EQ(localView.lastFrame().button, "終了");
    // Done fills the bar to 100; Error leaves it at the 50 where the transfer ended.
    EXPECT_EQ(p.percent(), row.state == PS::Done ? 100 : 50);
    EXPECT_EQ(localSender.state(), DownloadSender::State::Stopped);
    // Once there is an outcome, the button closes the dialog, and closing releases the link.
    p.PressButton();
    EXPECT_TRUE(p.closed());
    EXPECT_FALSE(localLink.isOpen());
  }
}

TEST_F(ProgressTest, VerdictInTheSameChunkAsTheAckOfEotIsNotLost) {
  transfer(10);
  // 0x06 is the ACK, in the same chunk as the verdict; the bytes after the ACK must still be read
  // as the verdict.
  ta("\x06" "FROM update\r");
  ASSERT_TRUE(view.waitForState(PS::Done));
  EXPECT_EQ(progress.percent(), 100);
}

TEST_F(ProgressTest, NoVerdictIn90sGives52WithTheBarAt100) {
  reachWritingFlash(10);
  sender.Step(0);  // the flash-wait timers run from now on
  // Each 1.2 s moves the bar one percent: 50 steps take 60 s to reach 100. The extra 30 s makes 90
  // s in all, which ends in the no-answer error with the bar left full.
  for (int p = 51; p <= 100; ++p) {
    clock.advance(1200ms);
    ASSERT_TRUE(view.waitUntil([&](const auto& f) { return f.percent == p; })) << p;
  }
  clock.advance(30s);
  ASSERT_TRUE(view.waitForState(PS::Error));
  EXPECT_EQ(view.lastFrame().message, "ｵﾙﾊﾞﾝﾃM-2KLXからの応答がありません");
  EXPECT_EQ(progress.percent(), 100);
}

TEST_F(ProgressTest, NakWithFiveCansIsIgnoredWhileWaiting) {
  start(10);
  // A NAK followed by five CANs is ignored while waiting. The second chunk adds a zero byte and
  // more; because the chunk is read only up to the zero, it counts the same.
  ta({0x15, 0x18, 0x18, 0x18, 0x18, 0x18});
  ta({0x15, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x41});  // read up to the first zero byte
  // Nothing was written: neither chunk counted as a start.
  EXPECT_EQ(link.count(), 0u);
  EXPECT_EQ(progress.state(), PS::WaitingForTa);
  ta({0x15, 0x18, 0x18, 0x18, 0x18});  // four CANs: a NAK start, then the TA cancels
  ASSERT_TRUE(view.waitForState(PS::RefusedByTa));
  // The first frame is a 1024-byte block in checksum mode: 1 header byte, the block number and its
  // complement, 1024 data bytes and 1 checksum byte, 1028 bytes in all.
  EXPECT_EQ(link.frames().front().size(), 1028u);
  EXPECT_EQ(view.lastFrame().message, "ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙの転送を取り消されました");
}

// While waiting, the first press ends the update at once with the abort message; only the second
// press closes the dialog and releases the link, the file and the worker.
TEST_F(ProgressTest, ButtonWhileWaitingAbortsAtOnceThenCloses) {
  start(10);
  progress.PressButton();
  EXPECT_EQ(progress.state(), PS::Aborted);
  EXPECT_EQ(view.lastFrame().message, "ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙの転送を中止しました");
  EXPECT_EQ(view.lastFrame().button, "終了");
  EXPECT_EQ(view.closes(), 0);
  progress.PressButton();
  EXPECT_EQ(view.closes(), 1);
  EXPECT_FALSE(link.isOpen());
  EXPECT_FALSE(sender.fileOpen());
  EXPECT_FALSE(sender.workerRunning());
}

// The sender delivers an event after releasing its lock, so an event from a step that
// raced the verdict or the button can arrive once the outcome is shown. It changes nothing.
TEST(ProgressOutcome, LateEventsLeaveTheOutcomeShown) {
  // Each event is paired with the code it would carry if it arrived in time.
  const std::vector<std::pair<SenderEvent, int>> late = {
      {SenderEvent::FirstBlock, 0},
      {SenderEvent::NextBlock, 0},
      {SenderEvent::EotAcknowledged, 0},
      {SenderEvent::Cancelled, kCodeUserAbort},
      {SenderEvent::ReceiverCancelled, kCodeCancelledByTa},
      {SenderEvent::Failed, kCodeNoAnswer},
      {SenderEvent::FlashTick, 0}};
  // Both ways of reaching an outcome are checked: by a verdict, and by the button while waiting.
  for (const bool verdict : {false, true}) {
    SCOPED_TRACE(verdict ? "verdict" : "aborted while waiting");
    test::ManualClock clock;
    test::FakeLink link;
    test::RecordingView view;
    DownloadSender sender(link, clock);
    UpdateProgress progress(sender, view);
    test::TempFile file(test::Pattern(10));
    ASSERT_TRUE(progress.Start({file.path()}));
    if (verdict) {
      for (const std::uint8_t byte : {x::C, x::ACK, x::ACK}) link.receive(Bytes{byte});
      ASSERT_TRUE(view.waitForState(PS::WritingFlash));
      link.receive("FROM update\r");
    } else {
      progress.PressButton();
    }
    const PS outcome = verdict ? PS::Done : PS::Aborted;
    ASSERT_EQ(progress.state(), outcome);
    // Snapshot taken before the late events; each of these values must be unchanged after them.
    const std::size_t shown = view.renders().size();
    const std::string message = progress.message();
    const int percent = progress.percent();
    // The events are delivered directly on the test thread, as the sender would deliver them once
    // its lock is released.
    for (const auto& [event, code] : late) progress.onSenderEvent(event, code);
    EXPECT_EQ(progress.state(), outcome);
    EXPECT_EQ(progress.message(), message);
    EXPECT_EQ(progress.percent(), percent);
    EXPECT_EQ(view.renders().size(), shown) << "nothing is drawn again";
  }
}

// Pressing the button while sending does not end the dialog. The next ACK makes the sender send
// three CANs instead of a block, and only the TA's CAN in reply brings Aborted.
TEST_F(ProgressTest, ButtonWhileSendingWaitsForTheTasCan) {
  start(5000);
  ta({x::C});
  progress.PressButton();
  EXPECT_EQ(progress.state(), PS::Sending) << "the dialog waits for the sender";
  EXPECT_EQ(view.lastFrame().message, "ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙを転送しています");
  ta({x::ACK});
  EXPECT_EQ(link.last(), (Bytes{x::CAN, x::CAN, x::CAN}));
  ta({x::CAN});
  ASSERT_TRUE(view.waitForState(PS::Aborted));
  EXPECT_EQ(view.lastFrame().message, "ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙの転送を中止しました");
}

// After the transfer, the button abandons the flash wait at once; a verdict that arrives later is
// ignored.
TEST_F(ProgressTest, ButtonAfterTheTransferAbandonsTheFlashWait) {
  reachWritingFlash(10);
  sender.Step(0);  // the flash-wait timers run
  progress.PressButton();
  EXPECT_EQ(progress.state(), PS::Aborted);
  // The sender's flash wait ends too, not only the dialog's.
  EXPECT_EQ(DownloadSender::StateName(sender.state()), "Stopped");
  EXPECT_EQ(view.lastFrame().message, "FROM書き込み待ちを中止しました");
  ta("FROM update\r");
  EXPECT_EQ(progress.state(), PS::Aborted) << "text after the outcome changes nothing";
}

TEST_F(ProgressTest, ButtonBetweenAckOfEotAndEvent4DoesNotHang) {
  transfer(10);
  // The ACK arrives and the button is pressed before the dialog has seen event 4: the
  // dialog still shows Sending while the sender has nothing left to cancel.
  sender.Step(x::ACK);
  ASSERT_TRUE(sender.eotAcknowledged());
  // The dialog still shows Sending, but the sender has no transfer left to cancel. The press must
  // not wait for a CAN that will never come, and it ends with the flash-wait abort message.
  progress.PressButton();
  EXPECT_EQ(DownloadSender::StateName(sender.state()), "Stopped");
  ASSERT_TRUE(view.waitForState(PS::Aborted));
  EXPECT_EQ(view.lastFrame().message, "FROM書き込み待ちを中止しました");
}

// Escape closes the dialog once and writes nothing more, not even a CAN. It releases the link, the
// file and the worker, and a later ACK makes no write.
TEST_F(ProgressTest, EscapeDuringTheTransferStopsAtOnceWithoutCan) {
  start(5000);
  ta({x::C});
  ta({x::ACK});
  // The number of frames written before Escape; it must not grow afterwards.
  const std::size_t written = link.count();
  progress.PressEscape();
  EXPECT_EQ(view.closes(), 1);
  EXPECT_EQ(link.count(), written);
  for (const auto& frame : link.frames()) EXPECT_NE(frame, Bytes{x::CAN});
  EXPECT_FALSE(link.isOpen());
  EXPECT_FALSE(sender.fileOpen());
  EXPECT_FALSE(sender.workerRunning());
  ta({x::ACK});
  EXPECT_EQ(link.count(), written);
}

// When the link fails to open, Start returns false, reports the port message as its single start
// failure, closes the view once, and leaves the sender holding nothing.
TEST_F(ProgressTest, StartFailureShowsItsTextAndReleasesEverything) {
  link.failOpen = true;
  test::TempFile f(test::Pattern(10));
  EXPECT_FALSE(progress.Start({f.path()}));
  EXPECT_EQ(view.startFailures(), std::vector<std::string>{"ﾊﾟｿｺﾝ通信ﾎﾟｰﾄがｵｰﾌﾟﾝできません"});
  EXPECT_EQ(view.closes(), 1);
  EXPECT_FALSE(sender.fileOpen());
  EXPECT_FALSE(sender.workerRunning());

  test::RecordingView otherView;
  // The same sender serves a second dialog afterwards, which shows that the failed start released
  // it fully.
  UpdateProgress other(sender, otherView);
  EXPECT_FALSE(other.Start({"/nonexistent.dlf"}));
  EXPECT_EQ(otherView.startFailures(), std::vector<std::string>{"指定されたﾌｧｲﾙが見つかりません"});
}

TEST_F(ProgressTest, EscapeRacingChunksNeverDeadlocks) {
  start(2000 * 1024);
  ta({x::C});
  std::atomic<bool> done{false};
  // This thread keeps feeding ACKs, so chunk deliveries race the Escape below.
  std::jthread acks([&] {
    while (!done) link.receive(Bytes{x::ACK});
  });
  // 5% ensures that the transfer is well under way before Escape.
  ASSERT_TRUE(view.waitUntil([](const auto& f) { return f.percent >= 5; }));
  progress.PressEscape();
  // Stopped only after Escape, so the ACKs keep arriving while it runs.
  done = true;
  acks.join();
  EXPECT_EQ(view.closes(), 1);
  EXPECT_FALSE(link.isOpen());
}

TEST_F(ProgressTest, EscapeRacingTicksNeverDeadlocks) {
  reachWritingFlash(10);
  sender.Step(0);
  std::atomic<bool> done{false};
  // Each pass advances the clock by one tick, then waits until the bar moves or the test is done.
  std::jthread ticks([&] {
    while (!done) {
      const int before = progress.percent();
      clock.advance(1200ms);
      view.waitUntil([&](const auto& f) { return done || f.percent > before; });
    }
  });
  ASSERT_TRUE(view.waitUntil([](const auto& f) { return f.percent >= 55; }));
  // Set before Escape, so the tick thread's wait condition holds and it can leave its loop even
  // though no more ticks will come.
  done = true;
  progress.PressEscape();
  ticks.join();
  EXPECT_EQ(view.closes(), 1);
  EXPECT_FALSE(sender.workerRunning());
}

// The sender is stopped only by a thread that does not hold the display's lock, which the
// lock itself tells: still held after a nested unlock, never held by another thread.
TEST(ProgressLock, KnowsWhetherThisThreadHoldsIt) {
  TrackedRecursiveMutex mutex;
  EXPECT_FALSE(mutex.heldByThisThread());
  {
    std::lock_guard outer(mutex);
    { std::lock_guard inner(mutex); }
    EXPECT_TRUE(mutex.heldByThisThread());
    bool heldByOther = true;
    // A check made from a different thread must report false while this thread holds the lock.
    std::jthread([&] { heldByOther = mutex.heldByThisThread(); }).join();
    EXPECT_FALSE(heldByOther);
  }
  EXPECT_FALSE(mutex.heldByThisThread());
}

}  // namespace
}  // namespace m2
