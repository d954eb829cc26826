/*
 * Edits a working copy of a settings record key by key and collects every refusal. The constructor
 * keeps the base record and a copy, with slots into the copy index-aligned with SettingKeys.
 * Assign and Import check each value against the base's value and the key's rule, write accepted
 * values into the copy and record changes; Finish then does the list bookkeeping, restores the
 * list marks an import gave, and checks enabling against the final record. Finish must come after
 * all Assign and Import calls.
 */
#include "settings/settings_edit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "settings/cp932.h"
#include "settings/number_list_model.h"

namespace m2 {
namespace {

using Kind = EditProblem::Kind;

// The list model measures lines for the page; here only its bookkeeping is wanted.
class NoMeter final : public TextMeter {
 public:
  // Counts bytes as width; the measured lines are never read here.
  int Advance(std::string_view utf8) const override { return static_cast<int>(utf8.size()); }
  int TabStop() const override { return 8; }
};

// An entry counts as filled when any of its three strings is non-empty.
bool Filled(const NumberEntry& e) {
  return !e.m_strName.empty() || !e.m_strAddress.empty() || !e.m_strSubAddress.empty();
}

bool SameStrings(const NumberEntry& a, const NumberEntry& b) {
  return a.m_strName == b.m_strName && a.m_strAddress == b.m_strAddress &&
         a.m_strSubAddress == b.m_strSubAddress;
}

// Some key lies under the path: a group, a list, or a list entry.
bool IsGroupPath(const std::string& path) {
  // Example: "m_discTel1" and "m_discTel1.m_aEntry" both match keys below them, through "." or
  // "[", while "m_tel" does not match "m_tel1.m_nHlcType" because the next character is "1".
  const auto& keys = SettingKeys();
  return std::any_of(keys.begin(), keys.end(), [&](const SettingKey& k) {
    return k.name.size() > path.size() && k.name.starts_with(path) &&
           (k.name[path.size()] == '.' || k.name[path.size()] == '[');
  });
}

std::size_t IndexOf(const SettingKey& key) {
  // Pointer distance from the start of the cached table, so key must refer into SettingKeys()
  // itself, as FindSettingKey's result does.
  return static_cast<std::size_t>(&key - SettingKeys().data());
}

}  // namespace

std::string EditProblem::text() const {
  // Problems without a key, such as a top-level value that is not an object, print only the rule.
  if (key.empty()) return rule;
  if (kind == Kind::UnknownKey || kind == Kind::NotSettable) return key + ": " + rule;
  return key + "=" + value + ": " + rule;
}

// m_data is declared and built before m_slots, which point into it; copying is deleted because a
// copy's slots would still point into the original.
SettingsEdit::SettingsEdit(const SettingsData& base)
    : m_base(base), m_data(base), m_slots(ValueSlots(m_data)) {}

void SettingsEdit::Refuse(const SettingKey& key, std::string given, std::string rule, Kind kind) {
  m_problems.push_back({kind, key.name, std::move(given), std::move(rule)});
}

bool SettingsEdit::HasUsageProblem() const {
  return std::any_of(m_problems.begin(), m_problems.end(), [](const EditProblem& p) {
    return p.kind == Kind::UnknownKey || p.kind == Kind::NotSettable;
  });
}

bool SettingsEdit::CheckInteger(const SettingKey& key, int current, int value,
                                const std::string& given) {
  // A value equal to the base is accepted and not recorded, even when it lies out of range.
  if (value == current) return true;
  const IntRange range = RangeOf(*key.rule);
  if (value < range.min || value > range.max) {
    Refuse(key, given, RangeMessage(range.min, range.max));
    return false;
  }
  // Repeated assignments of one key each add a change; Finish reports each key at most once.
  m_changes.push_back({IndexOf(key), given});
  return true;
}

bool SettingsEdit::CheckText(const SettingKey& key, const std::string& current,
                             std::string_view utf8, std::string& cp932, const std::string& given) {
  // Conversion comes first, so text with no CP932 form is refused before any other rule; then the
  // character rule, then the byte limit.
  const auto converted = Utf8ToCp932(utf8);
  if (!converted) {
    Refuse(key, given, std::string(kUnstorableText));
    return false;
  }
  cp932 = *converted;
  if (cp932 == current) return true;
  if (std::string rule = TextCharacterRule(*key.rule, utf8); !rule.empty()) {
    Refuse(key, given, std::move(rule));
    return false;
  }
  if (const TextCheck check = CheckStoredText(key.rule->field, cp932); !check.ok) {
    Refuse(key, given, check.message + " (CP932: " + std::to_string(cp932.size()) + " bytes)");
    return false;
  }
  m_changes.push_back({IndexOf(key), given});
  return true;
}

void SettingsEdit::Assign(std::string_view name, std::string_view value) {
  const SettingKey* key = FindSettingKey(name);
  if (!key) {
    m_problems.push_back({Kind::UnknownKey, std::string(name), std::string(value), "unknown key"});
    return;
  }
  const std::string given(value);
  switch (key->rule->kind) {
    case SettingKind::EntryUsed:
    case SettingKind::EndIndex:
      Refuse(*key, given,
             "kept by the list: set the entry's m_strName, m_strAddress or m_strSubAddress",
             Kind::NotSettable);
      return;
    case SettingKind::FileMark:
      Refuse(*key, given, "not a setting", Kind::NotSettable);
      return;
    case SettingKind::Flag:
    case SettingKind::Choice:
    case SettingKind::Number:
    case SettingKind::Text:
      break;
  }
  // Set only once a settable key is given; Import never sets it, so enabling is checked only when
  // Assign was used.
  m_checkEnabling = true;
  const std::size_t i = IndexOf(*key);
  // Compared with the base, not with an earlier assignment in this edit.
  const ValueSlot was = ValueSlots(m_base)[i];
  if (key->integer) {
    const IntRange any{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // Accepts any int, so only text that is not an integer is refused here; the key's range is
    // checked in CheckInteger.
    const NumberCheck number = CheckNumberInRange(value, any.min, any.max);
    if (!number.ok) return Refuse(*key, given, std::string(kEnterIntegerText));
    if (CheckInteger(*key, *was.integer, number.value, given)) *m_slots[i].integer = number.value;
    return;
  }
  std::string cp932;
  if (CheckText(*key, *was.text, value, cp932, given)) *m_slots[i].text = cp932;
}

void SettingsEdit::Import(const nlohmann::ordered_json& json) {
  if (!json.is_object()) {
    m_problems.push_back({Kind::WrongType, {}, json.dump(), "the JSON is not an object"});
    return;
  }
  ImportNode(json, {});
}

// Example: {"m_discTel1": {"m_aEntry": [{"m_strName": "x"}]}} reaches ImportValue with the path
// "m_discTel1.m_aEntry[0].m_strName". Anything that is not a group object is handed to ImportValue
// as a leaf.
void SettingsEdit::ImportNode(const nlohmann::ordered_json& node, const std::string& path) {
  for (const auto& [name, value] : node.items()) {
    const std::string child = path.empty() ? name : path + "." + name;
    if (name == "m_aEntry" && value.is_array() && IsGroupPath(child)) {
      for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string entry = child + "[" + std::to_string(i) + "]";
        if (value[i].is_object())
          ImportNode(value[i], entry);
        else
          ImportValue(value[i], entry);
      }
    } else if (value.is_object() && !FindSettingKey(child) && IsGroupPath(child)) {
      ImportNode(value, child);
    } else {
      ImportValue(value, child);
    }
  }
}

void SettingsEdit::ImportValue(const nlohmann::ordered_json& value, const std::string& path) {
  const SettingKey* key = FindSettingKey(path);
  const std::string given = value.dump();
  if (!key) {
    // A path with keys below it names a group or list, so a plain value there is the wrong type
    // rather than an unknown key.
    if (IsGroupPath(path))
      m_problems.push_back({Kind::WrongType, path, given, "an object is expected"});
    else
      m_problems.push_back({Kind::UnknownKey, path, given, "unknown key"});
    return;
  }
  const std::size_t i = IndexOf(*key);
  const ValueSlot was = ValueSlots(m_base)[i];
  if (!key->integer) {
    if (!value.is_string()) return Refuse(*key, given, "a string is expected", Kind::WrongType);
    std::string cp932;
    if (CheckText(*key, *was.text, value.get<std::string>(), cp932, given))
      *m_slots[i].text = cp932;
    return;
  }
  if (!value.is_number_integer())
    return Refuse(*key, given, "an integer is expected", Kind::WrongType);
  // Example: 3000000000 arrives unsigned, exceeds INT_MAX and is refused with the key's own range
  // message.
  const bool fits = value.is_number_unsigned()
                        ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                        : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                              value.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) {
    const IntRange range = RangeOf(*key->rule);
    return Refuse(*key, given, RangeMessage(range.min, range.max));
  }
  // Safe after the fits check, which bounds the value inside int.
  const int number = static_cast<int>(value.get<std::int64_t>());
  if (!CheckInteger(*key, *was.integer, number, given)) return;
  *m_slots[i].integer = number;
  const SettingKind kind = key->rule->kind;
  // Kept for Finish, which writes them back after KeepLists so the marks given in the JSON win
  // over the list model.
  if (kind == SettingKind::EntryUsed || kind == SettingKind::EndIndex)
    m_listMarks.push_back({i, number});
}

