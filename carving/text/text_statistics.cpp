/*
 * Stateless counts and shape tests over raw byte spans; each function stands alone and keeps
 * nothing between calls. The UTF-16 helpers read little-endian pairs through unitAt and drop an
 * odd last byte, while the UTF-8 test walks lead bytes and their continuations.
 */
#include "carving/text/text_statistics.h"

#include <algorithm>
#include <cstring>

namespace orvicel {
namespace {

constexpr bool isWhitespace(std::uint8_t byte) { return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' '; }

constexpr bool isLineBreakOrTab(std::uint8_t byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

std::uint32_t unitAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  // Low byte first: the pair 0x41 0x00 gives 0x0041; the caller keeps index below size / 2.
  return bytes[2 * index] | static_cast<std::uint32_t>(bytes[2 * index + 1]) << 8;
}

// Continuation bytes a UTF-8 lead byte announces; -1 for a byte that leads nothing.
int continuationsOf(std::uint8_t lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  // Continuation bytes (10xxxxxx) and leads from 0xF8 up land here; by contrast 0xE2 masks to 0xE0
  // and announces 2.
  return -1;
}

}  // namespace

TextControlCounts countTextControlBytes(std::span<const std::uint8_t> bytes) {
  TextControlCounts counts;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    switch (bytes[i]) {
      case 0: ++counts.zeros; break;
      case '\r': ++counts.carriageReturns; break;
      case '\n': ++counts.lineFeeds; break;
      case '\t': ++counts.tabs; break;
      case '=': ++counts.equalSigns; break;
      case ' ':
        ++counts.spaces;
        // The look-ahead is bounded, so a space as the last byte adds to spaces only.
        if (i + 1 < bytes.size() && bytes[i + 1] == '/') ++counts.spacesBeforeSlash;
        break;
      default: break;
    }
  }
  return counts;
}

Utf16ControlCounts countTextControlChars(std::span<const std::uint8_t> bytes) {
  Utf16ControlCounts counts;
  for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
    switch (unitAt(bytes, i)) {
      case ' ': ++counts.spaces; break;
      case '\r': ++counts.carriageReturns; break;
      case '\n': ++counts.lineFeeds; break;
      case '\t': ++counts.tabs; break;
      default: break;
    }
  }
  return counts;
}

std::size_t skipWhitespace(std::span<const std::uint8_t> bytes, std::size_t limit) {
  // Clamping lets a limit past the span's end pass; the result is the offset of the first
  // non-whitespace byte.
  const std::size_t end = std::min(limit, bytes.size());
  std::size_t count = 0;
  while (count < end && isWhitespace(bytes[count])) ++count;
  return count;
}

std::size_t trailingZeroCount(std::span<const std::uint8_t> unit) {
  const std::size_t end = std::min<std::size_t>(unit.size(), 512);
  // With 512 bytes and text ending at byte 99, the word loop stops at the word holding byte 99 (at
  // 104), the byte loop walks down to 100, and 412 comes back; an all-zero unit gives 511, an
  // empty one 0.
  std::size_t at = end;
  // Eight bytes at a time while they lie behind the first byte, which never
  // counts; then byte by byte.
  for (std::uint64_t word = 0; at > sizeof word; at -= sizeof word) {
    // memcpy reads the word without an alignment requirement; only zero against non-zero matters,
    // so byte order does not.
    std::memcpy(&word, unit.data() + at - sizeof word, sizeof word);
    if (word != 0) break;
  }
  while (at > 1 && unit[at - 1] == 0) --at;
  return end - at;
}

bool isAsciiTail(std::span<const std::uint8_t> run) {
  for (std::size_t at = run.size(); at > 0; --at) {
    const std::uint8_t byte = run[at - 1];
    if (isLineBreakOrTab(byte)) return true;
    if (byte < 0x20 || byte > 0x7E) return false;
  }
  return true;
}

bool isUtf16Ascii(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
    const std::uint32_t unit = unitAt(bytes, i);
    if (unit != 0xFEFF && (unit < 0x20 || unit > 0x7E)) return false;
  }
  return true;
}

bool isPlausibleUtf8(std::span<const std::uint8_t> bytes) {
  constexpr int tolerated = 4;
  int wrong = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const int continuations = continuationsOf(bytes[at]);
    ++at;
    if (continuations < 0) {
      ++wrong;
    } else if (static_cast<std::size_t>(continuations) > bytes.size() - at) {
      break;
    } else {
      for (int k = 0; k < continuations; ++k, ++at) {
        // A bad continuation is still consumed, so it is not read again as a lead: C3 41 counts
        // one wrong byte.
        if ((bytes[at] & 0xC0) != 0x80) ++wrong;
      }
    }
    if (wrong > tolerated) return false;
  }
  return true;
}

}  // namespace orvicel
