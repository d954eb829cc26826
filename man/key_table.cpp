// Fills the key table into m2ctl's manual page at build time: reads the scdoc source named
// on the command line and writes it to standard output with the line "@KEY_TABLE@" replaced
// by one row per key of the settings core's key table, so the page lists exactly the keys,
// labels, ranges and sheets that `m2ctl set` checks. The keys of a list entry are shown once,
// for every entry N.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "settings/setting_keys.h"

namespace {

using namespace m2;

// scdoc takes "*" as bold and "\" as an escape.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '*' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string RangeText(const SettingKey& key) {
  const SettingRule& rule = *key.rule;
  const IntRange r = RangeOf(rule);
  const std::string span = std::to_string(r.min) + "-" + std::to_string(r.max);
  switch (rule.kind) {
    case SettingKind::Flag:
    case SettingKind::Number: return span;
    case SettingKind::Choice: {
      std::string text;
      for (std::size_t i = 0; i < rule.items.size(); ++i)
        text += (i ? ", " : "") + std::to_string(i) + " " + std::string(rule.items[i]);
      return text;
    }
    case SettingKind::Text: {
      std::string text = std::to_string(LimitOf(rule.field).max) + " bytes";
      if (rule.field == Field::TransferAddress) return text + ": 0-9 * # - ( ) and one /";
      if (rule.field != Field::Name) return text + ": 0-9 * # - ( )";
      return text;
    }
    case SettingKind::EntryUsed:
    case SettingKind::EndIndex: return span + ", kept by the list";
    case SettingKind::FileMark: return "not set";
  }
  return {};
}

// The keys of one group, from its first key on: the member part of each name.
struct GroupRows {
  std::string_view group;
  std::vector<const SettingKey*> keys;
};

std::vector<GroupRows> Groups() {
  std::vector<GroupRows> groups;
  for (const SettingKey& key : SettingKeys()) {
    if (key.entry > 0) continue;
    if (groups.empty() || groups.back().group != key.group) groups.push_back({key.group, {}});
    groups.back().keys.push_back(&key);
  }
  return groups;
}

bool SameRules(const GroupRows& a, const GroupRows& b) {
  if (a.keys.size() != b.keys.size()) return false;
  for (std::size_t i = 0; i < a.keys.size(); ++i)
    if (a.keys[i]->rule != b.keys[i]->rule) return false;
  return true;
}

// "*m_tel1* (sheet *analog*)"; a list's entry keys are shown without their m_aEntry[N].
std::string Heading(std::span<const GroupRows> groups) {
  if (groups.front().group.empty()) return "The file's own value (on no sheet)";
  std::string text;
  for (std::size_t i = 0; i < groups.size(); ++i)
    text += (i == 0 ? "" : i + 1 == groups.size() ? " and " : ", ") + std::string("*") +
            std::string(groups[i].group) + "*";
  text += " (sheet *" + std::string(SheetName(groups.front().keys.front()->sheet)) + "*)";
  if (groups.front().keys.back()->entry >= 0)
    text += ": m_nCount is the list's, the other keys are those of entry N (0 to " +
            std::to_string(kNumberListSize - 1) + ") as m_aEntry[N]._KEY_";
  return text;
}

// One table per group; groups in a row with the same rows (the four lists) share theirs.
void PrintTables() {
  const std::vector<GroupRows> groups = Groups();
  for (std::size_t i = 0; i < groups.size();) {
    std::size_t end = i + 1;
    while (end < groups.size() && SameRules(groups[i], groups[end])) ++end;
    const std::string heading = Heading(std::span(groups).subspan(i, end - i));
    std::printf("%s:\n\n|[ *Key*\n:< *Label*: *range or length*\n", heading.c_str());
    for (const SettingKey* key : groups[i].keys) {
      const std::size_t prefix = groups[i].group.empty() ? 0 : groups[i].group.size() + 1;
      std::string member = key->name.substr(prefix);
      if (key->entry == 0) member.erase(0, member.find('.') + 1);
      std::string range = RangeText(*key);
      if (key->rule->enabling != Enabling::Always) range += "; " + EnablingText(*key);
      std::printf("|  %s\n:  %s: %s\n", Escaped(member).c_str(), Escaped(key->rule->label).c_str(),
                  Escaped(range).c_str());
    }
    std::printf("\n");
    i = end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: key_table TEMPLATE.scd\n"), 2;
  std::ifstream in(argv[1]);
  if (!in) return std::fprintf(stderr, "key_table: cannot read %s\n", argv[1]), 1;
  for (std::string line; std::getline(in, line);) {
    if (line == "@KEY_TABLE@")
      PrintTables();
    else
      std::printf("%s\n", line.c_str());
  }
  return std::ferror(stdout) ? 1 : 0;
}
