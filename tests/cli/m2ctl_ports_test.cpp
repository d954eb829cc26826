// m2ctl ports: the COM numbers with their devices, making the COM1 link that later commands
// open without --device, the detail line of a port that does not exist, and the devices udev
// knows (a fake sysfs tree that umockdev's preload shows libudev).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <umockdev.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/sim_process.h"

namespace m2 {
namespace {

using test::BinPath;
using test::RunProgram;
using test::SimProcess;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

TEST(M2ctlPorts, LinkMadeByPortsIsWhatIdentifyOpens) {
  SimProcess sim({}, "sim-pty");  // no COM1 yet
  const std::string pty = fs::read_symlink(sim.linkPath()).string();
  const std::string m2ctl = BinPath("m2ctl");

  auto r = RunProgram({m2ctl, "ports", "link", "COM1", pty}, sim.dir());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "COM1 → " + pty + "\n");
  r = RunProgram({m2ctl, "identify"}, sim.dir());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("maker: ORVANTE M-2KLX QRB Corporation"));

  r = RunProgram({m2ctl, "ports", "--json"}, sim.dir());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  ASSERT_EQ(json["ports"].size(), 4u);
  EXPECT_EQ(json["ports"][0]["source"], "link");
  EXPECT_EQ(json["ports"][0]["device"], pty);
  EXPECT_TRUE(json["ports"][0]["exists"]);
  EXPECT_TRUE(json["devices"].is_array());

  // A file of the user's is never replaced.
  std::ofstream(sim.file("COM3")) << "notes";
  r = RunProgram({m2ctl, "ports", "link", "COM3", pty}, sim.dir());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::is_symlink(sim.file("COM3")));
}

TEST(M2ctlPorts, LinkTakesCom1ToCom4) {
  SimProcess sim({}, "sim-pty");
  const std::string pty = fs::read_symlink(sim.linkPath()).string();
  const std::pair<const char*, int> ports[] = {{"COM4", 0}, {"4", 0}, {"COM5", 2}, {"COM0", 2}};
  for (const auto& [port, exitCode] : ports) {
    fs::remove(sim.file("COM4"));
    const auto r = RunProgram({BinPath("m2ctl"), "ports", "link", port, pty}, sim.dir());
    EXPECT_EQ(r.exitCode, exitCode) << port << ": " << r.err;
    EXPECT_EQ(fs::is_symlink(sim.file("COM4")), exitCode == 0) << port;
  }
}

TEST(M2ctlPorts, MissingDeviceIsNamedAtOnce) {
  SimProcess sim;
  const std::string gone = sim.file("unplugged");
  fs::create_symlink(gone, sim.file("COM2"));
  std::ofstream(sim.file("fw.dlf")) << "firmware";
  const auto started = std::chrono::steady_clock::now();
  auto r = RunProgram({BinPath("m2ctl"), "--port", "2", "update", "fw.dlf"}, sim.dir(),
                      std::chrono::seconds(10));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_THAT(r.err, HasSubstr("ﾊﾟｿｺﾝ通信ﾎﾟｰﾄがｵｰﾌﾟﾝできません\nCOM2 → " + gone +
                               ": ﾃﾞﾊﾞｲｽがありません (No such file or directory)\n"));
  r = RunProgram({BinPath("m2ctl"), "--port", "2", "identify"}, sim.dir());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("COM2 → " + gone + ": ﾃﾞﾊﾞｲｽがありません"));
}

// An FTDI adapter as the kernel shows it: the USB device, its interface, the usb-serial port
// and its tty; udev has no database here, so maker, product and serial are the USB
// device's own attributes. And a built-in port with a UART behind it.
constexpr char kUdevTree[] = R"(P: /devices/pci0000:00/0000:00:14.0/usb1/1-2
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: manufacturer=FTDI
A: product=FT232R USB UART
A: serial=A50285BI

P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
A: interface=FT232R USB UART

P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0
E: SUBSYSTEM=usb-serial

P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0
N: ttyUSB0
E: DEVNAME=/dev/ttyUSB0
E: SUBSYSTEM=tty
A: dev=188:0

P: /devices/platform/serial8250/tty/ttyS0
N: ttyS0
E: DEVNAME=/dev/ttyS0
E: SUBSYSTEM=tty
A: dev=4:64
A: type=4
)";

