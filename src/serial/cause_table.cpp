/*
 * Turns a disconnection cause code into its table text, followed by the code written as three
 * digits.
 */
#include "serial/cause_table.h"

#include <cstdio>

#include "serial/hex_digits.h"

namespace m2 {

std::string CauseText(int value) {
  if (value == 255) return {};
  // A code that is not in the table takes the first row's text, still followed by its own number.
  std::string_view text = CauseTable.front().text;
  for (const CauseRow& row : CauseTable)
    if (row.code == value) {
      text = row.text;
      break;
    }
  char code[16];
  std::snprintf(code, sizeof code, " (%03d)", value);
  return std::string(text) + code;
}

int HexByteValue(std::string_view field) { return HexDigitsValue(field).value_or(-1); }

}  // namespace m2
