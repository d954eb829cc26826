/*
 * Compares two records key by key through two slot vectors, index-aligned with SettingKeys, and
 * prints each difference in file order. The scope first drops keys outside the chosen sheets; in
 * TA mode it also drops keys the TA does not hold or whose control is disabled on either side, and
 * compares a list entry's strings as they would be written.
 */
#include "settings/settings_diff.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "settings/cp932.h"
#include "settings/setting_keys.h"

namespace m2 {
namespace {

bool InScope(const SettingKey& key, const DiffScope& scope) {
  if (scope.taOnly && !key.heldByTa) return false;
  return scope.sheets.empty() ||
         std::find(scope.sheets.begin(), scope.sheets.end(), key.sheet) != scope.sheets.end();
}

// A list entry's text as the write sends it: nothing for an unused entry.
std::string_view AsWritten(const SettingsData& d, const SettingKey& key, const std::string& text) {
  // Reads the used mark of the same record the text came from, so each side is judged by its own
  // entry.
  const NumberEntry* entry = ListEntryOf(d, key);
  return entry && entry->m_bUsed == 0 ? std::string_view() : std::string_view(text);
}

// CP932 is turned into UTF-8 lossily and then quoted and escaped as a JSON string.
std::string Shown(std::string_view cp932) { return nlohmann::json(Cp932ToUtf8Lossy(cp932)).dump(); }

}  // namespace

std::vector<std::string> DiffSettings(const SettingsData& left, const SettingsData& right,
                                      const DiffScope& scope) {
  // Copied because ValueSlots needs a mutable record, although only reading happens here.
  SettingsData a = left, b = right;
  const std::vector<ValueSlot> as = ValueSlots(a), bs = ValueSlots(b);
  const auto& keys = SettingKeys();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const SettingKey& key = keys[i];
    if (!InScope(key, scope)) continue;
    // Disabled on either side skips the key, since the controlling setting already shows the
    // difference.
    if (scope.taOnly && !(SettingTakesPart(a, key) && SettingTakesPart(b, key))) continue;
    if (key.integer) {
      if (*as[i].integer != *bs[i].integer)
        lines.push_back(key.name + ": " + std::to_string(*as[i].integer) + " -> " +
                        std::to_string(*bs[i].integer));
      continue;
    }
    const std::string_view x = scope.taOnly ? AsWritten(a, key, *as[i].text) : *as[i].text;
    const std::string_view y = scope.taOnly ? AsWritten(b, key, *bs[i].text) : *bs[i].text;
    if (x != y) lines.push_back(key.name + ": " + Shown(x) + " -> " + Shown(y));
  }
  return lines;
}

}  // namespace m2
