// Status queries against the simulator.
#include <gtest/gtest.h>

#include "serial/status_queries.h"
#include "support/ta_bench.h"

namespace m2 {
namespace {

using test::TaBench;

// ConnectTa returns 1 when the link to the simulated TA is up.
void Connect(TaBench& b) { ASSERT_EQ(b.owner.ConnectTa(), 1); }

// Each --cause sets the cause byte in hex for one port: port 0 fills kSlotDte, port 1 kSlotTel1
// and port 2 kSlotTel2. FF gives an empty text, while 10h becomes 16 and 22h becomes 34.
TEST(StatusQueries, CauseTextsPerPort) {
  TaBench b({"--cause", "0=FF", "--cause", "1=10", "--cause", "2=22"});
  Connect(b);
  AtSession s;
  CauseTexts causes;
  ASSERT_EQ(QueryCallStatus(b.owner, s, 1, 0, causes), 1);
  EXPECT_EQ(causes.text[kSlotDte], "");
  EXPECT_EQ(causes.text[kSlotTel1], "正常切断 (016)");
  EXPECT_EQ(causes.text[kSlotTel2], "使用できるﾁｬﾈﾙなし(Bch) (034)");
}

// 7Fh is 127 and 04h is 4, and both get class-wide texts. Lower-case "1f" is read as 31.
TEST(StatusQueries, UnknownAndLowerCaseCauses) {
  TaBench b({"--cause", "0=7F", "--cause", "1=04", "--cause", "2=1f"});
  Connect(b);
  AtSession s;
  CauseTexts causes;
  ASSERT_EQ(QueryCallStatus(b.owner, s, 1, 0, causes), 1);
  EXPECT_EQ(causes.text[kSlotDte], "その他のｲﾝﾀﾜｰｷﾝｸﾞｸﾗｽ (127)");
  EXPECT_EQ(causes.text[kSlotTel1], "その他のｴﾗｰ (004)");
  EXPECT_EQ(causes.text[kSlotTel2], "その他の正常ｸﾗｽ (031)");  // lower case read as hex
}

// "1G" is not a hex byte, so QueryCallStatus stops with 0 and the owner records error 9.
TEST(StatusQueries, MalformedCauseFailsWithError9) {
  TaBench b({"--cause", "1=1G"});
  Connect(b);
  AtSession s;
  CauseTexts causes;
  EXPECT_EQ(QueryCallStatus(b.owner, s, 1, 0, causes), 0);
  EXPECT_EQ(b.owner.lastErrorCode(), 9);
  EXPECT_EQ(causes.text[kSlotDte], "");  // item 0 (FF) was parsed before the failure
}

// S112 bit 0 is layer-1 sync, and bit 1 or bit 2 is the layer-2 link. So 2 gives link only, 5
// (bits 0 and 2) gives both, and 1 gives sync only. S115 = 63 sets all six signal flags. S115 = 20
// (bits 2 and 4) sets only dr and cd.
TEST(StatusQueries, LineAndSignalFlags) {
  TaBench b({"--s112", "2", "--s115", "63"});
  Connect(b);
  LineState line;
  ASSERT_EQ(QueryLineStatus(b.owner, line), 1);
  EXPECT_FALSE(line.layer1Sync);
  EXPECT_TRUE(line.layer2Link);
  TaBench bit2({"--s112", "5"});  // either of bits 1 and 2 is the layer-2 link
  Connect(bit2);
  ASSERT_EQ(QueryLineStatus(bit2.owner, line), 1);
  EXPECT_TRUE(line.layer1Sync);
  EXPECT_TRUE(line.layer2Link);
  SignalState sig;
  ASSERT_EQ(QuerySignalStatus(b.owner, sig), 1);
  EXPECT_TRUE(sig.er && sig.rs && sig.dr && sig.cs && sig.cd && sig.ci);

  TaBench other({"--s112", "1", "--s115", "20"});
  Connect(other);
  ASSERT_EQ(QueryLineStatus(other.owner, line), 1);
  EXPECT_TRUE(line.layer1Sync);
  EXPECT_FALSE(line.layer2Link);
  ASSERT_EQ(QuerySignalStatus(other.owner, sig), 1);
  EXPECT_FALSE(sig.er || sig.rs || sig.cs || sig.ci);
  EXPECT_TRUE(sig.dr && sig.cd);
}

// yen is indexed by slot, so the ports 1, 2 and 0 land as {TEL1, TEL2, DTE}. Arguments (1, 0) ask
// for every port, while (0, 2) name port 2 alone. A slot not asked for holds -1.
TEST(StatusQueries, ChargesAndClearingOnePort) {
  TaBench b({"--last-charge", "1=30", "--total-charge", "0=120", "--total-charge", "1=450",
             "--total-charge", "2=80"});
  Connect(b);
  ChargeCounts last, total;
  ASSERT_EQ(QueryLastCharges(b.owner, 1, 0, last), 1);
  EXPECT_EQ(last.yen[kSlotTel1], 30);
  ASSERT_EQ(QueryTotalCharges(b.owner, 1, 0, total), 1);
  EXPECT_EQ(total.yen, (std::array<std::int64_t, 3>{450, 80, 120}));

  // The command log is marked so that only the commands sent by the clear and the query are
  // compared.
  const std::size_t mark = b.sim.commandLog().size();
  // Clearing port 2 sends AT$D2, and the following query sends AT$B2. After the clear, the full
  // query shows TEL2 at 0, while TEL1 and DTE keep their totals.
  ASSERT_EQ(ClearTotalCharges(b.owner, 0, 2), 1);
  ASSERT_EQ(QueryTotalCharges(b.owner, 0, 2, total), 1);
  EXPECT_EQ(b.commandsSince(mark), (std::vector<std::string>{"AT$D2", "AT$B2"}));
  EXPECT_EQ(total.yen, (std::array<std::int64_t, 3>{-1, 0, -1}));  // only TEL2 asked for
  ASSERT_EQ(QueryTotalCharges(b.owner, 1, 0, total), 1);
  EXPECT_EQ(total.yen, (std::array<std::int64_t, 3>{450, 0, 120}));
}

// 2^31, 2^32 and the largest int64 all survive, so the totals are parsed into 64 bits without
// truncation.
TEST(StatusQueries, ChargesBeyond32BitsAreKeptWhole) {
  TaBench b({"--total-charge", "0=2147483648", "--total-charge", "1=4294967296",
             "--total-charge", "2=9223372036854775807"});
  Connect(b);
  ChargeCounts total;
  ASSERT_EQ(QueryTotalCharges(b.owner, 1, 0, total), 1);
  EXPECT_EQ(total.yen,
            (std::array<std::int64_t, 3>{4294967296, 9223372036854775807, 2147483648}));
}

// With port 2's line omitted, the query fails with error 9. Ports 1 and 0 were read first and keep
// their values, and TEL2 stays at -1.
TEST(StatusQueries, MissingItemLineFailsWithError9KeepingEarlierItems) {
  TaBench b({"--omit-item", "2", "--total-charge", "0=120", "--total-charge", "1=450"});
  Connect(b);
  ChargeCounts total;
  EXPECT_EQ(QueryTotalCharges(b.owner, 1, 0, total), 0);
  EXPECT_EQ(b.owner.lastErrorCode(), 9);
  EXPECT_EQ(total.yen, (std::array<std::int64_t, 3>{450, -1, 120}));
}

// The out-of-range item 7 is still sent as AT$A7, and the failure comes only from the reply.
TEST(StatusQueries, NumberedQueryWithBadItemFailsAfterSending) {
  TaBench b({});
  Connect(b);
  ChargeCounts counts;
  const std::size_t mark = b.sim.commandLog().size();
  EXPECT_EQ(QueryLastCharges(b.owner, 0, 7, counts), 0);
  EXPECT_EQ(b.commandsSince(mark), (std::vector<std::string>{"AT$A7"}));
}

}  // namespace
}  // namespace m2
