/*
 * Finds a file's checker by its extension and tests end patterns. The extension is upper-cased
 * into a 12-byte stack buffer. The fixed-signature, container and text families are then scanned
 * in that order, and the first row that lists the extension wins. endPatternHolds compares the
 * bytes just before an end offset with one of the EndPattern forms.
 */
#include <array>
#include <cstring>

#include "carving/checkers/content_checker.h"

namespace orvicel {
namespace {

// The longest extension of the table, with room to tell a longer one apart.
constexpr std::size_t extensionBufferBytes = 12;

// The extension in ASCII upper case; empty when it has other characters or
// is longer than any of the table (no row can match it then).
std::string_view upperAscii(std::u16string_view extension, std::array<char, extensionBufferBytes>& buffer) {
  // More than 12 characters gives an empty view, which the caller treats as no checker.
  if (extension.size() > buffer.size()) return {};
  for (std::size_t i = 0; i < extension.size(); ++i) {
    char16_t c = extension[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    // A control character, space, DEL or any non-ASCII unit rejects the whole extension.
    if (c <= 0x20 || c >= 0x7F) return {};
    buffer[i] = static_cast<char>(c);
  }
  return {buffer.data(), extension.size()};
}

const ContentChecker* findIn(std::span<const CheckerRow> rows, std::string_view extension) {
  for (const CheckerRow& row : rows) {
    for (std::string_view listed : row.extensions) {
      if (!listed.empty() && listed == extension) return &row.checker;
    }
  }
  return nullptr;
}

}  // namespace

const ContentChecker* checkerForExtension(std::u16string_view extension) {
  std::array<char, extensionBufferBytes> buffer{};
  const std::string_view upper = upperAscii(extension, buffer);
  if (upper.empty()) return nullptr;
  // The order matters only for an extension that is listed in two families.
  for (const auto family : {fixedSignatureCheckers(), containerCheckers(), textCheckers()}) {
    if (const ContentChecker* checker = findIn(family, upper)) return checker;
  }
  return nullptr;
}

bool endPatternHolds(EndPattern pattern, std::span<const std::uint8_t> bytes, std::size_t end) {
  // This is checked first so that neither lambda reads past the span.
  if (end > bytes.size()) return false;
  const auto endsWith = [&](std::string_view tail) {
    return end >= tail.size() && std::memcmp(bytes.data() + end - tail.size(), tail.data(), tail.size()) == 0;
  };
  const auto u32Before = [&](std::size_t back) {
    const std::uint8_t* p = bytes.data() + end - back;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
  };
  switch (pattern) {
    case EndPattern::none:
      return false;
    case EndPattern::jpeg:
      return endsWith("\xFF\xD9");
    case EndPattern::pdf:
      return endsWith("EOF\n");
    case EndPattern::rtf:
      return endsWith("}");
    case EndPattern::threeDs: {
      if (end < 8) return false;
      const std::uint32_t last = u32Before(4);
      // For example, a tail of 10 00 00 00 10 00 00 00 holds, but without the zero test eight zero
      // bytes would also match.
      return last != 0 && last != 0xFFFFFFFF && last == u32Before(8);
    }
  }
  return false;
}

}  // namespace orvicel
