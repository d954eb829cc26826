// m2ctl ports: the COM numbers with their devices, making the COM1 link that later commands
// open without --device, and the detail line of a port that does not exist.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/sim_process.h"
#include "update/child_process.h"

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
