// m2ctl diff, set, import and write --verify as a technician runs them, against m2sim.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim_bench.h"
#include "support/run_program.h"

namespace m2 {
namespace {

using test::ProgramResult;
using test::SimBench;

// Each test runs the m2ctl program in its own scratch folder with a 400 ms silence time. Commands
// are attached to a simulator only when a bench is passed.
class CliConfig : public ::testing::Test {
 protected:
  // Without a bench, no --device is given, so commands such as set and import work on the settings
  // file alone.
  ProgramResult Ctl(const std::vector<std::string>& args, const SimBench* ta = nullptr) {
    std::vector<std::string> argv{test::BinPath("m2ctl"), "--silence-ms", "400"};
    if (ta) argv.insert(argv.end(), {"--device", ta->sim.linkPath()});
    argv.insert(argv.end(), args.begin(), args.end());
    // The scratch folder is the working directory, so the default M2SetupV100.dat and any relative
    // file names land there.
    return test::RunProgram(argv, dir.path().string());
  }
  // The file is read in binary mode, so comparisons are exact to the byte.
  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  test::ScratchDir dir;
};

// After read, diff finds nothing and exits 0 with empty output. A change made on the TA through at
// shows up as "file value -> TA value" with exit 1. diff does not end with a store command.
TEST_F(CliConfig, DiffShowsExactlyTheSettingChangedBehindTheFilesBack) {
  SimBench ta(nlohmann::json{{"$Z1", "0312345678/12"}, {"$X3", "0120999888"}});
  ASSERT_EQ(Ctl({"read"}, &ta).exitCode, 0);
  const ProgramResult same = Ctl({"diff"}, &ta);
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "");
  ASSERT_EQ(Ctl({"at", "AT@C1=30"}, &ta).exitCode, 0);
  const ProgramResult changed = Ctl({"diff"}, &ta);
  EXPECT_EQ(changed.exitCode, 1) << changed.err;
  EXPECT_EQ(changed.out, "m_tel1.m_nDialDigitTimer: 5 -> 30\n");
  EXPECT_NE(ta.sim.commandLog().back(), "AT&W0");
}

// The simulator ignores "@C1=", so TEL1 keeps 5. The verification then reports that setting as
// "sent -> read back", exits 1 and never sends AT&W0. TEL2's accepted change is not listed.
TEST_F(CliConfig, WriteVerifyReportsASettingTheTaDidNotTakeAndSendsNoAtW0) {
  ASSERT_EQ(Ctl({"set", "m_tel1.m_nDialDigitTimer=30", "m_tel2.m_nDialDigitTimer=31"}).exitCode, 0);
  SimBench ta(nlohmann::json::object(), {"--ignore-command", "@C1="});
  const ProgramResult r = Ctl({"write", "--verify", "analog"}, &ta);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "analog: written\nm_tel1.m_nDialDigitTimer: 30 -> 5\n");
  const auto log = ta.sim.commandLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "AT&W0"), 0);
  EXPECT_EQ(log.back(), "AT$W") << "the read-back was the last exchange";

  // Against a simulator that takes every setting, verification passes and the write ends with
  // AT&W0.
  SimBench good;
  const ProgramResult ok = Ctl({"write", "--verify", "analog"}, &good);
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(good.sim.commandLog().back(), "AT&W0");
}

// Verification still passes, exits 0 and stores with AT&W0 after these settings are changed.
TEST_F(CliConfig, WriteVerifyOfSettingsTheTaDoesNotShowAsStoredFindsNoDifference) {
  // Disabled controls keep values the TA is never told; an unused entry keeps stale text.
  ASSERT_EQ(Ctl({"set", "m_common.m_bThreePartyCall=1", "m_dataGen.m_nAnswerRings=7",
                 "m_discData.m_aEntry[2].m_strName=営業", "m_discData.m_aEntry[4].m_strAddress=5"})
                .exitCode,
            0);
  ASSERT_EQ(Ctl({"set", "m_common.m_bCallWaiting=1", "m_tel1Flex.m_nTransferStart=0",
                 "m_dataGen.m_nAutoAnswer=0", "m_dataAt.m_bResultCodes=0"})
                .exitCode,
            0);
  SimBench ta;
  const ProgramResult r = Ctl({"write", "--verify"}, &ta);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("verified\n"), std::string::npos);
  EXPECT_EQ(ta.sim.commandLog().back(), "AT&W0");
}

