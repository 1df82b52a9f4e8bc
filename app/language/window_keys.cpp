/*
 * Builds the language-file keys by appending a decimal number to a fixed prefix; a menu key
 * appends "#" and the position to its parent's key.
 */
#include "app/language/window_keys.h"

#include <array>

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

std::u16string withNumber(std::u16string_view prefix, std::int64_t number) {
  // 24 zeroed characters hold any 64-bit value's sign and 19 digits and still leave a NUL after
  // them.
  std::array<char16_t, 24> digits{};
  TextWriter writer(digits);
  appendDecimal(writer, number);
  std::u16string key(prefix);
  key += digits.data();
  return key;
}

}  // namespace

std::u16string controlValueKey(std::int32_t controlId) { return withNumber(u"#V", controlId); }
std::u16string controlKey(std::int32_t controlId) { return withNumber(u"#", controlId); }
std::u16string tooltipKey(std::int32_t controlId) { return withNumber(u"##", controlId); }

std::u16string menuItemKey(std::u16string_view prefix, int position) {
  std::u16string key(prefix);
  key += u'#';
  // For prefix "M#2" and position 3 this gives "M#2#3".
  return withNumber(key, position);
}

}  // namespace orvicel
