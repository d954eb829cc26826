/*
 * Builds the key table that names and rules every stored value of a settings record, and judges
 * values against a key's rule. SettingKeys walks a default record with VisitSettings and, for each
 * path, looks up the group's row in kGroups and the member's rule in that group's table; the
 * result is built once and cached. ValueSlots walks a live record the same way, so slot i always
 * belongs to SettingKeys()[i]. RangeOf, SettingTakesPart, EnablingText and TextCharacterRule then
 * read a key's rule, its range, enabling and character set, without touching the file layout.
 */
#include "settings/setting_keys.h"

#include <algorithm>
#include <array>
#include <limits>

#include "settings/choice_items.h"
#include "settings/enabling_rules.h"
#include "settings/field_limits.h"
#include "settings/settings_layout.h"
#include "settings/settings_record.h"
#include "settings/typed_chars.h"

namespace m2 {
namespace {

using K = SettingKind;

// A check box rule: Field::Count means no limit field and the item list is empty; RangeOf gives it
// 0..1.
constexpr SettingRule Flag(std::string_view member, std::string_view label,
                           Enabling enabling = Enabling::Always) {
  return {member, label, K::Flag, Field::Count, {}, enabling};
}
// The rule's span views the given array, so that array must outlive the rule; every table here
// passes a namespace-scope items:: array.
template <std::size_t N>
constexpr SettingRule Choice(std::string_view member, std::string_view label,
                             const std::array<std::string_view, N>& list,
                             Enabling enabling = Enabling::Always) {
  return {member, label, K::Choice, Field::Count, list, enabling};
}
// The range of a Number rule is read from LimitOf(field) in RangeOf, not stored in the rule.
constexpr SettingRule Number(std::string_view member, std::string_view label, Field field,
                             Enabling enabling = Enabling::Always) {
  return {member, label, K::Number, field, {}, enabling};
}
// Takes no enabling argument, so every text setting takes part under any other settings.
constexpr SettingRule Text(std::string_view member, std::string_view label, Field field) {
  return {member, label, K::Text, field, {}, Enabling::Always};
}

// One table per group type; TEL2 uses the TEL1 rows but has no polarity slot in the file.
constexpr std::array kAnalogPortRules{
    Choice("m_nHlcType", "HLC種別", items::kHlcType),
    Text("m_strOwnAddress", "自己ｱﾄﾞﾚｽ", Field::Address),
    Text("m_strOwnSubAddress", "自己ｻﾌﾞｱﾄﾞﾚｽ", Field::SubAddress),
    Flag("m_bNotifyCallerNumber", "発信者番号を通知する"),
    Flag("m_bPolarityReversal", "切断信号を極性反転して通知する"),
    Flag("m_bGlobalIncoming", "ｸﾞﾛｰﾊﾞﾙ着信する"),
    Flag("m_bIncomingNoSubAddress", "ｻﾌﾞｱﾄﾞﾚｽなし着信する"),
    Flag("m_bDiscriminateIncoming", "識別着信する"),
    Flag("m_bHlcDiscriminate", "HLC判別着信する"),
    Number("m_nDialDigitTimer", "ﾀﾞｲﾔﾙ桁間ﾀｲﾏ (秒)", Field::DialDigitTimer),
    Choice("m_nTransmitPad", "送話PAD", items::kTransmitPad),
    Choice("m_nReceivePad", "受話PAD", items::kReceivePad),
};

// Shared by m_tel1Flex and m_tel2Flex; the TransferRings rule resolves to the key's own group
// through FlexOf, so each flex group is judged by its own m_nTransferStart.
constexpr std::array kFlexRules{
    Flag("m_bCwBusyIncoming", "CW時の話中着信する"),
    Number("m_nHookAcceptTime", "ﾌｯｷﾝｸﾞ 後に操作を受け入れる時間 (秒)", Field::HookAcceptTime),
    Number("m_nHookDetectTime", "ﾌｯｷﾝｸﾞ を判別する時間 (x 0.1秒)", Field::HookDetectTime),
    Text("m_strTransferAddress", "転送先ｱﾄﾞﾚｽ", Field::TransferAddress),
    Flag("m_bTransferTalk", "転送ﾄｰｷ"),
    Flag("m_bTransferSourceTalk", "転送元ﾄｰｷ"),
    Choice("m_nTransferStart", "起動ﾀｲﾐﾝｸﾞ", items::kTransferStart),
    Number("m_nTransferRings", "回 (beside 起動ﾀｲﾐﾝｸﾞ)", Field::TransferRings,
           Enabling::TransferRings),
};

// Both CallFunctions rows and the CallWaitingType row depend on m_bCallWaiting and
// m_nCallWaitingType of this same group, as EnablingText spells out.
constexpr std::array kCommonRules{
    Flag("m_bCallWaiting", "ｺｰﾙｳｪｲﾃｨﾝｸﾞ機能を使用する"),
    Choice("m_nCallWaitingType", "(beside ｺｰﾙｳｪｲﾃｨﾝｸﾞ機能を使用する)", items::kCallWaitingType,
           Enabling::CallWaitingType),
    Flag("m_bTransferDuringCall", "通信中転送機能を使用する", Enabling::CallFunctions),
    Flag("m_bThreePartyCall", "三者通話機能を使用する", Enabling::CallFunctions),
    Flag("m_bIncomingTransfer", "着信転送機能を使用する", Enabling::CallFunctions),
    Choice("m_nPriorityIncoming", "優先着信機能", items::kPriorityIncoming),
};

// Row order need not match the file: rules are found by member name, and the file stores
// m_bDiscriminateIncoming after m_bIncomingNoSubAddress while this table lists it before.
constexpr std::array kDataGenRules{
    Choice("m_nProtocol", "発信時のﾌﾟﾛﾄｺﾙ", items::kProtocol),
    Text("m_strOwnAddress", "自己ｱﾄﾞﾚｽ", Field::Address),
    Text("m_strOwnSubAddress", "自己ｻﾌﾞｱﾄﾞﾚｽ", Field::SubAddress),
    Flag("m_bNotifyCallerNumber", "発信者番号を通知する"),
    Flag("m_bDiscriminateIncoming", "識別着信する"),
    Flag("m_bGlobalIncoming", "ｸﾞﾛｰﾊﾞﾙ着信する"),
    Flag("m_bIncomingNoSubAddress", "ｻﾌﾞｱﾄﾞﾚｽなし着信する"),
    Flag("m_bHlcDiscriminate", "HLC判別着信する"),
    Flag("m_bCallbackIncoming", "ｺｰﾙﾊﾞｯｸ着信する"),
    Choice("m_nAutoAnswer", "自動応答", items::kAutoAnswer),
    Number("m_nAnswerRings", "回 (beside 自動応答)", Field::AnswerRings, Enabling::AnswerRings),
};

constexpr std::array kDataFlowRules{
    Choice("m_nFlowControl", "ﾌﾛｰ制御", items::kFlowControl),
    Choice("m_nErSignal", "ER信号", items::kErSignal),
    Choice("m_nCdSignal", "CD信号", items::kCdSignal),
    Choice("m_nDrSignal", "DR信号", items::kDrSignal),
};

constexpr std::array kDataAtRules{
    Flag("m_bEcho", "ｴｺｰﾊﾞｯｸする"),
    Flag("m_bResultCodes", "ﾘｻﾞﾙﾄｺｰﾄﾞを使用する"),
    Choice("m_nResultFormat", "ｺｰﾄﾞ形式", items::kResultFormat, Enabling::ResultFormat),
    Choice("m_nCodeSet", "ｺｰﾄﾞｾｯﾄ", items::kCodeSet),
};

// Keys of these rows sit on Sheet::PcPort, which MakeKey marks as not held by the TA.
constexpr std::array kPcPortRules{
    Choice("m_nSpeed", "速度", items::kSpeed),
    Choice("m_nComPort", "COMﾎﾟｰﾄ", items::kComPort),
    Choice("m_nDataFormat", "ﾃﾞｰﾀ ﾌｫｰﾏｯﾄ", items::kDataFormat),
};

// Shared by all four number lists. m_nCount and m_bUsed have no field or items; RangeOf gives the
// end index 0..kNumberListSize and the used mark 0..1.
constexpr std::array kListRules{
    SettingRule{"m_nCount", "(end index)", K::EndIndex},
    SettingRule{"m_bUsed", "(entry used)", K::EntryUsed},
    Text("m_strName", "相手先名称", Field::Name),
    Text("m_strAddress", "相手先ｱﾄﾞﾚｽ", Field::Address),
    Text("m_strSubAddress", "相手先ｻﾌﾞｱﾄﾞﾚｽ", Field::SubAddress),
};

// The rule of the single key whose path has an empty group.
constexpr SettingRule kFileMarkRule{"m_nFileMark", "(file mark, 1)", K::FileMark};

// Ties a group's member name in the layout walk to its enum value and its rule table.
struct GroupRules {
  std::string_view name;
  SettingsGroup group;
  std::span<const SettingRule> rules;
};

// Row i must carry the SettingsGroup whose value is i; the static_assert below checks this. TEL2
// reuses the analog rules, whose polarity row is simply never looked up because the TEL2 layout
// omits that slot.
constexpr std::array<GroupRules, kGroupCount> kGroups{{
    {"m_tel1", SettingsGroup::Tel1, kAnalogPortRules},
    {"m_tel1Flex", SettingsGroup::Tel1Flex, kFlexRules},
    {"m_tel2", SettingsGroup::Tel2, kAnalogPortRules},
    {"m_tel2Flex", SettingsGroup::Tel2Flex, kFlexRules},
    {"m_common", SettingsGroup::Common, kCommonRules},
    {"m_dataGen", SettingsGroup::DataGen, kDataGenRules},
    {"m_dataFlow", SettingsGroup::DataFlow, kDataFlowRules},
    {"m_dataAt", SettingsGroup::DataAt, kDataAtRules},
    {"m_pcPort", SettingsGroup::PcPort, kPcPortRules},
    {"m_discTel1", SettingsGroup::DiscTel1, kListRules},
    {"m_discTel2", SettingsGroup::DiscTel2, kListRules},
    {"m_shortDialData", SettingsGroup::ShortDialData, kListRules},
    {"m_discData", SettingsGroup::DiscData, kListRules},
}};

// Evaluated at compile time, so a missing or misordered row stops the build.
constexpr bool GroupsInFlagOrder() {
  for (std::size_t i = 0; i < kGroups.size(); ++i)
    if (static_cast<std::size_t>(kGroups[i].group) != i) return false;
  return true;
}
static_assert(GroupsInFlagOrder(), "one row per SettingsGroup, in flag order");

// Linear search by member name; null when the table has no such member.
const SettingRule* FindRule(std::span<const SettingRule> rules, std::string_view member) {
  const auto it = std::find_if(rules.begin(), rules.end(),
                               [member](const SettingRule& r) { return r.member == member; });
  return it == rules.end() ? nullptr : &*it;
}

// Each group name and member the layout walks has a row in kGroups and in that group's rule table,
// and the lookups below rely on it. Example: m_discTel1.m_aEntry[3].m_strName gets the list Text
// rule, sheet of DiscTel1 and heldByTa false, while m_strAddress of the same entry is held by the
// TA; m_pcPort.m_nSpeed is not held because of its sheet.
SettingKey MakeKey(const FieldPath& path, bool integer) {
  SettingKey key{path.dotted(), path.group, path.entry};
  key.integer = integer;
  if (path.group.empty()) {
    key.rule = &kFileMarkRule;
    return key;
  }
  const auto group = std::find_if(kGroups.begin(), kGroups.end(),
                                  [&](const GroupRules& g) { return g.name == path.group; });
  key.rule = FindRule(group->rules, path.member);
  key.groupId = group->group;
  key.sheet = SheetOf(group->group);
  const SettingKind kind = key.rule->kind;
  key.heldByTa = key.sheet != Sheet::PcPort && kind != SettingKind::EntryUsed &&
                 kind != SettingKind::EndIndex && path.member != "m_strName";
  return key;
}

// Only the path matters here: the value is ignored, and whether Int or Str was called decides the
// key's integer flag.
class KeyCollector {
 public:
  void Int(const FieldPath& path, const int&) { keys.push_back(MakeKey(path, true)); }
  void Str(const FieldPath& path, const std::string&) { keys.push_back(MakeKey(path, false)); }
  std::vector<SettingKey> keys;
};

// Each slot holds exactly one non-null pointer, into the visited record, so the slots stay valid
// only while that record lives in place.
class SlotCollector {
 public:
  void Int(const FieldPath&, int& v) { slots.push_back({&v, nullptr}); }
  void Str(const FieldPath&, std::string& v) { slots.push_back({nullptr, &v}); }
  std::vector<ValueSlot> slots;
};

// Any key outside Tel2Flex maps to m_tel1Flex; it is called only for TransferRings rules, which
// occur only in the two flex groups.
const FlexphoneSettings& FlexOf(const SettingsData& d, const SettingKey& key) {
  return key.groupId == SettingsGroup::Tel2Flex ? d.m_tel2Flex : d.m_tel1Flex;
}

// "<key> is <index> (<item text>)"
template <std::size_t N>
std::string ItemWords(const std::string& key, const std::array<std::string_view, N>& list,
                      int index) {
  // Example: key "m_dataGen.m_nAutoAnswer" and index 2 give "m_dataGen.m_nAutoAnswer is 2 ("
  // followed by item 2 of the list and ")". The index must lie inside the list.
  return key + " is " + std::to_string(index) + " (" +
         std::string(list[static_cast<std::size_t>(index)]) + ")";
}

// ASCII C0 controls and DEL; bytes of 0x80 and above, including every byte of a multi-byte UTF-8
// character, do not count as control here.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
  // Built on the first call from a default-constructed record; only the paths matter, so the
  // default values never reach the keys.
  static const std::vector<SettingKey> keys = [] {
    const SettingsData data;
    KeyCollector c;
    VisitSettings(data, c);
    return std::move(c.keys);
  }();
  return keys;
}

// Matches the full dotted name, e.g. "m_tel1.m_nHlcType"; the pointer refers into the cached
// table, which IndexOf in settings_edit.cpp depends on.
const SettingKey* FindSettingKey(std::string_view name) {
  const auto& keys = SettingKeys();
  const auto it = std::find_if(keys.begin(), keys.end(),
                               [name](const SettingKey& k) { return k.name == name; });
  return it == keys.end() ? nullptr : &*it;
}

// Same walk and order as SettingKeys, so the two vectors are index-aligned; the pointers refer
// into data.
std::vector<ValueSlot> ValueSlots(SettingsData& data) {
  SlotCollector c;
  VisitSettings(data, c);
  return std::move(c.slots);
}

// A Choice of N items yields 0..N-1, e.g. three items give {0, 2}. The end index may equal
// kNumberListSize, one past the last entry, for a full list.
IntRange RangeOf(const SettingRule& rule) {
  switch (rule.kind) {
    case SettingKind::Flag:
    case SettingKind::EntryUsed:
      return {0, 1};
    case SettingKind::Choice:
      return {0, static_cast<int>(rule.items.size()) - 1};
    case SettingKind::Number:
      return {LimitOf(rule.field).min, LimitOf(rule.field).max};
    case SettingKind::EndIndex:
      return {0, kNumberListSize};
    case SettingKind::Text:
    case SettingKind::FileMark:
      break;
  }
  // Text and FileMark have no integer limit and get the full int range.
  return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

const NumberEntry* ListEntryOf(const SettingsData& d, const SettingKey& key) {
  // Covers every key outside the list entries, the lists' m_nCount included, since those paths
  // carry entry -1.
  if (key.entry < 0) return nullptr;
  // The list number is the group's distance from DiscTel1, so the four list groups must follow
  // DiscTel1 in the enum in the same order as kNumberLists.
  const auto list = static_cast<std::size_t>(key.groupId) -
                    static_cast<std::size_t>(SettingsGroup::DiscTel1);
  return &(d.*kNumberLists[list]).m_aEntry[static_cast<std::size_t>(key.entry)];
}

bool SettingTakesPart(const SettingsData& d, const SettingKey& key) {
  switch (key.rule->enabling) {
    case Enabling::Always:
      return true;
    case Enabling::CallWaitingType:
      return CallWaitingTypeEnabled(d.m_common);
    case Enabling::CallFunctions:
      return CallFunctionsEnabled(d.m_common);
    case Enabling::TransferRings:
      return TransferRingsEnabled(FlexOf(d, key));
    case Enabling::AnswerRings:
      return AnswerRingsEnabled(d.m_dataGen);
    case Enabling::ResultFormat:
      return ResultFormatEnabled(d.m_dataAt);
  }
  // Reached only for a value outside the enum.
  return true;
}

std::string EnablingText(const SettingKey& key) {
  // Copied to a std::string so that the TransferRings text can concatenate it; it names m_tel1Flex
  // or m_tel2Flex.
  const std::string group(key.group);
  switch (key.rule->enabling) {
    case Enabling::Always:
      return {};
    case Enabling::CallWaitingType:
      return "takes part only while m_common.m_bCallWaiting is 1";
    case Enabling::CallFunctions:
      return "takes part only while m_common.m_bCallWaiting is 0 or " +
             ItemWords("m_common.m_nCallWaitingType", items::kCallWaitingType,
                       items::kFlexCallWaiting);
    case Enabling::TransferRings:
      return "takes part only while " + ItemWords(group + ".m_nTransferStart",
                                                  items::kTransferStart,
                                                  items::kTransferAfterRings);
    case Enabling::AnswerRings:
      return "takes part only while " +
             ItemWords("m_dataGen.m_nAutoAnswer", items::kAutoAnswer, items::kAnswerAfterRings);
    case Enabling::ResultFormat:
      return "takes part only while m_dataAt.m_bResultCodes is 1";
  }
  return {};
}

// Works byte by byte on the UTF-8 text. A name passes any non-control byte here; whether it has a
// CP932 form is checked by the conversion in CheckText.
std::string TextCharacterRule(const SettingRule& rule, std::string_view utf8) {
  const bool address = rule.field == Field::Address || rule.field == Field::SubAddress ||
                       rule.field == Field::TransferAddress;
  // A transfer address is a number, then optionally "/" and a sub-address.
  int slashes = rule.field == Field::TransferAddress ? 1 : 0;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) return "control characters are not taken";
    if (!address || TypedCharAccepted(TypedCharRule::PhoneNumber, byte)) continue;
    // Reached only for a byte the phone-number rule rejects in an address field.
    if (c == '/' && slashes-- > 0) continue;
    return rule.field == Field::TransferAddress ? "takes only 0-9 * # - ( ) and one /"
                                                : "takes only 0-9 * # - ( )";
  }
  return {};
}

}  // namespace m2
