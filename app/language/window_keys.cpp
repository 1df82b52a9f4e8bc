#include "app/language/window_keys.h"

#include <array>

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

std::u16string withNumber(std::u16string_view prefix, std::int64_t number) {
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
  return withNumber(key, position);
}

std::vector<std::u16string_view> splitColumnTitles(std::u16string_view text) {
  std::vector<std::u16string_view> titles;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(u';', start);
    titles.push_back(text.substr(start, end - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return titles;
}

}  // namespace orvicel
