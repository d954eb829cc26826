// Connection start in each result-code mode the TA may be in, checked on the commands the
// simulator received at connect and at disconnect.
#include <gtest/gtest.h>

#include "support/ta_bench.h"

namespace m2 {
namespace {

using test::TaBench;
using Lines = std::vector<std::string>;

struct ModeCase {
  const char* name;
  std::vector<std::string> simArgs;
  Lines atConnect;
  std::vector<int> messagesAtConnect;
  Lines atLeave;
  std::vector<int> messagesAtLeave;
};

std::vector<std::string> Texts(const std::vector<int>& codes) {
  std::vector<std::string> out;
  for (int c : codes) out.push_back(TaBench::Text(c));
  return out;
}

// Each case connects, disconnects and connects again on one simulator. The second connection must
// send the same commands as the first, and that holds only if the leave commands put the TA back
// into the modes it started in.
TEST(Identify, EachStartModeIsSwitchedOnAndGivenBack) {
  const ModeCase cases[] = {
      {"verbal with codes", {}, {"ATI0", "ATI4", "ATI3"}, {}, {}, {}},
      {"quiet verbal", {"--quiet"}, {"ATI0", "ATQ0", "ATI4", "ATI3"}, {7}, {"ATQ1"}, {8}},
      {"numeric", {"--numeric"}, {"ATI0", "ATV1", "ATI4", "ATI3"}, {}, {"ATV0"}, {}},
      {"quiet numeric", {"--quiet", "--numeric"}, {"ATI0", "ATQ0", "ATV1", "ATI4", "ATI3"}, {7},
       {"ATV0", "ATQ1"}, {8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TaBench b(c.simArgs);
    ASSERT_EQ(b.owner.ConnectTa(), 1);
    EXPECT_EQ(b.owner.connected(), 1);
    // commandsSince(0) covers the whole log, because each case starts its own simulator.
    EXPECT_EQ(b.commandsSince(0), c.atConnect);
    EXPECT_EQ(b.dialogs.messages(), Texts(c.messagesAtConnect));
    EXPECT_EQ(b.owner.taMakerText(), "ORVANTE M-2KLX QRB Corporation");
    EXPECT_EQ(b.owner.taVersionText(), "M-2KLX Ver 1.20 1999/04/01");
    EXPECT_EQ(b.owner.lastErrorCode(), 0);  // messages 7 and 8 leave it alone

    // Marking the log length and clearing the dialogs first means only what DisconnectTa sends and
    // shows is compared below.
    const std::size_t mark = b.sim.commandLog().size();
    b.dialogs.clear();
    b.owner.DisconnectTa();
    EXPECT_EQ(b.owner.connected(), 0);
    EXPECT_EQ(b.commandsSince(mark), c.atLeave);
    EXPECT_EQ(b.dialogs.messages(), Texts(c.messagesAtLeave));
    // These are expected to be 1 in every case, including the cases that started quiet or numeric.
    EXPECT_EQ(b.owner.taResultModes().resultCodesWereOn, 1);
    EXPECT_EQ(b.owner.taResultModes().verboseWasOn, 1);

    // The TA is back in its own modes: a second connection finds the same ones.
    const std::size_t again = b.sim.commandLog().size();
    // The second connection is checked only for its commands; its messages are cleared but not
    // compared.
    b.dialogs.clear();
    ASSERT_EQ(b.owner.ConnectTa(), 1);
    EXPECT_EQ(b.commandsSince(again), c.atConnect);
    b.owner.DisconnectTa();
  }
}

// The maker check fails after ATI4, when ATQ0 has already switched quiet mode off. Even so, no
// ATQ1 follows: the log ends at ATI4 and the port is left unprepared.
TEST(Identify, OtherMakerFailsWithMessage6AndRestoresNothing) {
  TaBench b({"--quiet", "--maker", "ACME TA-1000 Corporation"});
  EXPECT_EQ(b.owner.ConnectTa(), 0);
  EXPECT_EQ(b.owner.connected(), 0);
  EXPECT_EQ(b.owner.lastErrorCode(), 6);
  EXPECT_EQ(b.commandsSince(0), (Lines{"ATI0", "ATQ0", "ATI4"}));
  EXPECT_FALSE(b.owner.link().isPrepared());
}

// With another model the failure comes right after ATI0, before any mode has been changed.
TEST(Identify, OtherModelFailsWithMessage5) {
  TaBench b({"--model", "TA-1000"});
  EXPECT_EQ(b.owner.ConnectTa(), 0);
  EXPECT_EQ(b.owner.lastErrorCode(), 5);
  EXPECT_EQ(b.commandsSince(0), (Lines{"ATI0"}));
}

// setStartupAnswer(0) answers no to the startup question. ConnectTa returns 0 and writes that
// answer into slot.
TEST(Identify, SilentTaAsksTheStartupQuestionAndNoKeepsRunningUnconnected) {
  TaBench b({"--silent-after", "0"});
  b.dialogs.setStartupAnswer(0);
  int slot = -1;
  EXPECT_EQ(b.owner.ConnectTa({.displayMode = kDisplayStartup, .resultSlot = &slot}), 0);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(b.owner.connected(), 0);
  EXPECT_EQ(b.dialogs.startupQuestions(), Texts({4}));
  EXPECT_TRUE(b.dialogs.messages().empty());

  // The next exchange connects again, now reporting in message boxes.
  EXPECT_EQ(b.owner.AtTransact("AT\r", 0, nullptr), kAtFailed);
  EXPECT_EQ(b.dialogs.messages(), Texts({4}));
  EXPECT_EQ(b.commandsSince(0), (Lines{"ATI0", "ATI0"}));
}

// Connecting while already connected first sends ATQ1 to give quiet mode back, then runs the whole
// identification again.
TEST(Identify, ReconnectingRestoresModesOnTheOldPortFirst) {
  TaBench b({"--quiet"});
  ASSERT_EQ(b.owner.ConnectTa(), 1);
  const std::size_t mark = b.sim.commandLog().size();
  ASSERT_EQ(b.owner.ConnectTa(), 1);
  EXPECT_EQ(b.commandsSince(mark), (Lines{"ATQ1", "ATI0", "ATQ0", "ATI4", "ATI3"}));
  b.owner.DisconnectTa();
}

// A device path that does not exist fails before any command is sent, with error code 2. The
// startup answer 1 still comes back through slot, and the port ends unprepared.
TEST(Identify, UnopenablePortReportsMessage2) {
  TaBench b({});
  b.owner.link().setDeviceOverride(b.sim.file("missing"));
  int slot = -1;
  b.dialogs.setStartupAnswer(1);
  EXPECT_EQ(b.owner.ConnectTa({.displayMode = kDisplayStartup, .resultSlot = &slot}), 0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(b.owner.lastErrorCode(), 2);
  EXPECT_FALSE(b.owner.link().isPrepared());
}

}  // namespace
}  // namespace m2
