// The XMODEM sender against a fake link and a clock that moves only when told. The test
// thread plays both the display (stepping received bytes) and the TA.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/sender_fakes.h"
#include "update/download_file.h"
#include "update/update_messages.h"
#include "update/xmodem_check.h"

namespace m2 {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::Event;
using State = DownloadSender::State;
namespace x = xmodem;

// Fixture for the sender tests: a new sender on a fake link and manual clock for each test, driven
// by stepping bytes as the receiver would.
class SenderTest : public ::testing::Test {
 public:
  void SetUp() override {
    sender = std::make_unique<DownloadSender>(link, clock);
    // The RecordingOwner objects are built from senderPtr, which gets its value only here.
    senderPtr = sender.get();
  }

  void start(std::size_t size) {
    contents = test::Pattern(size);
    file = std::make_unique<test::TempFile>(contents);
    // Job 1 with one file; afterwards the sender must be waiting for the receiver's start
    // character.
    ASSERT_EQ(sender->StartUpdate(1, {file->path()}, &owner), 0);
    ASSERT_EQ(sender->state(), State::AwaitStart);
  }
  // Each received byte is handled on the test thread through Step.
  void rx(std::uint8_t byte) { sender->Step(byte); }
  // Starts in CRC mode and acknowledges every block: the sender then waits for the ACK of EOT.
  void sendAllBlocks(std::size_t size, std::uint8_t startChar = x::C) {
    start(size);
    rx(startChar);
    // One ACK per block; after the last, the sender's next frame is the EOT.
    for (std::uint64_t i = 0; i < sender->blockCount(); ++i) rx(x::ACK);
    ASSERT_EQ(link.last(), Bytes{x::EOT});
  }
  // Blocks count from 0 here; bytes past the contents stay 0, the padding the sender must send.
  // For 1500 bytes, block 1 holds 476 data bytes then 548 zeros.
  Bytes expectedData(std::size_t block) const {
    Bytes data(1024, 0);
    for (std::size_t i = 0; i < 1024 && block * 1024 + i < contents.size(); ++i)
      data[i] = contents[block * 1024 + i];
    return data;
  }

