// Counts and shape tests over raw bytes that decide whether a unit holds
// text: how many line breaks, spaces and tabs it has, whether it ends in a
// zero fill, whether its tail or its UTF-16 units are plain ASCII. The text
// detection and the content checkers share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvicel {

struct TextControlCounts {
  std::uint32_t zeros = 0;
  std::uint32_t spaces = 0;
  std::uint32_t carriageReturns = 0;
  std::uint32_t lineFeeds = 0;
  std::uint32_t tabs = 0;
  std::uint32_t equalSigns = 0;
  std::uint32_t spacesBeforeSlash = 0;  // a space with '/' right after it (counted as a space too)
};

TextControlCounts countTextControlBytes(std::span<const std::uint8_t> bytes);

struct Utf16ControlCounts {
  std::uint32_t spaces = 0;
  std::uint32_t carriageReturns = 0;
  std::uint32_t lineFeeds = 0;
  std::uint32_t tabs = 0;
};

// Over the whole UTF-16 little-endian units of `bytes` (an odd last byte is
// not a unit).
Utf16ControlCounts countTextControlChars(std::span<const std::uint8_t> bytes);

// Leading TAB, LF, CR and space bytes, at most `limit` of them.
std::size_t skipWhitespace(std::span<const std::uint8_t> bytes, std::size_t limit);

// Zero bytes at the end of the unit's first 512 bytes, counted down from
// byte 511 to byte 1: the fill a file system leaves behind a short file.
std::size_t trailingZeroCount(std::span<const std::uint8_t> unit);

// Scanning back from the end of `run`, only printable ASCII stands before the
// first line break or TAB met (or the run's start): the last line of a text
// whose tail is followed by a zero fill.
bool isAsciiTail(std::span<const std::uint8_t> run);

// Every UTF-16 unit is a byte-order mark or printable ASCII.
bool isUtf16Ascii(std::span<const std::uint8_t> bytes);

// At most four bytes break the UTF-8 encoding; a sequence cut by the end of
// the bytes stops the walk without counting.
bool isPlausibleUtf8(std::span<const std::uint8_t> bytes);

}  // namespace orvicel
