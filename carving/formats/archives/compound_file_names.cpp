#include "carving/formats/archives/compound_file_names.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/archive_type_indexes.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;

constexpr std::size_t extensionSearchFrom = 256;
constexpr std::size_t extensionSearchBytes = 16'128;
// How far back a name's start is looked for, in characters.
constexpr std::size_t nameReach = 257;

// UTF-16 text in `bytes` read in units from a byte offset of either parity.
class WideText {
 public:
  explicit WideText(Bytes bytes) : bytes_(bytes) {}

  // Byte offset of the first `text` (as UTF-16LE) at or after `from`,
  // starting within `window` bytes of it.
  std::optional<std::size_t> find(std::u16string_view text, std::size_t from, std::size_t window) const {
    std::string pattern;
    for (const char16_t c : text) {
      pattern.push_back(static_cast<char>(c & 0xFF));
      pattern.push_back(static_cast<char>(c >> 8));
    }
    const auto found = archive_bytes::findWithin(bytes_, from, window, pattern);
    if (!found) return std::nullopt;
    return from + *found;
  }

  bool holds(std::size_t at) const { return archive_bytes::holds(bytes_, at, 2); }
  char16_t at(std::size_t offset) const { return archive_bytes::le<std::uint16_t>(bytes_, offset); }

  // The units from `begin` to `end` (byte offsets of the same parity).
  std::u16string between(std::size_t begin, std::size_t end) const {
    std::u16string text;
    for (std::size_t offset = begin; offset + 2 <= end; offset += 2) text.push_back(at(offset));
    return text;
  }

  // The offset just after the nearest unit `stop` before `offset`, looked
  // for at most nameReach units back.
  std::optional<std::size_t> afterPrevious(std::size_t offset, char16_t stop) const {
    for (std::size_t units = 1; units <= nameReach && offset >= 2 * units; ++units) {
      if (at(offset - 2 * units) == stop) return offset - 2 * units + 2;
    }
    return std::nullopt;
  }

 private:
  Bytes bytes_;
};

// The first of the two spellings of an extension within the searched bytes.
std::optional<std::size_t> findExtension(const WideText& text, std::u16string_view upper, std::u16string_view lower) {
  if (const auto found = text.find(upper, extensionSearchFrom, extensionSearchBytes)) return found;
  return text.find(lower, extensionSearchFrom, extensionSearchBytes);
}

bool followedBy(const WideText& text, std::size_t offset, std::u16string_view expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (!text.holds(offset + 2 * i) || text.at(offset + 2 * i) != expected[i]) return false;
  }
  return true;
}

}  // namespace

void nameSolidWorksDocument(std::span<const std::uint8_t> directory, RawHitOutcome& outcome) {
  const WideText text(directory);
  const std::optional<std::size_t> dot = findExtension(text, u".SLD", u".sld");
  if (!dot) return;
  const std::size_t extension = *dot + 2;
  RawTypeIndex type = noRawType;
  if (followedBy(text, extension, u"SLDPRT") || followedBy(text, extension, u"sldprt")) type = raw_type::sldprt;
  if (followedBy(text, extension, u"SLDASM") || followedBy(text, extension, u"sldasm")) type = raw_type::sldasm;
  if (type == noRawType) return;
  outcome.refinedType = type;
  if (const std::optional<std::size_t> start = text.afterPrevious(*dot, u'\\')) {
    outcome.foundName.assign(text.between(*start, extension + 2 * 6));
  }
}

void nameIronCadDocument(std::span<const std::uint8_t> directory, RawHitOutcome& outcome) {
  const WideText text(directory);
  const std::optional<std::size_t> dot = findExtension(text, u".ICS", u".ics");
  if (!dot) return;
  if (const std::optional<std::size_t> start = text.afterPrevious(*dot, u'\0')) {
    outcome.foundName.assign(text.between(*start, *dot + 2 * 4));
  }
}

}  // namespace orvicel