TEST(M2ctlPorts, UdevsUsbAdapterIsShownAndLinkedByItsNodeName) {
  const std::unique_ptr<UMockdevTestbed, void (*)(gpointer)> testbed(umockdev_testbed_new(),
                                                                     g_object_unref);
  GError* error = nullptr;
  ASSERT_TRUE(umockdev_testbed_add_from_string(testbed.get(), kUdevTree, &error))
      << error->message;
  // m2ctl under the preload, on the testbed; a sanitizer runtime need not come first then.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::unique_ptr<gchar, void (*)(gpointer)> root(
      umockdev_testbed_get_root_dir(testbed.get()), g_free);
  const std::vector<std::string> m2ctl{
      "/usr/bin/env", "LD_PRELOAD=libumockdev-preload.so.0",
      "UMOCKDEV_DIR=" + std::string(root.get()),
      "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0",
      BinPath("m2ctl")};
  test::ScratchDir dir;
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), m2ctl.begin(), m2ctl.end());
    return RunProgram(args, dir.path());
  };
  auto r = run({"ports", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto devices = nlohmann::json::parse(r.out)["devices"];
  ASSERT_EQ(devices.size(), 2u) << r.out;
  EXPECT_EQ(devices[0]["node"], "/dev/ttyUSB0");
  EXPECT_EQ(devices[0]["maker"], "FTDI");
  EXPECT_EQ(devices[0]["product"], "FT232R USB UART");
  EXPECT_EQ(devices[0]["serial"], "A50285BI");
  EXPECT_EQ(devices[1]["path"], "/dev/ttyS0");
  EXPECT_EQ(devices[1]["kind"], "built-in");

  r = run({"ports", "link", "COM4", "ttyUSB0"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::error_code missing;
  EXPECT_EQ(fs::read_symlink(dir.file("COM4"), missing), "/dev/ttyUSB0");
}

// A program holding the port without any lock (as minicom does) is found and named, not the
// simulator, which holds the pty's master side and its slave: it is the other end.
TEST(M2ctlPorts, HolderWithoutALockIsRefusedAndNamed) {
  SimProcess sim;
  const std::string pty = fs::read_symlink(sim.linkPath()).string();
  test::ChildProcess holder({"sh", "-c", "exec 3<>\"$0\"; echo \"holder $$.\" >&2; exec sleep 60", pty},
                            sim.dir());
  ASSERT_TRUE(holder.waitForText("."));
  const std::string pid = holder.err().substr(7, holder.err().find('.') - 7);
  const auto r = RunProgram({BinPath("m2ctl"), "identify"}, sim.dir());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("ﾊﾟｿｺﾝ通信ﾎﾟｰﾄがｵｰﾌﾟﾝできません\nCOM1 → " + pty +
                               ": 他のﾌﾟﾛｸﾞﾗﾑが使用中です (PID " + pid + " "));
}

// Under a Japanese locale the system's reasons come in Japanese, as in the windows; what
// scripts read (JSON, numbers) stays as it is.
TEST(M2ctlPorts, SystemReasonsInTheUsersLanguage) {
  test::ScratchDir locales;  // LOCPATH: the locale need not be installed
  ASSERT_EQ(std::system(("localedef -i ja_JP -f UTF-8 " + locales.file("ja_JP.UTF-8")).c_str()), 0)
      << "needs the locales package";
  ::setenv("LOCPATH", locales.path().c_str(), 1);

  SimProcess sim({"--total-charge", "1=1234567"});
  const auto run = [&sim](const char* locale, std::vector<std::string> args) {
    ::setenv("LC_ALL", locale, 1);
    args.insert(args.begin(), BinPath("m2ctl"));
    const auto r = RunProgram(args, sim.dir());
    ::unsetenv("LC_ALL");
    return r;
  };
  // ENOENT in glibc's Japanese (libc-l10n).
  EXPECT_THAT(run("ja_JP.UTF-8", {"--device", sim.file("unplugged"), "identify"}).err,
              HasSubstr(": ﾃﾞﾊﾞｲｽがありません (そのようなファイルやディレクトリはありません)"));
  ASSERT_EQ(run("C", {"read"}).exitCode, 0);
  for (const std::vector<std::string> args : {std::vector<std::string>{"show", "--json"}, {"charges"}}) {
    const std::string inC = run("C", args).out;
    EXPECT_FALSE(inC.empty());
    EXPECT_EQ(run("ja_JP.UTF-8", args).out, inC);
  }
  ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace m2
