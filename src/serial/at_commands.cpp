/*
 * Fills the command formats of AtFormats and writes the resulting text into the session's command
 * field.
 */
#include "serial/at_commands.h"

#include <string>

namespace m2 {

std::string FillFormat(std::string_view format, std::span<const int> ints,
                       std::string_view text) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A % as the last character has no specifier after it, so it is copied as it is.
    if (format[i] == '%' && i + 1 < format.size()) {
      char k = format[++i];
      if (k == 'd') {
        // For example, ATS%d=%d with ints {7} gives ATS7=0, because the missing second integer
        // becomes 0.
        out += std::to_string(next < ints.size() ? ints[next] : 0);
        ++next;
        continue;
      }
      if (k == 's') {
        out += text;
        continue;
      }
      // Any other specifier keeps both characters: the % is added here and the character itself
      // below.
      out += '%';
    }
    out += format[i];
  }
  return out;
}

void BuildNumeric(AtSession& s, AtCmd cmd, int a, int b) {
  const int ints[2] = {a, b};
  s.setCommand(FillFormat(FormatOf(cmd).format, ints));
}

void BuildList(AtSession& s, AtCmd cmd, int whole, int number) {
  const AtFormat& f = FormatOf(cmd);
  if (whole && !f.bare.empty()) {
    s.setCommand(f.bare);
    return;
  }
  s.setCommand(FillFormat(f.format, {&number, 1}));
}

void BuildNumberEntry(AtSession& s, AtCmd cmd, int index, std::string_view number,
                      std::string_view subaddress) {
  std::string joined(number);
  if (!subaddress.empty()) {
    joined += '/';
    joined += subaddress;
  }
  s.setCommand(FillFormat(FormatOf(cmd).format, {&index, 1}, joined));
}

void BuildText(AtSession& s, AtCmd cmd, int index, std::string_view text) {
  s.setCommand(FillFormat(FormatOf(cmd).format, {&index, 1}, text));
}

int AtBBits(int first, int selector, int f4, int f2, int f1) {
  // With first set, selector 1 gives 8 plus the flags (f4 and f1 give 13), any other nonzero
  // selector gives 8 alone and selector 0 gives 16 alone; without first, only the flags count.
  int value = first ? (selector != 0 ? 8 : 16) : 0;
  if (!first || selector == 1) value += (f4 ? 4 : 0) + (f2 ? 2 : 0) + (f1 ? 1 : 0);
  return value;
}

}  // namespace m2
