#pragma once
// Changing a settings record key by key, as `m2ctl set` and `m2ctl import` do, with the
// rules of the pages' fields (setting_keys.h). Edits go to a copy of the record; the caller
// writes the result only when no edit was refused.
//
// A value is checked only when it changes the setting: what the record already holds stays
// as it is, in range or not, as an untouched control keeps its value on a page. Strings come
// in UTF-8 and are stored in CP932. A number-list entry whose strings are edited is kept as
// the list page keeps it: filled, it is used and the end index moves past it; emptied, it is
// deleted and the end index goes back to one past the last used entry.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/setting_keys.h"

namespace m2 {

struct EditProblem {
  enum class Kind {
    UnknownKey,   // no such key
    NotSettable,  // a key `set` does not change (kept by the list page, the file mark)
    WrongType,    // JSON of the wrong type
    Refused,      // the field's rule refuses the value
  };
  Kind kind;
  std::string key;
  std::string value;  // as given: the text of KEY=VALUE, or the JSON
  std::string rule;
  // "KEY=VALUE: rule", or "KEY: rule" without a value.
  std::string text() const;
};

class SettingsEdit {
 public:
  explicit SettingsEdit(const SettingsData& base);
  SettingsEdit(const SettingsEdit&) = delete;
  SettingsEdit& operator=(const SettingsEdit&) = delete;

  // One KEY=VALUE of `m2ctl set`. Settings that a disabled control shows cannot be changed.
  void Assign(std::string_view key, std::string_view value);
  // A JSON object as `m2ctl show --json` prints it; absent keys keep their values. Every
  // value is taken as the file holds it, the list marks and end indexes included.
  void Import(const nlohmann::ordered_json& json);

  const std::vector<EditProblem>& problems() const { return m_problems; }
  bool HasUsageProblem() const;
  // The edited record: the list bookkeeping done, the enabling rules checked.
  const SettingsData& Finish();

 private:
  struct Change {
    std::size_t index;  // in SettingKeys()
    std::string given;
  };
  bool CheckInteger(const SettingKey& key, int current, int value, const std::string& given);
  bool CheckText(const SettingKey& key, const std::string& current, std::string_view utf8,
                 std::string& cp932, const std::string& given);
  void Refuse(const SettingKey& key, std::string given, std::string rule,
              EditProblem::Kind kind = EditProblem::Kind::Refused);
  void ImportNode(const nlohmann::ordered_json& node, const std::string& path);
  void ImportValue(const nlohmann::ordered_json& value, const std::string& path);
  void KeepLists();

  SettingsData m_base;
  SettingsData m_data;
  std::vector<ValueSlot> m_slots;
  std::vector<Change> m_changes;                         // values that differ from the base
  std::vector<std::pair<std::size_t, int>> m_listMarks;  // import: list marks as given
  bool m_checkEnabling = false;
  std::vector<EditProblem> m_problems;
};

}  // namespace m2
