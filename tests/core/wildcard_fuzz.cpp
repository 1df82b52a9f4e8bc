// Fuzzes the name filter with names and masks made of the characters that
// matter to it (stars, question marks, dots, letters of both cases, a few
// non-ASCII letters) and, now and then, any UTF-16 unit. Besides running
// clean under the sanitizers, every result must agree with the rules:
//   - "*" matches every name;
//   - a mask without "*" matches exactly where it occurs in the lowered name,
//     a "?" of the name standing for any one mask character;
//   - for names without "?", a mask with stars matches exactly when some tail
//     of the lowered name matches it as an ordinary glob ("*" any run);
//   - the name's case never matters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/case_tables.h"
#include "core/wildcard.h"

namespace {

using orvicel::matchWildcard;

constexpr std::size_t maxLength = 200;

std::u16string lowered(const std::u16string& text) {
  const auto& lower = orvicel::caseTables().lowerUnit;
  std::u16string result(text);
  for (char16_t& c : result) c = lower[c];
  return result;
}

// Reads units from the input: most bytes pick a character of the alphabet,
// 0xFF takes the next two bytes as any unit, and 0xFE ends the text.
std::u16string takeText(const std::uint8_t*& data, const std::uint8_t* end) {
  static constexpr char16_t alphabet[] = u"ab.AB?*\u0160\u0161\u0130ix ";
  constexpr std::size_t alphabetSize = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
  std::u16string text;
  while (data < end && text.size() < maxLength) {
    const std::uint8_t byte = *data++;
    if (byte == 0xFE) break;
    if (byte == 0xFF && end - data >= 2) {
      text += static_cast<char16_t>(data[0] | data[1] << 8);
      data += 2;
    } else {
      text += alphabet[byte % alphabetSize];
    }
  }
  return text;
}

// An ordinary glob over the whole text: "*" any run, every other character
// itself.
bool globMatches(const std::u16string& text, const std::u16string& glob) {
  std::vector<bool> next(text.size() + 1, false);  // matches of glob[j + 1..] against text[i..]
  std::vector<bool> current(text.size() + 1, false);
  next[text.size()] = true;
  for (std::size_t j = glob.size(); j-- > 0;) {
    current.assign(text.size() + 1, false);
    for (std::size_t i = text.size() + 1; i-- > 0;) {
      if (glob[j] == u'*') {
        current[i] = next[i] || (i < text.size() && current[i + 1]);
      } else {
        current[i] = i < text.size() && text[i] == glob[j] && next[i + 1];
      }
    }
    std::swap(current, next);
  }
  return next[0];
}

bool occursWithLostLetters(const std::u16string& name, const std::u16string& mask) {
  for (std::size_t at = 0; at + mask.size() <= name.size(); ++at) {
    bool equal = true;
    for (std::size_t j = 0; j < mask.size() && equal; ++j) equal = name[at + j] == mask[j] || name[at + j] == u'?';
    if (equal) return true;
  }
  return false;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* end = data + size;
  const std::u16string name = takeText(data, end);
  const std::u16string mask = takeText(data, end);
  const std::u16string lowerName = lowered(name);

  const bool matches = matchWildcard(name, mask);
  check(matchWildcard(name, u"*"));
  check(matchWildcard(lowerName, mask) == matches);
  if (mask.find(u'*') == std::u16string::npos) {
    check(matches == occursWithLostLetters(lowerName, mask));
  } else if (lowerName.find(u'?') == std::u16string::npos) {
    check(matches == globMatches(lowerName, u"*" + mask));
  }
  return 0;
}
