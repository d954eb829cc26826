// Finding serial devices, the COM<n> mapping and its links, and the line that says why a
// port did not open.
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "serial/com_naming.h"
#include "serial/com_port.h"
#include "serial/console_ui.h"
#include "serial/error_table.h"
#include "serial/link_owner.h"
#include "serial/serial_devices.h"
#include "support/scratch_dir.h"

namespace m2 {
namespace {

using ::testing::HasSubstr;

// Runs in a folder of its own for the COM<n> links, and goes back afterwards.
class InFolder {
 public:
  // The old directory is stored before switching, so the destructor can return to it. The working
  // directory belongs to the whole process, so every relative path resolves inside dir while an
  // InFolder is alive.
  explicit InFolder(const std::filesystem::path& dir) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // Restoring in the destructor brings the directory back even when an ASSERT leaves the test
  // early.
  ~InFolder() { std::filesystem::current_path(m_old); }

 private:
  // The directory that was current at construction, restored on destruction.
  std::filesystem::path m_old;
};

// Records are dropped when they are ttyS nodes with uartType 0, ttyS nodes with no type at all, or
// plain tty nodes. A USB device's path is its by-id link rather than its by-path link or node. Its
// title comes from the database vendor and model, with underscores turned into spaces. Without
// database entries, the USB manufacturer and product strings are used instead. The USB devices
// come out before ttyS0, although ttyS0 precedes ttyACM0 in the input.
TEST(SerialDevices, UsbByStableNameWithMakerAndBuiltInOnlyWithAUart) {
  std::vector<TtyRecord> ttys(6);
  ttys[0].devNode = "/dev/ttyS1";
  ttys[0].uartType = 0;  // a placeholder without hardware
  ttys[1].devNode = "/dev/ttyUSB0";
  ttys[1].devLinks = {"/dev/serial/by-path/pci-0:1.0-port0",
                      "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00-port0"};
  ttys[1].properties = {{"ID_VENDOR", "FTDI"},
                        {"ID_VENDOR_FROM_DATABASE", "Future Technology Devices International"},
                        {"ID_MODEL", "FT232R_USB_UART"},
                        {"ID_SERIAL_SHORT", "A5"}};
  ttys[2].devNode = "/dev/ttyS0";
  ttys[2].uartType = 4;
  ttys[3].devNode = "/dev/ttyACM0";  // no database: the USB device's own strings
  ttys[3].usbManufacturer = "Acme";
  ttys[3].usbProduct = "Modem 56k";
  ttys[3].usbSerial = "77";
  ttys[4].devNode = "/dev/ttyS2";  // no type attribute
  ttys[5].devNode = "/dev/tty5";
  const auto devices = SerialDevicesFrom(ttys);
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].path, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00-port0");
  EXPECT_EQ(devices[0].node, "/dev/ttyUSB0");
  EXPECT_EQ(DeviceTitle(devices[0]), "Future Technology Devices International FT232R USB UART");
  EXPECT_EQ(devices[0].serial, "A5");
  EXPECT_EQ(devices[1].path, "/dev/ttyACM0");
  EXPECT_EQ(DeviceTitle(devices[1]), "Acme Modem 56k");
  EXPECT_EQ(devices[1].serial, "77");
  EXPECT_EQ(devices[2].path, "/dev/ttyS0");
  EXPECT_EQ(devices[2].kind, SerialKind::BuiltIn);
  // A device is named by its path or its node, or the file name of either.
  const std::pair<const char*, const SerialDevice*> names[] = {
      {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00-port0", &devices[0]},
      {"usb-FTDI_FT232R_USB_UART_A5-if00-port0", &devices[0]},
      {"/dev/ttyUSB0", &devices[0]},
      {"ttyUSB0", &devices[0]},
      {"ttyACM0", &devices[1]},
      {"ttyS1", nullptr}};
  // FindSerialDevice gives nullptr for ttyS1 because SerialDevicesFrom already dropped that
  // record.
  for (const auto& [name, device] : names)
    EXPECT_EQ(FindSerialDevice(devices, name), device) << name;
}

// With no COM<n> link in the folder, COM<n> falls back to the ttyS prefix with n-1, so COM1 is
// ttyS0 and COM2 is ttyS1. A link wins when present and is reported with its target, and a
// dangling link is marked as not existing. ResolveCom(5) leaves openPath empty, unlike COM2, whose
// ttyS1 is merely missing.
TEST(ComNaming, LinkDanglingLinkTtySAndNone) {
  test::ScratchDir dir;
  // Both the link folder and the ttyS prefix point into the scratch directory, so no real device
  // nodes are consulted.
  const ComNaming naming{dir.path().string(), dir.file("ttyS")};
  // A plain file is enough: only its existence is checked here.
  std::ofstream(dir.file("ttyS0")).put('x');
  std::filesystem::create_symlink("/dev/null", dir.file("COM3"));
  // COM4 points at a path that is never created, which makes it a dangling link.
  std::filesystem::create_symlink(dir.file("gone"), dir.file("COM4"));

  const ComTarget com1 = ResolveCom(1, naming);
  EXPECT_EQ(com1.source, ComSource::TtyS);
  EXPECT_TRUE(com1.exists);
  EXPECT_EQ(ComTargetText(1, com1), dir.file("ttyS0"));
  const ComTarget com2 = ResolveCom(2, naming);
  EXPECT_FALSE(com2.exists);
  EXPECT_EQ(ComTargetText(2, com2), "なし (" + dir.file("ttyS1") + " がありません)");
  const ComTarget com3 = ResolveCom(3, naming);
  EXPECT_EQ(com3.source, ComSource::Link);
  EXPECT_TRUE(com3.exists);
  EXPECT_EQ(ComTargetText(3, com3), "COM3 → /dev/null");
  const ComTarget com4 = ResolveCom(4, naming);
  EXPECT_EQ(com4.source, ComSource::Link);
  EXPECT_FALSE(com4.exists);
  EXPECT_EQ(ComTargetText(4, com4), "COM4 → " + dir.file("gone") + " (ありません)");
  EXPECT_EQ(ResolveCom(5, naming).openPath, "");

  // A dangling link is reported as missing, naming its target, through the numbered
  // message, and nothing else is opened in its place.
  InFolder in(dir.path());
  // LinkOwner looks for COM1 relative to the working directory, which InFolder has made the
  // scratch folder. The link points nowhere.
  std::filesystem::create_symlink(dir.file("gone"), "COM1");
  // The dialogs object collects each message and its detail line, so the test can read them back
  // instead of anything being shown.
  ConsoleDialogs dialogs(nullptr);
  BlockingBurstWaiter waiter;
  LinkOwner owner(dialogs, waiter);
  // ConnectTa returns 0 when the port cannot be opened.
  EXPECT_EQ(owner.ConnectTa(), 0);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0], ErrorMessageText(err::kPortOpen));
  EXPECT_THAT(dialogs.details()[0],
              HasSubstr("COM1 → " + dir.file("gone") + ": ﾃﾞﾊﾞｲｽがありません"));
}

