// The serial link on a real pseudo-terminal: burst hand-over, exclusive open with lock
// files, terminal output, closing, and a device that vanishes.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "serial/com_port.h"
#include "serial/com_thread.h"
#include "serial/device_lock.h"
#include "serial/serial_link.h"
#include "serial/update_link.h"
#include "support/sim_process.h"

namespace m2 {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal pair: tests give slaveName to the code under test as its device and play the
// other end by writing to the master.
struct Pty {
  UniqueFd master, slave;
  std::string slaveName;
  Pty() {
    int m, s;
    char name[128];
    if (::openpty(&m, &s, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    master.reset(m);
    slave.reset(s);  // kept open so the master never sees a hang-up
    slaveName = name;
  }
  // Asserts that one write call took the whole string. A failed ASSERT here returns only from
  // send, not from the test.
  void send(const std::string& bytes) const {
    ASSERT_EQ(::write(master.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
};

// Keeps each handOver call as one piece so tests can check burst boundaries. handOver runs on the
// watcher thread, hence the mutex and the condition variable that waitForTotal sleeps on.
class RecordingSink : public BurstSink {
 public:
  void handOver(const std::uint8_t* data, int length) override {
    std::lock_guard lock(m_mutex);
    pieces.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    total += static_cast<size_t>(length);
    m_changed.notify_all();
  }
  // Only handed-over bytes matter here, so single posted bytes and trace text are dropped.
  void postByte(std::uint8_t) override {}
  void trace(std::string_view) override {}
  // Returns false if the total has not reached n within five seconds, so missing bytes fail the
  // test instead of hanging it.
  bool waitForTotal(size_t n) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, 5s, [&] { return total >= n; });
  }
  std::vector<std::string> pieces;
  size_t total = 0;

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

// Polls FIONREAD every millisecond until at least n bytes wait on fd, and gives up after five
// seconds.
bool WaitForQueued(int fd, int n) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  int queued = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::ioctl(fd, FIONREAD, &queued) == 0 && queued >= n) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// The bytes are queued before the watcher starts, so the burst boundaries are exact.
std::vector<size_t> PieceSizes(size_t burst, int limit) {
  Pty pty;
  ComPortInfo port;
  port.baudRate = 9600;
  EXPECT_EQ(OpenComDevice(port, pty.slaveName), OpenError::None);
  // The burst is written and then confirmed queued on the slave before the watcher exists, so the
  // watcher's first read finds all of it.
  pty.send(std::string(burst, 'x'));
  EXPECT_TRUE(WaitForQueued(port.handle.get(), static_cast<int>(burst)));
  port.openFlag = 1;
  RecordingSink sink;
  // limit goes to the watcher as its third argument; the cases below show how it bounds the
  // pieces.
  CComThread watcher(port, sink, limit);
  EXPECT_TRUE(watcher.start());
  EXPECT_TRUE(sink.waitForTotal(burst));
  watcher.stop();
  CloseComDevice(port);
  std::vector<size_t> sizes;
  for (const auto& p : sink.pieces) sizes.push_back(p.size());
  return sizes;
}

// With limit 1024 a piece holds at most 1025 bytes, so 2051 bytes split as 1025 + 1025 + 1. With
// limit 4096, 3000 bytes come as one piece.
TEST(BurstHandOver, PiecesOfAtMost1025Bytes) {
  EXPECT_EQ(PieceSizes(1025, 1024), (std::vector<size_t>{1025}));
  EXPECT_EQ(PieceSizes(1026, 1024), (std::vector<size_t>{1025, 1}));
  EXPECT_EQ(PieceSizes(2051, 1024), (std::vector<size_t>{1025, 1025, 1}));
  EXPECT_EQ(PieceSizes(80, 1024), (std::vector<size_t>{80}));
  EXPECT_EQ(PieceSizes(3000, 4096), (std::vector<size_t>{3000}));
}

// Appends each byte onChar receives under the mutex; waitFor blocks up to five seconds for n
// bytes.
struct TerminalRecorder : TerminalOutput {
  std::mutex mutex;
  std::condition_variable changed;
  std::string seen;
  void onChar(std::uint8_t byte) override {
    std::lock_guard lock(mutex);
    seen += static_cast<char>(byte);
    changed.notify_all();
  }
  bool waitFor(size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return seen.size() >= n; });
  }
};

// The pty sends A, CR, LF, B and the terminal gets the three bytes A, CR, B. The newline ending
// the Trace text is dropped as well, giving "A\rB<CE-8>".
TEST(SerialLinkTest, TerminalSeesCarriageReturnsButNoLineFeeds) {
  Pty pty;
  SerialLink link;
  TerminalRecorder terminal;
  link.setTerminalOutput(&terminal);
  link.setDeviceOverride(pty.slaveName);
  ASSERT_EQ(link.PreparePort(1, 9600, 8, 0, 0), 1);
  ASSERT_EQ(link.OpenPort(), 1);
  pty.send("A\r\nB");
  ASSERT_TRUE(terminal.waitFor(3));
  link.Trace("<CE-8>\n");
  EXPECT_EQ(terminal.seen, "A\rB<CE-8>");
  link.ReleasePort();
}

// ClosePort and ReleasePort are each called where there is nothing left to do: before preparing,
// after preparing but before opening, and a second time in a row. None of these calls may fail.
TEST(SerialLinkTest, ClosingTwiceAndWithoutWatcherIsHarmless) {
  Pty pty;
  SerialLink link;
  link.ClosePort();  // nothing prepared
  link.setDeviceOverride(pty.slaveName);
  ASSERT_EQ(link.PreparePort(1, 9600, 8, 0, 0), 1);
  link.ClosePort();  // prepared, never opened
  ASSERT_EQ(link.OpenPort(), 1);
  EXPECT_TRUE(link.isOpen());
  link.ClosePort();
  link.ClosePort();
  EXPECT_FALSE(link.isOpen());
  link.ReleasePort();
  link.ReleasePort();
  EXPECT_FALSE(link.isPrepared());
}

// A link that forgot the saved settings would leave the tty raw for the next program.
TEST(SerialLinkTest, ClosingGivesTheLineItsSettingsBack) {
  Pty pty;
  // Reads canonical mode and echo from the slave side. A fresh pty has them set; the open link
  // clears them, and closing must bring back exactly the earlier value.
  auto lineFlags = [&] {
    termios t{};
    EXPECT_EQ(::tcgetattr(pty.slave.get(), &t), 0);
    return t.c_lflag & (ICANON | ECHO);
  };
  const tcflag_t before = lineFlags();
  ASSERT_NE(before, 0u) << "a fresh pty is cooked";
  {
    SerialLink link;
    link.setDeviceOverride(pty.slaveName);
    ASSERT_EQ(link.PreparePort(1, 9600, 8, 0, 0), 1);
    ASSERT_EQ(link.OpenPort(), 1);
    EXPECT_EQ(lineFlags(), 0u);
    link.ClosePort();
    EXPECT_EQ(lineFlags(), before);
    // Reopened so that the destructor, not ClosePort, has to restore the settings this time.
    ASSERT_EQ(link.OpenPort(), 1);
  }  // destroyed open
  EXPECT_EQ(lineFlags(), before);
}

// ResolveComDevice gives an empty name for 0 and for 5. Preparing port 5 still returns 1, and the
// refusal comes only at OpenPort.
TEST(SerialLinkTest, PortNumbersAboveFourNeverOpen) {
  EXPECT_EQ(ResolveComDevice(5), "");
  EXPECT_EQ(ResolveComDevice(0), "");
  SerialLink link;
  ASSERT_EQ(link.PreparePort(5, 9600, 8, 0, 0), 1);
  EXPECT_EQ(link.OpenPort(), 0);
  link.ReleasePort();
}

// With no COM3 entry in the current folder, port 3 maps to /dev/ttyS2. Once a COM3 link exists
// there, the relative name COM3 is returned instead. The old current folder is restored
// afterwards.
TEST(SerialLinkTest, ComNameMapsToLocalLinkOrTtyS) {
  test::ScratchDir dir;
  char old[4096];
  ASSERT_TRUE(::getcwd(old, sizeof old));
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  EXPECT_EQ(ResolveComDevice(3), "/dev/ttyS2");
  ASSERT_EQ(::symlink("/dev/null", "COM3"), 0);
  EXPECT_EQ(ResolveComDevice(3), "COM3");
  ASSERT_EQ(::chdir(old), 0);
}

// The names other serial programs look for, spelt out: not made by the function under test.
TEST(DeviceLockTest, LockFileNamesAreTheEstablishedOnes) {
  // A slash inside the device's path under /dev becomes an underscore, as in pts/3 giving
  // LCK..pts_3.
  const std::pair<const char*, const char*> names[] = {
      {"/dev/ttyS0", "LCK..ttyS0"}, {"/dev/ttyUSB0", "LCK..ttyUSB0"}, {"/dev/pts/3", "LCK..pts_3"}};
  for (const auto& [device, lock] : names) EXPECT_EQ(DeviceLock::LockFileName(device), lock);
}

// Builds the expected lock path in /var/lock by hand, so the check does not rest on DeviceLock's
// own naming.
std::string LockFileFor(const std::string& ptyName) {
  EXPECT_TRUE(ptyName.starts_with("/dev/pts/")) << ptyName;
  return "/var/lock/LCK..pts_" + ptyName.substr(std::string("/dev/pts/").size());
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(SerialLinkTest, PortHeldByAnotherProcessIsRefusedAndLockIsRemovedOnRelease) {
  Pty pty;
  // The child holds the port until the parent writes to done. The ready pipe reports whether it
  // got the port, so the parent checks the lock while the holder is alive.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SerialLink holder;
    holder.setDeviceOverride(pty.slaveName);
    char ok = (holder.PreparePort(1, 9600, 8, 0, 0) == 1 && holder.OpenPort() == 1) ? '1' : '0';
    [[maybe_unused]] auto w = ::write(ready[1], &ok, 1);
    char c;
    [[maybe_unused]] auto r = ::read(done[0], &c, 1);
    holder.ReleasePort();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  const std::string lockFile = LockFileFor(pty.slaveName);
  EXPECT_TRUE(Exists(lockFile));

  SerialLink second;
  second.setDeviceOverride(pty.slaveName);
  ASSERT_EQ(second.PreparePort(1, 9600, 8, 0, 0), 1);
  // The second link is refused while the lock names a live process.
  EXPECT_EQ(second.OpenPort(), 0);
  second.ReleasePort();
  EXPECT_FALSE(second.isPrepared());
  EXPECT_TRUE(Exists(lockFile));  // the refused open took nothing away from the holder

  ASSERT_EQ(::write(done[1], "x", 1), 1);
  int status;
  ::waitpid(child, &status, 0);
  // After the holder released and exited, its lock file is gone and the port opens again. The
  // reopened link's own lock goes on release too.
  EXPECT_FALSE(Exists(lockFile));
  EXPECT_EQ(second.PreparePort(1, 9600, 8, 0, 0), 1);
  EXPECT_EQ(second.OpenPort(), 1);
  second.ReleasePort();
  EXPECT_FALSE(Exists(lockFile));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// A lock naming a child that has already been reaped is stale. Opening must take it over and write
// the opener's PID, and releasing removes the file.
TEST(SerialLinkTest, StaleLockOfDeadProcessIsTakenOver) {
  Pty pty;
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status;
  ::waitpid(child, &status, 0);  // its PID now names no process
  const std::string lockFile = LockFileFor(pty.slaveName);
  {
    std::ofstream out(lockFile);
    // The PID is written padded with spaces and read back below as a number.
    out << "      " << child << "\n";
  }
  SerialLink link;
  link.setDeviceOverride(pty.slaveName);
  ASSERT_EQ(link.PreparePort(1, 9600, 8, 0, 0), 1);
  EXPECT_EQ(link.OpenPort(), 1);
  std::ifstream in(lockFile);
  long pid = 0;
  in >> pid;
  EXPECT_EQ(pid, ::getpid());
  link.ReleasePort();
  EXPECT_FALSE(Exists(lockFile));
}

// Opened by another user (nobody, when the test runs as root), to whom the lock's owner is
// a live process it may not signal; the lock file is that user's to remove.
TEST(SerialLinkTest, LockOfALiveOwnerIsRespectedInEveryForm) {
  Pty pty;
  const std::string lockFile = LockFileFor(pty.slaveName);
  const bool root = ::geteuid() == 0;
  if (root) {
    // As root the child drops to nobody, so the slave must be opened up for everyone.
    ASSERT_EQ(::chmod(pty.slaveName.c_str(), 0666), 0);
  }
  // PID 1 always exists.
  for (const std::string& contents :
       {std::string("  1\n"), std::string("1\n"), std::string("         1\n"),
        std::string("\x01\x00\x00\x00", 4)}) {
    SCOPED_TRACE(::testing::PrintToString(contents));
    std::ofstream(lockFile, std::ios::binary) << contents;
    if (root) {
      // Giving the lock file to nobody means the child could remove it, so a refusal shows the
      // owner was respected, not that permission was lacking.
      ASSERT_EQ(::chown(lockFile.c_str(), 65534, 65534), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Exit codes: 2 means dropping privileges failed, 3 means preparing failed, 1 means the lock
      // was taken over, and 0 means the open was refused.
      if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
      SerialLink link;
      link.setDeviceOverride(pty.slaveName);
      if (link.PreparePort(1, 9600, 8, 0, 0) != 1) ::_exit(3);
      const int opened = link.OpenPort();
      link.ReleasePort();
      ::_exit(opened == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the live owner's lock was taken over";
    // The lock must still hold its contents byte for byte, so the refused open neither rewrote nor
    // removed it.
    std::ifstream in(lockFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), contents);
  }
  ::unlink(lockFile.c_str());
}

// The watcher (reading) and a failed write both compare the line-error counters; the
// ThreadSanitizer build reports them unless they take turns. Only a driver with counters
// (a UART, not a pseudo-terminal) has any, so the first serial port is used when it can be
// had.
TEST(SerialLinkTest, LineErrorCountersAreComparedInTurns) {
  ComPortInfo port;
  port.baudRate = 9600;
  if (OpenComDevice(port, "/dev/ttyS0") != OpenError::None) GTEST_SKIP() << "no /dev/ttyS0";
  if (!port.lastCounts) {
    CloseComDevice(port);
    GTEST_SKIP() << "/dev/ttyS0 has no error counters";
  }
  const auto compare = [&port] {
    // Both threads call ClearLineErrors 200 times on the same port, so the comparisons overlap
    // unless they take turns.
    for (int i = 0; i < 200; ++i) ClearLineErrors(port, nullptr);
  };
  std::thread reader(compare);
  compare();
  reader.join();
  EXPECT_TRUE(port.lastCounts.has_value());
  CloseComDevice(port);
}

TEST(SerialLinkTest, VanishedDeviceStopsTheWatcherWithoutSpinning) {
  auto pty = std::make_unique<Pty>();
  SerialLink link;
  link.setDeviceOverride(pty->slaveName);
  ASSERT_EQ(link.PreparePort(1, 9600, 8, 0, 0), 1);
  ASSERT_EQ(link.OpenPort(), 1);
  const auto cpuBefore = test::ProcessCpuTime();
  // Closing the master makes the device vanish for the link; deviceGone has to turn true within
  // five seconds.
  pty->master.reset();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!link.deviceGone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(link.deviceGone());
  std::this_thread::sleep_for(300ms);  // a spinning watcher would burn this whole interval
  // Under 150 ms of CPU across the wait and the 300 ms sleep shows the watcher stopped rather than
  // retrying reads in a loop.
  EXPECT_LT(test::ProcessCpuTime() - cpuBefore, std::chrono::microseconds(150'000));
  link.ReleasePort();
}

// Each chunk must be followed by a zero byte at data[length], so the link's buffer needs room for
// one byte past the data.
struct ChunkRecorder : RxChunkObserver {
  std::mutex mutex;
  std::condition_variable changed;
  std::string seen;
  void onRxChunk(const std::uint8_t* data, int length) override {
    std::lock_guard lock(mutex);
    EXPECT_EQ(data[length], 0);
    seen.append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    changed.notify_all();
  }
};

// A byte from the pty reaches the data window as a chunk, and a byte written through the link
// arrives at the master. Only ClosePort from owner 2 closes the port.
TEST(UpdateLinkTest, OwnerRulesAndChunkDelivery) {
  test::ScratchDir dir;
  Pty pty;
  UpdateLink link;
  ChunkRecorder recorder;
  link.setDataWindow(&recorder);
  link.setDeviceOverride(pty.slaveName);
  // The first argument is the owner, as ownerId reads it back.
  ASSERT_EQ(link.OpenPort(2, 0, 0, 6, 0), 1);
  EXPECT_EQ(link.ownerId(), 2);
  // A second owner without force keeps the port and its owner; its close does nothing.
  EXPECT_EQ(link.OpenPort(3, 0, 0, 6, 0), 1);
  EXPECT_EQ(link.ownerId(), 2);
  link.ClosePort(3);
  EXPECT_TRUE(link.isOpen());
  pty.send("C");
  {
    std::unique_lock lock(recorder.mutex);
    ASSERT_TRUE(recorder.changed.wait_for(lock, 5s, [&] { return recorder.seen == "C"; }));
  }
  // Write returns 1 for the single byte; the master then must receive exactly that byte.
  ASSERT_EQ(link.Write("\x04", 1), 1);
  char got = 0;
  ASSERT_TRUE(WaitForQueued(pty.master.get(), 1));
  ASSERT_EQ(::read(pty.master.get(), &got, 1), 1);
  EXPECT_EQ(got, '\x04');
  link.ClosePort(2);
  EXPECT_FALSE(link.isOpen());
}

}  // namespace
}  // namespace m2