// Entries whose strings changed are added, changed or deleted as the list page does it.
void SettingsEdit::KeepLists() {
  // Each entry is compared with the base entry: unchanged strings are skipped; emptied and used is
  // deleted; emptied and unused stays as it is; filled and used is changed; filled and unused is
  // added.
  const NoMeter meter;
  for (auto member : kNumberLists) {
    NumberList& list = m_data.*member;
    const NumberList& before = m_base.*member;
    NumberListModel model(list, meter);
    for (int i = 0; i < kNumberListSize; ++i) {
      const NumberEntry& e = list.m_aEntry[static_cast<std::size_t>(i)];
      if (SameStrings(e, before.m_aEntry[static_cast<std::size_t>(i)])) continue;
      if (!Filled(e)) {
        // Delete takes the selected rows; here exactly one.
        const int selected[] = {i};
        if (e.m_bUsed != 0) model.Delete(selected);
        continue;
      }
      const EntryValues values{e.m_strName, e.m_strAddress, e.m_strSubAddress};
      if (e.m_bUsed != 0)
        model.Change(i, values);
      else
        model.Add(i, values);
    }
  }
}

const SettingsData& SettingsEdit::Finish() {
  // Runs first, so that the enabling check below sees the list marks and end indexes the list
  // model set.
  KeepLists();
  // Marks the JSON gave stand as given.
  for (const auto& [index, value] : m_listMarks) *m_slots[index].integer = value;
  // Judged on the final record, so a change that ended equal to the base, or is enabled by another
  // change in the same edit, is not reported.
  if (m_checkEnabling) {
    const auto& keys = SettingKeys();
    const std::vector<ValueSlot> before = ValueSlots(m_base);
    std::vector<bool> reported(keys.size(), false);
    for (const Change& c : m_changes) {
      const SettingKey& key = keys[c.index];
      const bool changed = key.integer ? *m_slots[c.index].integer != *before[c.index].integer
                                       : *m_slots[c.index].text != *before[c.index].text;
      if (!changed || reported[c.index] || SettingTakesPart(m_data, key)) continue;
      reported[c.index] = true;
      Refuse(key, c.given, EnablingText(key));
    }
  }
  return m_data;
}

}  // namespace m2
