// Comma- and semicolon-separated values. A unit's first 512 bytes are
// sampled in sixteen 21-byte windows, one per 32 bytes: separated values put
// a steady number of separators in them, while prose, code and markup put
// brackets, slashes and dots there.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "carving/text/text_kind_tests.h"
#include "carving/text/text_search.h"

namespace orvicel {
namespace {

constexpr std::size_t sampledBytes = 512;
constexpr std::size_t windowStride = 32;
constexpr std::size_t windowFirst = 3;
constexpr std::size_t windowLast = 23;

bool isPrintableAscii(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

bool acceptsFirstByte(TextBytes bytes) {
  static constexpr std::string_view refusedFirst = "!,;{";
  static constexpr std::string_view refusedAfterSpace = "\t\n\r!,;{";
  const std::uint8_t first = bytes[0];
  if (!isPrintableAscii(first) || refusedFirst.find(static_cast<char>(first)) != std::string_view::npos) return false;
  if (first != ' ') return true;
  if (refusedAfterSpace.find(static_cast<char>(bytes[1])) != std::string_view::npos) return false;
  return !(bytes[1] == 0xEF && bytes[2] == 0xBB);
}

// Two separators one byte apart at these places: single-letter fields are
// rare in data, common where punctuation is written as a list.
bool hasCloseSeparators(TextBytes bytes) {
  for (std::size_t base = 0; base <= 1; ++base) {
    for (std::size_t at = 16 + base; at <= 496 + base; at += 16) {
      if (bytes[at] == bytes[at + 2] && (bytes[at] == ';' || bytes[at] == ',')) return true;
    }
  }
  return false;
}

template <class Counted>
std::size_t countInWindows(TextBytes bytes, Counted counted) {
  std::size_t count = 0;
  for (std::size_t base = 0; base < sampledBytes; base += windowStride) {
    for (std::size_t at = base + windowFirst; at <= base + windowLast; ++at) count += counted(bytes[at]) ? 1 : 0;
  }
  return count;
}

bool beginsLikeScript(TextBytes bytes) { return beginsWith(bytes, "function") || beginsWith(bytes, "var "); }

}  // namespace

bool isCsvText(TextBytes bytes) {
  if (bytes.size() < sampledBytes) return false;
  if (!acceptsFirstByte(bytes) || hasCloseSeparators(bytes)) return false;
  static constexpr std::string_view punctuation = "()-./:=[\\]{}";
  const std::size_t marks =
      countInWindows(bytes, [](std::uint8_t b) { return punctuation.find(static_cast<char>(b)) != std::string_view::npos; });
  if (marks >= 4 || beginsLikeScript(bytes)) return false;
  const std::size_t separators = countInWindows(bytes, [](std::uint8_t b) { return b == ',' || b == ';'; });
  return separators >= 16 && separators < 128;
}

}  // namespace orvicel
