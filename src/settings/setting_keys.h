#pragma once
// Every value of the settings record under the key `m2ctl show --json` prints for it
// (m_tel1.m_nHlcType, m_discTel1.m_aEntry[3].m_strName), with the rule its window field
// applies: the label, the range or CP932 byte limit, the characters an address takes, the
// setting that enables it, and the sheet it belongs to. m2ctl's set, import and diff, and
// the key table of its manual page, all work from this one table.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/field_limits.h"
#include "settings/settings_data.h"
#include "settings/settings_record.h"
#include "settings/sheets.h"

namespace m2 {

enum class SettingKind {
  Flag,       // check box: 0 or 1
  Choice,     // drop-down list or radio buttons: the index of an item
  Number,     // number edit: the range of its Field
  Text,       // text edit: the CP932 byte limit of its Field
  EntryUsed,  // a list entry's used mark, kept by the list page
  EndIndex,   // a list's end index (m_nCount), kept by the list page
  FileMark,   // the file's leading value; never shown or sent
};

// Which enabling rule of enabling_rules.h a setting follows.
enum class Enabling {
  Always,
  CallWaitingType,
  CallFunctions,
  TransferRings,
  AnswerRings,
  ResultFormat
};

struct SettingRule {
  std::string_view member;
  std::string_view label;  // the window field's label (UTF-8)
  SettingKind kind;
  Field field = Field::Count;                 // Number and Text
  std::span<const std::string_view> items{};  // Choice
  Enabling enabling = Enabling::Always;
};

struct SettingKey {
  std::string name;        // as show prints it
  std::string_view group;  // "m_tel1", "m_discTel1"; empty for m_nFileMark
  int entry = -1;          // list entry, or -1
  SettingsGroup groupId = SettingsGroup::Count;  // Count for m_nFileMark
  const SettingRule* rule = nullptr;
  Sheet sheet = Sheet::Count;  // Count: m_nFileMark, on no sheet
  bool integer = true;
  bool heldByTa = false;  // false: the PC port, names, used marks, end indexes, the file mark
};

// All keys in the order of the settings file, which is the order show prints.
const std::vector<SettingKey>& SettingKeys();
const SettingKey* FindSettingKey(std::string_view name);

// The values of a record in the order of SettingKeys(): one pointer set per key.
struct ValueSlot {
  int* integer = nullptr;
  std::string* text = nullptr;
};
std::vector<ValueSlot> ValueSlots(SettingsData& data);

// The lowest and highest integer a key takes (Flag, Choice, Number, EntryUsed, EndIndex).
struct IntRange {
  int min;
  int max;
};
IntRange RangeOf(const SettingRule& rule);

// The number-list entry a key belongs to; null for a key outside the lists' entries.
const NumberEntry* ListEntryOf(const SettingsData& data, const SettingKey& key);

// Whether the setting takes part under the record's other settings (its control is
// enabled); always true for keys without an enabling rule.
bool SettingTakesPart(const SettingsData& data, const SettingKey& key);
// The rule in words, naming the keys it depends on.
std::string EnablingText(const SettingKey& key);

// For text: what the field takes beyond its byte limit. Addresses take the characters the
// address edits let through (digits, * # - ( )), a transfer address also one "/"; a name any
// character with a CP932 form. Control characters are never taken. Empty when the text passes.
std::string TextCharacterRule(const SettingRule& rule, std::string_view utf8);

}  // namespace m2
