/*
 * Finds a key in reply text, copies what follows it up to a delimiter, a zero byte or the end of
 * the text, and checks the copy against a field rule. The delimiter and check switches treat
 * values outside their enums as SpaceCr and None.
 */
#include "serial/extract_field.h"

namespace m2 {
namespace {

bool IsDialChar(char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#'; }
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsDelimiter(char c, Delimiters set) {
  switch (set) {
    case Delimiters::Cr: return c == '\r';
    // 'H' ends a value, so "1AH" yields "1A" for a Hex2 check.
    case Delimiters::HexSuffix: return c == 'H' || c == ' ' || c == '\r';
    // Falls through to the shared space-or-CR test, as does any value outside the enum.
    case Delimiters::SpaceCr: break;
  }
  return c == ' ' || c == '\r';
}

bool AllDial(std::string_view s) {
  for (char c : s)
    if (!IsDialChar(c)) return false;
  return true;
}

bool IsTelephone(std::string_view value) {
  auto slash = value.find('/');
  std::string_view number = value.substr(0, slash);
  // With no slash, substr(0, npos) takes the whole value. "123/45" splits into "123" and "45". An
  // empty number passes, because AllDial accepts empty text.
  if (number.size() > 32 || !AllDial(number)) return false;
  if (slash == std::string_view::npos) return true;
  std::string_view sub = value.substr(slash + 1);
  return sub.size() <= 19 && AllDial(sub);
}

}  // namespace

bool CheckField(std::string_view value, FieldCheck check) {
  switch (check) {
    case FieldCheck::Flag: return value == "0" || value == "1";
    case FieldCheck::Decimal:
      for (char c : value)
        if (c < '0' || c > '9') return false;
      return true;
    case FieldCheck::Hex2: return value.size() == 2 && IsHexDigit(value[0]) && IsHexDigit(value[1]);
    case FieldCheck::Telephone: return IsTelephone(value);
    case FieldCheck::None: break;
  }
  return true;
}

std::optional<std::string> ExtractFieldValue(std::string_view text, std::string_view key,
                                             Delimiters delimiters, FieldCheck check) {
  // Only the first occurrence of the key counts.
  auto at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string value;
  for (std::size_t i = at + key.size(); i < text.size(); ++i) {
    char c = text[i];
    if (c == '\0' || IsDelimiter(c, delimiters)) break;
    // Leaves room for a terminator in a 256-byte destination. A 255-character value is accepted,
    // and a 256th character fails the whole field.
    if (value.size() + 1 >= kFieldSize) return std::nullopt;
    value.push_back(c);
  }
  if (!CheckField(value, check)) return std::nullopt;
  return value;
}

}  // namespace m2