// One value out of range among three rejects the whole set. Exit code 1 and a message for that
// argument only, and the file is unchanged byte for byte. A set naming m_nHclType exits 2 and also
// leaves the file untouched.
TEST_F(CliConfig, SetRefusesOneBadValueAmongSeveralAndWritesNothing) {
  ASSERT_EQ(Ctl({"set", "m_tel1.m_strOwnAddress=0311112222"}).exitCode, 0);
  const std::string before = Bytes("M2SetupV100.dat");
  const ProgramResult r = Ctl({"set", "m_tel1.m_nHlcType=1", "m_tel1Flex.m_nHookAcceptTime=10",
                               "m_discTel1.m_aEntry[0].m_strName=本社"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "m_tel1Flex.m_nHookAcceptTime=10: 0 から 9 迄の整数を入力してください。\n");
  EXPECT_EQ(Bytes("M2SetupV100.dat"), before);
  EXPECT_EQ(Ctl({"set", "m_tel1.m_nHlcType=1", "m_tel1.m_nHclType=1"}).exitCode, 2);
  EXPECT_EQ(Bytes("M2SetupV100.dat"), before);
}

// show --json imported into a new file gives the same bytes, and diff against the JSON finds
// nothing. A later speed change in the copy is the only difference diff reports.
TEST_F(CliConfig, ImportOfShowJsonGivesBackTheSameFile) {
  SimBench ta(nlohmann::json{{"$Z0", "0312345678/12"}, {"S80", 5}, {"@B", 8}, {"&Z4", "*#1"}});
  ASSERT_EQ(Ctl({"read"}, &ta).exitCode, 0);
  ASSERT_EQ(Ctl({"set", "m_shortDialData.m_aEntry[4].m_strName=ｵﾙﾊﾞﾝﾃ本社"}).exitCode, 0);
  const ProgramResult show = Ctl({"show", "--json"});
  Write("standard.json", show.out);
  const std::string original = Bytes("M2SetupV100.dat");
  const ProgramResult copy = Ctl({"--settings", "copy.dat", "import", "standard.json"});
  ASSERT_EQ(copy.exitCode, 0) << copy.err;
  EXPECT_EQ(Bytes("copy.dat"), original);
  EXPECT_EQ(Ctl({"diff", "standard.json"}).exitCode, 0);
  ASSERT_EQ(Ctl({"--settings", "copy.dat", "set", "m_pcPort.m_nSpeed=6"}).exitCode, 0);
  const ProgramResult files = Ctl({"diff", "copy.dat"});
  EXPECT_EQ(files.exitCode, 1);
  EXPECT_EQ(files.out, "m_pcPort.m_nSpeed: 2 -> 6\n");

  // A damaged file is replaced only when forced, and then kept as .bad.
  Write("M2SetupV100.dat", "damaged");
  EXPECT_EQ(Ctl({"import", "standard.json"}).exitCode, 1);
  EXPECT_EQ(Ctl({"diff", "standard.json"}).exitCode, 2);
  EXPECT_EQ(Ctl({"import", "--force", "standard.json"}).exitCode, 0);
  EXPECT_EQ(Bytes("M2SetupV100.dat.bad"), "damaged");
  EXPECT_EQ(Bytes("M2SetupV100.dat"), original);
}

// The TA stops answering after five commands. diff then exits 2 with the timeout message on stderr
// and prints nothing on stdout.
TEST_F(CliConfig, ATaFallingSilentDuringTheReadOfDiffEndsWithTheTimeOut) {
  ASSERT_EQ(Ctl({"set", "m_tel1.m_nDialDigitTimer=30"}).exitCode, 0);
  SimBench ta(nlohmann::json::object(), {"--silent-after", "5"});
  const ProgramResult r = Ctl({"diff"}, &ta);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("ﾊﾟｿｺﾝ通信ﾎﾟｰﾄの受信待ちﾀｲﾏがﾀｲﾑｱｳﾄしました"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace m2
