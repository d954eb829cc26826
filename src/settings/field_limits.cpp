/*
 * Checks the text a page's field holds against the field's row in kFieldLimits and builds the
 * message to show on refusal. Numbers are trimmed, given a sign check and parsed with
 * std::from_chars. Text is converted to CP932 first and its byte count is compared with the limit.
 */
#include "settings/field_limits.h"

#include <charconv>

#include "settings/cp932.h"

namespace m2 {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string RangeMessage(Field f) { return RangeMessage(LimitOf(f).min, LimitOf(f).max); }

std::string RangeMessage(int min, int max) {
  return std::to_string(min) + " から " + std::to_string(max) + " 迄の整数を入力してください。";
}

std::string LengthMessage(Field f) {
  return std::to_string(LimitOf(f).max) + " 文字以内で入力してください。";
}

NumberCheck CheckNumber(Field f, std::string_view text) {
  return CheckNumberInRange(text, LimitOf(f).min, LimitOf(f).max);
}

NumberCheck CheckNumberInRange(std::string_view text, int min, int max) {
  text = TrimBlanks(text);
  std::string_view digits = text;
  // The sign is dropped only for the digit test: "-" alone or "+" alone leaves nothing to test,
  // and is refused as not an integer.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (!AllDigits(digits)) return {false, 0, std::string(kEnterIntegerText)};

  // std::from_chars takes a leading "-" but not "+", so "+" is removed here. The text cannot be
  // empty at this point, because AllDigits passed. Example: " +7 " becomes "+7", then "7", which
  // parses to 7.
  if (text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits too long for an int give result_out_of_range. They get the range message, as an in-int
  // value outside [min, max] does.
  if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max)
    return {false, 0, RangeMessage(min, max)};
  return {true, value, {}};
}

TextCheck CheckStoredText(Field f, std::string_view cp932) {
  // The limit counts CP932 bytes, not characters, so a double-byte character uses two of them.
  if (cp932.size() > static_cast<std::size_t>(LimitOf(f).max)) return {false, {}, LengthMessage(f)};
  return {true, std::string(cp932), {}};
}

TextCheck CheckText(Field f, std::string_view utf8) {
  auto cp932 = Utf8ToCp932(utf8);
  if (!cp932) return {false, {}, std::string(kUnstorableText)};
  return CheckStoredText(f, *cp932);
}

}  // namespace m2