  test::ManualClock clock;
  test::FakeLink link;
  DownloadSender* senderPtr = nullptr;
  // Declared after senderPtr, so it is built from an already initialised member.
  test::RecordingOwner owner{senderPtr};
  Bytes contents;
  std::unique_ptr<test::TempFile> file;
  // Declared last, so it is destroyed first, before the link and clock it was built with.
  std::unique_ptr<DownloadSender> sender;
};

TEST_F(SenderTest, StartCharacterChoosesTheCheck) {
  struct Row {
    std::uint8_t start;
    std::size_t frameLength;
  };
  // C selects CRC-16, giving 3 header bytes, 1024 data and 2 CRC bytes, 1029 in all; NAK selects
  // the 8-bit checksum, 1028.
  for (const Row row : {Row{x::C, 1029}, Row{x::NAK, 1028}}) {
    SCOPED_TRACE(row.start);
    start(1500);
    rx(row.start);
    const Bytes frame = link.last();
    ASSERT_EQ(frame.size(), row.frameLength);
    EXPECT_EQ(frame[0], x::STX);
    EXPECT_EQ(frame[1], 1);
    // Block 1's complement: 255 - 1 = 254.
    EXPECT_EQ(frame[2], 254);
    EXPECT_EQ(Bytes(frame.begin() + 3, frame.begin() + 1027), expectedData(0));
    if (row.start == x::C) {
      const std::uint16_t crc = Crc16Xmodem(frame.data() + 3, 1024);
      // The CRC goes high byte first.
      EXPECT_EQ(frame[1027], crc >> 8);
      EXPECT_EQ(frame[1028], crc & 0xFF);
    } else {
      EXPECT_EQ(frame[1027], Checksum8(frame.data() + 3, 1024));
    }
    rx(x::ACK);
    const Bytes second = link.last();
    EXPECT_EQ(Bytes(second.begin() + 3, second.begin() + 1027), expectedData(1))
        << "second block: 476 bytes then zero padding";
    // Stopped so that the next row's start can begin a fresh transfer on the same sender.
    sender->Stop();
  }
}

TEST_F(SenderTest, NormalCourseEventsAndStates) {
  // 3000 bytes make three blocks, so three frames and the EOT are written.
  sendAllBlocks(3000);
  EXPECT_EQ(link.count(), 4u) << "three blocks and EOT";
  EXPECT_EQ(sender->state(), State::EotSent);
  rx(x::ACK);
  ASSERT_TRUE(owner.waitFor(SenderEvent::EotAcknowledged));
  // Event 2 when block 1 goes out, one event 3 for each of blocks 2 and 3, then event 4 for the
  // acknowledged EOT.
  EXPECT_EQ(owner.events(), (std::vector<Event>{{2, 0}, {3, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(sender->state(), State::TransferDone);
  EXPECT_EQ(link.count(), 4u) << "nothing is written after EOT's acknowledgement";
}

TEST_F(SenderTest, RepeatRequestMustMatchTheCheckMode) {
  struct Row {
    std::uint8_t start, ignored, repeat;
  };
  // In CRC mode a NAK is ignored and C asks for a repeat; in checksum mode the roles swap.
  for (const Row row : {Row{x::C, x::NAK, x::C}, Row{x::NAK, x::C, x::NAK}}) {
    SCOPED_TRACE(row.start);
    // The fixture's owner lasts across rows, so its NextBlock count is taken as a baseline.
    const std::size_t events3 = owner.countOf(SenderEvent::NextBlock);
    start(5000);
    rx(row.start);
    rx(x::ACK);
    const Bytes block2 = link.last();
    rx(row.ignored);
    EXPECT_EQ(link.count(), 2u) << "mismatched request neither repeats nor acknowledges";
    // Two repeats give two more writes, 2 + 2 = 4, both equal to block 2.
    rx(row.repeat);
    rx(row.repeat);
    ASSERT_EQ(link.count(), 4u);
    EXPECT_EQ(link.last(), block2) << "same number, same data";
    rx(x::ACK);
    // Block 3 follows the ACK: the repeats did not move the number on.
    EXPECT_EQ(link.last()[1], 3);
    EXPECT_EQ(owner.countOf(SenderEvent::NextBlock) - events3, 2u) << "repeats give no event 3";
    sender->Stop();
    // Clears the link's record so the next row counts from zero.
    link.reset();
  }
}

TEST_F(SenderTest, EmptyFileIsAnsweredWithEotAtOnce) {
  start(0);
  EXPECT_EQ(sender->blockCount(), 0u);
  rx(x::C);
  // With no blocks, the start character is answered by EOT alone, and only event 4 follows.
  EXPECT_EQ(link.frames(), std::vector<Bytes>{Bytes{x::EOT}});
  rx(x::ACK);
  ASSERT_TRUE(owner.waitFor(SenderEvent::EotAcknowledged));
  EXPECT_EQ(owner.events(), (std::vector<Event>{{4, 0}}));
}

TEST_F(SenderTest, BlockNumbersWrapThrough255And0) {
  // 300 full blocks; numbers are the block number's low byte, so block 256 goes out as 0.
  start(300 * 1024);
  rx(x::C);
  // 299 ACKs send blocks 2 to 300; the last stays unacknowledged.
  for (int i = 1; i < 300; ++i) rx(x::ACK);
  const auto frames = link.frames();
  ASSERT_EQ(frames.size(), 300u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Frame i carries block i + 1: frame 255 is block 256, number 0, complement 255.
    EXPECT_EQ(frames[i][1], (i + 1) & 0xFF) << "block " << i + 1;
    EXPECT_EQ(frames[i][2], 255 - ((i + 1) & 0xFF));
  }
  EXPECT_EQ(frames[254][1], 255);
  EXPECT_EQ(frames[255][1], 0);
  EXPECT_EQ(frames[256][1], 1);
  EXPECT_EQ(Bytes(frames[299].begin() + 3, frames[299].begin() + 1027), expectedData(299));
  // Block 1 gave event 2, so NextBlock counts only blocks 2 to 300: 299.
  EXPECT_EQ(owner.countOf(SenderEvent::NextBlock), 299u);
}

TEST_F(SenderTest, NakAfterEotGetsThreeEots) {
  sendAllBlocks(10);
  // A NAK in place of EOT's ACK is answered with three EOTs and no acknowledgement event yet.
  rx(x::NAK);
  EXPECT_EQ(link.last(), (Bytes{x::EOT, x::EOT, x::EOT}));
  EXPECT_EQ(owner.countOf(SenderEvent::EotAcknowledged), 0u);
  rx(x::ACK);
  ASSERT_TRUE(owner.waitFor(SenderEvent::EotAcknowledged));
}

// The worker is asleep until the running timer when the CAN arrives, so the CAN's own step
// must wake it: nothing else would until the timer.
TEST_F(SenderTest, ReceiverCancelIsAnsweredWithOneCanInStates1To5) {
  struct Row {
    const char* name;
    std::function<void(SenderTest&)> reach;
    State state;
    std::chrono::milliseconds timer;
  };
  // Each row reaches one state and names the timer it runs: kStartTime before the start character,
  // kReplyTime once something has been sent.
  const std::vector<Row> rows = {
      {"AwaitStart", [](SenderTest&) {}, State::AwaitStart, DownloadSender::kStartTime},
      {"FirstBlockSent", [](SenderTest& t) { t.rx(x::C); }, State::FirstBlockSent,
       DownloadSender::kReplyTime},
      {"BlockSent", [](SenderTest& t) { t.rx(x::C), t.rx(x::ACK); }, State::BlockSent,
       DownloadSender::kReplyTime},
      {"EotSent", [](SenderTest& t) { t.rx(x::C), t.rx(x::ACK), t.rx(x::ACK); }, State::EotSent,
       DownloadSender::kReplyTime},
      {"CancelRequested",
       [](SenderTest& t) {
         t.rx(x::C);
         // Cancelling after the first block gives CancelRequested, still waiting on a reply.
         EXPECT_EQ(t.sender->RequestCancel(), DownloadSender::CancelOutcome::Requested);
       },
       State::CancelRequested, DownloadSender::kReplyTime},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    link.reset();
    owner.setTimes = false;
    // A fresh owner per row, so waitFor and events see only this row.
    test::RecordingOwner local{senderPtr};
    contents = test::Pattern(2000);
    file = std::make_unique<test::TempFile>(contents);
    ASSERT_EQ(sender->StartUpdate(1, {file->path()}, &local), 0);
    row.reach(*this);
    ASSERT_EQ(sender->state(), row.state);
    // Waits until the worker sleeps on exactly this state's deadline, so the CAN arrives while it
    // is asleep.
    ASSERT_TRUE(clock.waitForSleeper(clock.now() + row.timer));
    const std::size_t before = link.count();
    rx(x::CAN);
    ASSERT_TRUE(local.waitFor(SenderEvent::ReceiverCancelled));
    EXPECT_EQ(local.events().back(), (Event{6, kCodeCancelledByTa}));
    // Exactly one CAN goes back, in every state of the table.
    ASSERT_EQ(link.count(), before + 1);
    EXPECT_EQ(link.last(), Bytes{x::CAN});
    EXPECT_EQ(sender->state(), State::Stopped);
    // Returns the sender to idle for the next row's StartUpdate.
    sender->Stop();
  }
}

TEST_F(SenderTest, UserCancelWaitsForTheNextReplyAndTheReceiversCan) {
  start(5000);
  rx(x::C);
  // The request is accepted, but acts only on the receiver's next answer.
  EXPECT_EQ(sender->RequestCancel(), DownloadSender::CancelOutcome::Requested);
  EXPECT_EQ(link.count(), 1u) << "nothing is sent until the receiver answers";
  rx(x::NAK);  // CRC mode: not an answer
  EXPECT_EQ(link.count(), 1u);
  rx(x::ACK);
  // That ACK is the answer: three CANs go out in place of the next block.
  EXPECT_EQ(link.last(), (Bytes{x::CAN, x::CAN, x::CAN}));
  rx(x::ACK);
  EXPECT_EQ(owner.countOf(SenderEvent::Cancelled), 0u) << "only the receiver's CAN completes it";
  rx(x::CAN);
  // Event 5 with kCodeUserAbort comes only after the receiver's CAN.
  ASSERT_TRUE(owner.waitFor(SenderEvent::Cancelled));
  EXPECT_EQ(owner.events().back(), (Event{5, kCodeUserAbort}));
}

TEST_F(SenderTest, UserCancelEndsIn54WhenTheReceiverStaysSilent) {
  start(5000);
  rx(x::C);
  sender->RequestCancel();
  rx(x::C);  // a repeat request answers the cancellation too
  EXPECT_EQ(link.last(), (Bytes{x::CAN, x::CAN, x::CAN}));
  // Ten seconds without the receiver's CAN end the cancellation as event 7, a reply time-out.
  clock.advance(10s);
  ASSERT_TRUE(owner.waitFor(SenderEvent::Failed));
  EXPECT_EQ(owner.events().back(), (Event{7, kCodeReplyTimeout}));
}

TEST_F(SenderTest, TimeoutsByStateAndBoundary) {
  struct Row {
    const char* name;
    std::function<void(SenderTest&)> reach;
    std::chrono::milliseconds limit;
    int code;
  };
  // The start character is awaited 20 s, each reply 10 s; every row is checked 1 ms before the
  // limit and at it.
  const std::vector<Row> rows = {
      {"no start character", [](SenderTest&) {}, 20000ms, kCodeNoAnswer},
      {"no reply to block 1", [](SenderTest& t) { t.rx(x::C); }, 10000ms, kCodeReplyTimeout},
      {"no reply to a repeat", [](SenderTest& t) { t.rx(x::C), t.rx(x::ACK), t.rx(x::C); }, 10000ms,
       kCodeReplyTimeout},
      {"no reply to EOT", [](SenderTest& t) { t.rx(x::C), t.rx(x::ACK), t.rx(x::ACK); }, 10000ms,
       kCodeReplyTimeout},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::RecordingOwner local{senderPtr};
    contents = test::Pattern(2000);
    file = std::make_unique<test::TempFile>(contents);
    ASSERT_EQ(sender->StartUpdate(1, {file->path()}, &local), 0);
    row.reach(*this);
    const State waiting = sender->state();
    // One millisecond short of the limit, the state must not have changed yet.
    clock.advance(row.limit - 1ms);
    rx(0);  // a step on this thread: had the timer expired, the state would have changed
    EXPECT_EQ(sender->state(), waiting);
    // The last millisecond lets the timer expire, and the worker reports event 7 with the row's
    // code.
    clock.advance(1ms);
    ASSERT_TRUE(local.waitFor(SenderEvent::Failed));
    EXPECT_EQ(local.events().back(), (Event{7, row.code}));
    EXPECT_EQ(sender->state(), State::Stopped);
    sender->Stop();
  }
}

TEST_F(SenderTest, FlashWaitTicksEvery1200msAndEndsWith52After90s) {
  sendAllBlocks(10);
  rx(x::ACK);
  ASSERT_TRUE(owner.waitFor(SenderEvent::EotAcknowledged));
  rx(0);  // makes sure the flash-wait timers run from now on
  // 74 ticks of 1200 ms make 88.8 s; the 75th interval reaches 90 s and gives the failure instead
  // of a tick.
  for (std::size_t tick = 1; tick <= 74; ++tick) {
    clock.advance(1200ms);
    ASSERT_TRUE(owner.waitFor(SenderEvent::FlashTick, tick)) << tick;
  }
  EXPECT_EQ(owner.countOf(SenderEvent::Failed), 0u);
  clock.advance(1200ms);  // 90 s after the first step in TransferDone
  ASSERT_TRUE(owner.waitFor(SenderEvent::Failed));
  EXPECT_EQ(owner.events().back(), (Event{7, kCodeNoAnswer}));
  EXPECT_EQ(owner.countOf(SenderEvent::FlashTick), 74u);
}

TEST_F(SenderTest, StopWaitingEndsTheFlashWaitQuietly) {
  sendAllBlocks(10);
  rx(x::ACK);
  ASSERT_TRUE(owner.waitFor(SenderEvent::EotAcknowledged));
  rx(0);
  // StopWaiting during the flash wait goes straight to Stopped.
  sender->StopWaiting();
  // Far past the 90 s limit, yet no failure follows.
  clock.advance(100s);
  rx(0);
  EXPECT_EQ(owner.countOf(SenderEvent::Failed), 0u) << "a stopped sender reports no late time-out";
  EXPECT_EQ(sender->state(), State::Stopped);
}

TEST_F(SenderTest, ReadFailureCancelsAndReportsOnTheReceiversCan) {
  // Two blocks past one read-ahead chunk, as in the DownloadFile test.
  start((DownloadFile::kReadAheadBlocks + 2) * 1024);
  rx(x::C);
  // Shrinking after the first read still lets the blocks read ahead go out.
  std::filesystem::resize_file(file->path(), 100);
  for (std::uint64_t n = 1; n < DownloadFile::kReadAheadBlocks; ++n) rx(x::ACK);
  rx(x::ACK);  // asks for the first block past what was read ahead
  EXPECT_EQ(link.last(), (Bytes{x::CAN, x::CAN, x::CAN}));
  // The failed read sends three CANs, closes the file and enters TransferFailed; the failure is
  // reported only when the receiver's CAN comes.
  EXPECT_EQ(sender->state(), State::TransferFailed);
  EXPECT_FALSE(sender->fileOpen());
  rx(x::CAN);
  ASSERT_TRUE(owner.waitFor(SenderEvent::Failed));
  EXPECT_EQ(owner.events().back(), (Event{7, kCodeFileRead}));
}

TEST_F(SenderTest, ReadFailureIsReportedWhenTheReplyTimerExpires) {
  start((DownloadFile::kReadAheadBlocks + 2) * 1024);
  rx(x::C);
  std::filesystem::resize_file(file->path(), 100);
  for (std::uint64_t n = 1; n < DownloadFile::kReadAheadBlocks; ++n) rx(x::ACK);
  rx(x::ACK);  // asks for the first block past what was read ahead
  // With no CAN from the receiver, the reply timer ends the transfer.
  clock.advance(10s);
  ASSERT_TRUE(owner.waitFor(SenderEvent::Failed));
  EXPECT_EQ(owner.events().back(), (Event{7, kCodeFileRead})) << "the first cause, not 54";
  rx(x::CAN);  // the TA's CAN, late: a stopped sender reports nothing more
  EXPECT_EQ(owner.countOf(SenderEvent::Failed), 1u);
}

TEST_F(SenderTest, FailedWriteIsReportedAtOnceWithTheFirstCause) {
  start((DownloadFile::kReadAheadBlocks + 2) * 1024);
  link.failWrites = true;
  // The write failure is returned from the step itself as well as reported as event 7.
  EXPECT_EQ(sender->Step(x::C), kCodeWriteFailed);
  ASSERT_TRUE(owner.waitFor(SenderEvent::Failed));
  // Event 2 comes from this thread's step, event 7 from the next step on either thread:
  // across threads the order of delivery is not fixed.
  std::vector<Event> events = owner.events();
  // Sorted by event number, since the two events come from different threads.
  std::ranges::sort(events, {}, &Event::event);
  EXPECT_EQ(events, (std::vector<Event>{{2, 0}, {7, kCodeWriteFailed}}));
  sender->Stop();

  // Read failure first, then the CAN cannot be written: the read failure is the cause.
  test::RecordingOwner local{senderPtr};
  link.failWrites = false;
  ASSERT_EQ(sender->StartUpdate(1, {file->path()}, &local), 0);
  rx(x::C);
  std::filesystem::resize_file(file->path(), 100);
  for (std::uint64_t n = 1; n < DownloadFile::kReadAheadBlocks; ++n) rx(x::ACK);
  // The CAN after the read failure cannot be written, yet the reported code stays the read
  // failure's.
  link.failWrites = true;
  rx(x::ACK);
  ASSERT_TRUE(local.waitFor(SenderEvent::Failed));
  EXPECT_EQ(local.events().back(), (Event{7, kCodeFileRead}));
}

// A sender whose worker never starts, to reach the worker's start failure.
class NoThreadSender : public DownloadSender {
 public:
  using DownloadSender::DownloadSender;
  // Returning false makes StartUpdate fail with kCodeWorker.
  bool LaunchWorker() override { return false; }
};

TEST_F(SenderTest, StartFailuresLeaveNothingBehind) {
  struct Row {
    const char* name;
    std::function<std::string(SenderTest&)> path;
    bool failOpen;
    int code;
  };
  const std::vector<Row> rows = {
      {"missing", [](SenderTest&) { return std::string("/nonexistent/x.dlf"); }, false,
       kCodeFileNotFound},
      {"directory", [](SenderTest& t) { return t.file->dir().string(); }, false, kCodeFileOpen},
      {"port", [](SenderTest& t) { return t.file->path(); }, true, kCodePortOpen},
  };
  // One real file for the port row; the other rows give paths that cannot be opened.
  file = std::make_unique<test::TempFile>(test::Pattern(10));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // failOpen makes the fake link refuse to open, giving kCodePortOpen.
    link.failOpen = row.failOpen;
    EXPECT_EQ(sender->StartUpdate(1, {row.path(*this)}, &owner), row.code);
    sender->Stop();
    EXPECT_FALSE(sender->workerRunning());
    EXPECT_FALSE(sender->fileOpen());
    EXPECT_FALSE(link.isOpen());
    // Besides worker, file and port, the fake link's window must be back at nullptr.
    EXPECT_EQ(link.window.load(), nullptr);
    EXPECT_EQ(sender->state(), State::Idle);
  }
  link.failOpen = false;

  NoThreadSender noThread(link, clock);
  EXPECT_EQ(noThread.StartUpdate(1, {file->path()}, &owner), kCodeWorker);
  EXPECT_FALSE(link.isOpen()) << "the port is opened after the worker";
  noThread.Stop();
  EXPECT_FALSE(noThread.fileOpen());
}

TEST_F(SenderTest, StopEndsEverythingAndTheSenderCanRunAgain) {
  start(3000);
  rx(x::C);
  // Stop in the middle of a transfer ends the worker and closes port and file, leaving the sender
  // idle.
  sender->Stop();
  EXPECT_FALSE(sender->workerRunning());
  EXPECT_FALSE(link.isOpen());
  EXPECT_FALSE(sender->fileOpen());
  EXPECT_EQ(sender->state(), State::Idle);
  rx(x::ACK);
  EXPECT_EQ(link.count(), 1u) << "an idle sender writes nothing";

  link.reset();
  start(3000);
  // Restarted with NAK after Stop: a checksum frame numbered 1, so nothing of the first run is
  // carried over.
  rx(x::NAK);
  EXPECT_EQ(link.last().size(), 1028u);
  EXPECT_EQ(link.last()[1], 1) << "block numbering starts again";
}

TEST_F(SenderTest, TraceNamesEveryTransition) {
  std::vector<std::string> lines;
  // Each state change calls the trace with a line of the form "From -> To".
  sender->setTrace([&](std::string_view line) { lines.emplace_back(line); });
  start(10);
  rx(x::C);
  rx(x::ACK);
  sender->setTrace(nullptr);
  // 10 bytes are one block, so its ACK leads straight to EotSent.
  EXPECT_EQ(lines, (std::vector<std::string>{"Idle -> AwaitStart", "AwaitStart -> FirstBlockSent",
                                             "FirstBlockSent -> EotSent"}));
}

}  // namespace
}  // namespace m2
