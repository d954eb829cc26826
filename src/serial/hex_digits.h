#pragma once
// Hexadecimal digits as the TA writes them (cause codes, register listings): upper or lower
// case, no sign, no prefix. The one parser behind HexByteValue and HexValue, which differ
// only in what they give for a text that is not such a number.
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace m2 {

// Nothing for an empty text, another character, or a value beyond an int.
inline std::optional<int> HexDigitsValue(std::string_view digits) {
  unsigned value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
  if (error != std::errc{} || stop != end || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace m2
