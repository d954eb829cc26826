// The rules m2ctl set, import and diff take from the key table: ranges, CP932 bytes, the
// characters an address takes, the enabling rules, and the list bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/settings_diff.h"
#include "settings/settings_edit.h"

namespace m2 {
namespace {

// Collects problem texts in the order edit.problems() holds them.
std::vector<std::string> ProblemsOf(const SettingsEdit& edit) {
  std::vector<std::string> texts;
  for (const EditProblem& p : edit.problems()) texts.push_back(p.text());
  return texts;
}

// Assignments are applied in order to a copy of `base`, and Finish runs once after all of them.
// Because problems are read only after Finish, a rule that depends on another key also sees keys
// assigned later, as the TransferRings/TransferStart case shows.
std::vector<std::string> Set(const std::vector<std::pair<std::string, std::string>>& items,
                             SettingsData base = DefaultSettingsData()) {
  SettingsEdit edit(base);
  for (const auto& [key, value] : items) edit.Assign(key, value);
  edit.Finish();
  return ProblemsOf(edit);
}

// Every key's name must end in its rule's member name. A key counts as an integer exactly when its
// rule's kind is not Text.
TEST(SettingRules, EveryStoredValueHasTheRuleOfItsMember) {
  const auto& keys = SettingKeys();
  ASSERT_EQ(keys.size(), 104u + 128u);
  for (const SettingKey& key : keys) {
    ASSERT_NE(key.rule, nullptr) << key.name;
    EXPECT_TRUE(key.name.ends_with(key.rule->member)) << key.name;
    EXPECT_EQ(key.integer, key.rule->kind != SettingKind::Text) << key.name;
  }
  EXPECT_EQ(FindSettingKey("m_discTel1.m_aEntry[3].m_strName")->sheet, Sheet::Numbers);
}

// An empty `problem` means the value is taken; otherwise exactly one problem is expected, shaped
// "key=value: text". The 10 full-width characters in the name make 20 CP932 bytes, which is the
// limit. One more half-width character makes 21 and is refused. The emoji has no CP932 form at
// all.
TEST(SettingRules, EachAssignmentIsCheckedWithItsFieldsRule) {
  struct Row {
    const char* key;
    const char* value;
    const char* problem;  // empty: taken
  };
  const Row rows[] = {
      {"m_tel1.m_nDialDigitTimer", "59", ""},
      {"m_tel1.m_nDialDigitTimer", "60", "1 から 59 迄の整数を入力してください。"},
      {"m_tel1Flex.m_nHookDetectTime", "x", "整数を入力してください。"},
      {"m_tel1.m_nHlcType", "3", "0 から 2 迄の整数を入力してください。"},  // three items
      {"m_dataAt.m_nCodeSet", "4", ""},
      {"m_discData.m_aEntry[9].m_strName", "相手先名称相手先名称", ""},  // 20 bytes
      {"m_discData.m_aEntry[9].m_strName", "相手先名称相手先名称ｱ",
       "20 文字以内で入力してください。 (CP932: 21 bytes)"},
      {"m_discData.m_aEntry[9].m_strName", "\xF0\x9F\x98\x80",
       "保存できない文字が含まれています。"},
      {"m_tel2.m_strOwnAddress", "*#03-(1234)", ""},
      {"m_tel2.m_strOwnAddress", "03 1234", "takes only 0-9 * # - ( )"},
      {"m_dataGen.m_strOwnSubAddress", "１２", "takes only 0-9 * # - ( )"},
      {"m_tel1Flex.m_strTransferAddress", "0451112222/3", ""},
      {"m_tel1Flex.m_strTransferAddress", "1/2/3", "takes only 0-9 * # - ( ) and one /"},
      {"m_tel1Flex.m_nTransferRings", "9", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + "=" + row.value);
    const auto problems = Set({{row.key, row.value}});
    if (*row.problem == '\0')
      EXPECT_TRUE(problems.empty()) << problems.front();
    else
      EXPECT_EQ(problems, std::vector<std::string>{std::string(row.key) + "=" + row.value + ": " +
                                                   row.problem});
  }
}

// TransferRings is refused while TransferStart is 0. Three-party call with call waiting gives one
// problem, and adding m_nCallWaitingType = 1 clears it. A value already in the base is kept even
// outside the page's range: 12 rings are accepted because the read data holds 12. m_nFileMark is a
// known field that is not a setting; m_foo is not known at all.
TEST(SettingRules, ADisabledSettingIsNotChangedButAValueAlreadyThereIsKept) {
  EXPECT_EQ(Set({{"m_tel1Flex.m_nTransferRings", "5"}, {"m_tel1Flex.m_nTransferStart", "0"}}),
            std::vector<std::string>{"m_tel1Flex.m_nTransferRings=5: takes part only while "
                                     "m_tel1Flex.m_nTransferStart is 1 (回数呼出後に起動)"});
  EXPECT_EQ(Set({{"m_common.m_bCallWaiting", "1"}, {"m_common.m_bThreePartyCall", "1"}}).size(),
            1u);
  EXPECT_TRUE(Set({{"m_common.m_bCallWaiting", "1"},
                   {"m_common.m_nCallWaitingType", "1"},
                   {"m_common.m_bThreePartyCall", "1"}})
                  .empty());
  SettingsData read = DefaultSettingsData();
  read.m_tel1Flex.m_nTransferRings = 12;  // a TA can hold more rings than the page offers
  EXPECT_TRUE(Set({{"m_tel1Flex.m_nTransferRings", "12"}}, read).empty());
  EXPECT_EQ(Set({{"m_nFileMark", "1"}, {"m_foo", "1"}}),
            (std::vector<std::string>{"m_nFileMark: not a setting", "m_foo: unknown key"}));
}

// With entry 5 the only used one, the count becomes 6, one past it. Clearing that address marks
// the entry unused and drops the count to 0.
TEST(SettingRules, AListEntryIsKeptAsTheListPageKeepsIt) {
  SettingsEdit fill(DefaultSettingsData());
  fill.Assign("m_discTel2.m_aEntry[5].m_strAddress", "0312345678");
  const SettingsData filled = fill.Finish();
  EXPECT_EQ(filled.m_discTel2.m_aEntry[5].m_bUsed, 1);
  EXPECT_EQ(filled.m_discTel2.m_nCount, 6);

  SettingsEdit clear(filled);
  clear.Assign("m_discTel2.m_aEntry[5].m_strAddress", "");
  const SettingsData cleared = clear.Finish();
  EXPECT_EQ(cleared.m_discTel2.m_aEntry[5].m_bUsed, 0);
  EXPECT_EQ(cleared.m_discTel2.m_nCount, 0);
}

// Import reports type mismatches (a bool for an integer, a number for an object or a string) and
// unknown keys, with the entry index in the key. The order follows the document. Values that pass,
// such as m_nHlcType 1 and entry 0's address, add nothing. The address has 33 characters against a
// limit of 32.
TEST(SettingRules, ImportReportsEveryProblemWithItsKey) {
  SettingsEdit edit(DefaultSettingsData());
  edit.Import(nlohmann::ordered_json::parse(R"({
    "m_tel1": {"m_nHlcType": 1, "m_bGlobalIncoming": true, "m_bogus": 1},
    "m_tel2": 5,
    "m_discTel1": {"m_aEntry": [{"m_strAddress": "12"}, {"m_strSubAddress": 7}]},
    "m_dataGen": {"m_nAnswerRings": 0, "m_strOwnAddress": "012345678901234567890123456789012"}})"));
  edit.Finish();
  EXPECT_EQ(ProblemsOf(edit),
            (std::vector<std::string>{
                "m_tel1.m_bGlobalIncoming=true: an integer is expected",
                "m_tel1.m_bogus: unknown key", "m_tel2=5: an object is expected",
                "m_discTel1.m_aEntry[1].m_strSubAddress=7: a string is expected",
                "m_dataGen.m_nAnswerRings=0: 1 から 255 迄の整数を入力してください。",
                "m_dataGen.m_strOwnAddress=\"012345678901234567890123456789012\": 32 "
                "文字以内で入力してください。 (CP932: 33 bytes)"}));
}

// With {true, {}}, only what the TA holds is compared. The PC port speed is skipped, rings count
// for nothing while TransferStart is 0 on both sides, and the unused entry's "99" is compared as
// empty. A non-empty sheet set limits the comparison to those sheets, and neither Flex1 nor Data
// holds a differing field.
TEST(SettingsDiff, TheTaIsComparedOnlyInWhatItHolds) {
  SettingsData file = DefaultSettingsData(), ta = file;
  file.m_pcPort.m_nSpeed = 6;            // never on the TA
  file.m_tel1Flex.m_nTransferStart = 0;  // rings disabled: S80=0 either way
  file.m_tel1Flex.m_nTransferRings = 7;
  ta.m_tel1Flex.m_nTransferStart = 0;
  file.m_discData.m_aEntry[2].m_strAddress = "99";  // unused: written as empty
  ta.m_tel2.m_nDialDigitTimer = 30;
  ta.m_discData.m_aEntry[4] = {1, "", "0312345678", "5"};

  EXPECT_EQ(DiffSettings(file, ta, {true, {}}),
            (std::vector<std::string>{"m_tel2.m_nDialDigitTimer: 5 -> 30",
                                      "m_discData.m_aEntry[4].m_strAddress: \"\" -> \"0312345678\"",
                                      "m_discData.m_aEntry[4].m_strSubAddress: \"\" -> \"5\""}));
  EXPECT_EQ(DiffSettings(file, ta, {true, {Sheet::Flex1, Sheet::Data}}),
            std::vector<std::string>{});
  // Between two files every value counts.
  const auto files = DiffSettings(file, ta);
  EXPECT_EQ(files.size(), 7u);
  EXPECT_EQ(files[0], "m_tel1Flex.m_nTransferRings: 7 -> 2");
  EXPECT_EQ(files[2], "m_pcPort.m_nSpeed: 6 -> 2");
}

}  // namespace
}  // namespace m2