// MakeComLink reports Made for a new link and Replaced when an existing link is repointed. It
// refuses with NotALink when COM<n> is a regular file, and leaves that file's contents intact. It
// reports Failed for COM5.
TEST(ComLink, MadeReplacedButNeverOverAFile) {
  test::ScratchDir dir;
  const std::string folder = dir.path().string();
  EXPECT_EQ(MakeComLink(1, "/dev/null", folder).result, LinkResult::Made);
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("COM1")).string(), "/dev/null");
  EXPECT_EQ(MakeComLink(1, "/dev/zero", folder).result, LinkResult::Replaced);
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("COM1")).string(), "/dev/zero");
  std::ofstream(dir.file("COM2")) << "mine";
  EXPECT_EQ(MakeComLink(2, "/dev/null", folder).result, LinkResult::NotALink);
  std::ifstream kept(dir.file("COM2"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
  EXPECT_EQ(MakeComLink(5, "/dev/null", folder).result, LinkResult::Failed);
  // A relative device is linked by its full path, so the link works from anywhere.
  InFolder in(dir.path());
  // Without a folder argument the link goes into the working directory, and the relative target
  // "COM1" is stored as its absolute path.
  EXPECT_EQ(MakeComLink(3, "COM1").result, LinkResult::Made);
  EXPECT_EQ(std::filesystem::read_symlink("COM3").string(), dir.file("COM1"));
}

// Detail opens path at 9600 baud and turns the recorded OpenFailure into the text that names the
// path and the reason.
std::string Detail(const std::string& path) {
  ComPortInfo port;
  port.baudRate = 9600;
  OpenFailure failure;
  OpenComDevice(port, path, &failure);
  return OpenFailureDetail(failure);
}

// The detail line as the user nobody sees it (a second user: we run as root).
std::string DetailAsNobody(const std::string& path) {
  // The child gives up supplementary groups, then the group, then the user. The user must go last,
  // because after setuid the process can no longer change its group. _exit skips the parent's exit
  // handlers and test teardown in the forked copy. Exit code 2 signals that privileges could not
  // be dropped.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::string line = Detail(path);
    [[maybe_unused]] auto w = ::write(pipeFds[1], line.data(), line.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string line;
  char buf[512];
  // Reading loops until end of file, because the line may arrive in more than one read. End of
  // file comes only after the child exits, since the parent closed its own write end first.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
    line.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // If the child did not exit with code 0, the caller gets a fixed string that cannot equal any
  // expected detail.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? line : "no line from nobody";
}

// This is the process name the busy message shows next to the PID of the program holding the port.
std::string OwnName() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// A missing path gets the "no device" text with the system error string. A regular file gets the
// "not a serial device" text with no error string. A pseudo-terminal already held by this process
// gets the "in use" text with this PID and process name.
TEST(OpenFailureDetail, EachCauseNamesThePathAndWhy) {
  test::ScratchDir dir;
  EXPECT_EQ(Detail(dir.file("none")),
            dir.file("none") + ": ﾃﾞﾊﾞｲｽがありません (No such file or directory)");
  std::ofstream(dir.file("plain")) << "x";
  EXPECT_EQ(Detail(dir.file("plain")), dir.file("plain") + ": ｼﾘｱﾙﾃﾞﾊﾞｲｽではありません");

  int master, slave;
  char name[128];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  // UniqueFd closes both ends of the pseudo-terminal when the test ends, including on a skip.
  UniqueFd m(master), s(slave);
  {
    ComPortInfo holder;
    holder.baudRate = 9600;
    // Keeping holder open makes the second open inside Detail find the device busy.
    ASSERT_EQ(OpenComDevice(holder, name), OpenError::None);
    EXPECT_EQ(Detail(name), std::string(name) + ": 他のﾌﾟﾛｸﾞﾗﾑが使用中です (PID " +
                                std::to_string(::getpid()) + " " + OwnName() + ")");
    CloseComDevice(holder);
  }

  // Checking permission denial needs a second user, and changing the node's owner needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "permission denied needs a second user: run as root";
  // A node like a USB adapter's: root's, of a group that nobody is not in.
  const group* dialout = ::getgrnam("dialout");
  // When no dialout group exists, a fixed gid is used, and the advice text then names the group by
  // its number.
  const gid_t gid = dialout ? dialout->gr_gid : 20;
  const std::string groupName = dialout ? "dialout" : std::to_string(gid);
  ASSERT_EQ(::chown(name, 0, gid), 0);
  // Joining the group is offered only when the group may both read and write the node.
  const std::string denied = std::string(name) + ": ｱｸｾｽ権がありません (Permission denied)。";
  const std::string join = "ﾕｰｻﾞｰを " + groupName + " ｸﾞﾙｰﾌﾟに加えて (sudo usermod -aG " +
                           groupName + " $USER) ﾛｸﾞｲﾝし直してください";
  const std::string noUse = "ｸﾞﾙｰﾌﾟ " + groupName + " にも読み書きの権利がありません";
  // Only 0660 gives the group both read and write, so only that mode gets the advice to join the
  // group. Read-only 0640, write-only 0620 and 0600 all get the "group has no rights" text.
  const std::pair<mode_t, std::string> modes[] = {
      {0660, join}, {0640, noUse}, {0620, noUse}, {0600, noUse}};
  for (const auto& [mode, advice] : modes) {
    ASSERT_EQ(::chmod(name, mode), 0);
    // std::oct prints the mode in octal in the failure message, matching how the modes are written
    // above.
    EXPECT_EQ(DetailAsNobody(name), denied + advice) << std::oct << mode;
  }
}

}  // namespace
}  // namespace m2
