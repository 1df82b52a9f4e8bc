/*
 * Runs every 8-bit and UTF-16 copy through one template, copyText. Each public routine picks a
 * stop rule, a conversion for each character and whether a trailing space is dropped. Widening
 * goes through widenWindows1250, narrowing through narrowWindows1250, and the other copies pass
 * characters through unchanged.
 */
#include "core/text_copy.h"

#include <cstdint>

#include "core/windows1250.h"

namespace orvicel {
namespace {

enum class TrailingSpace { keep, dropAtLimit };

// Copies src[i] while neither the source, the destination nor stopsBefore(i)
// ends the copy; convert maps one source character to one output character.
template <typename In, typename Out, typename StopsBefore, typename Convert>
std::size_t copyText(std::basic_string_view<In> src, std::span<Out> dst, StopsBefore stopsBefore, Convert convert,
                     TrailingSpace trailingSpace) {
  if (dst.empty()) return 0;
  // One slot is kept back for the terminator, so i never passes capacity and dst[i] below stays in
  // bounds.
  const std::size_t capacity = dst.size() - 1;
  std::size_t i = 0;
  while (i < src.size() && i < capacity && src[i] != In{} && !stopsBefore(src, i)) {
    dst[i] = convert(src[i]);
    ++i;
  }
  // Only a copy cut short by the source's end or a full destination drops a space; one stopped by
  // a NUL or the routine's rule keeps it. The field "DISK " of size 5 copies five characters and
  // ends as "DISK".
  const bool atLimit = i == src.size() || i == capacity;
  if (trailingSpace == TrailingSpace::dropAtLimit && atLimit && i > 0 && dst[i - 1] == Out{' '}) --i;
  dst[i] = Out{};
  return i;
}

bool startsDoubleSpace(std::string_view src, std::size_t i) {
  return src[i] == ' ' && i + 1 < src.size() && src[i + 1] == ' ';
}

bool endsPrintableField(std::string_view src, std::size_t i) {
  const auto byte = static_cast<std::uint8_t>(src[i]);
  // Bytes from 0x20 through 0x7F pass; the byte is read unsigned so that 0x80 and above do not
  // compare as negative.
  return byte < 0x20 || byte > 0x7F || startsDoubleSpace(src, i);
}

constexpr auto neverStops = [](auto, std::size_t) { return false; };

constexpr auto unchanged = [](auto c) { return c; };

// The byte goes through uint8_t first because char may be signed.
char16_t widen(char byte) { return widenWindows1250(static_cast<std::uint8_t>(byte)); }

}  // namespace

std::size_t narrowToWide(std::string_view src, std::span<char16_t> dst) {
  return copyText(src, dst, neverStops, widen, TrailingSpace::keep);
}

std::size_t narrowToWideUntilDot(std::string_view src, std::span<char16_t> dst) {
  return copyText(
      src, dst, [](std::string_view text, std::size_t i) { return text[i] == '.'; }, widen, TrailingSpace::keep);
}

std::size_t narrowToWideUntilSlash(std::string_view src, std::span<char16_t> dst) {
  return copyText(
      src, dst, [](std::string_view text, std::size_t i) { return text[i] == '/'; }, widen, TrailingSpace::keep);
}

std::size_t narrowToWideUntilDoubleSpace(std::string_view src, std::span<char16_t> dst) {
  return copyText(src, dst, startsDoubleSpace, widen, TrailingSpace::dropAtLimit);
}

std::size_t narrowToWideUntilControl(std::string_view src, std::span<char16_t> dst) {
  return copyText(src, dst, endsPrintableField, widen, TrailingSpace::dropAtLimit);
}

std::size_t copyTrimmedBytes(std::string_view src, std::span<char> dst) {
  return copyText(src, dst, endsPrintableField, unchanged, TrailingSpace::dropAtLimit);
}

std::size_t copyWideDropTrailingSpace(std::u16string_view src, std::span<char16_t> dst) {
  return copyText(src, dst, neverStops, unchanged, TrailingSpace::dropAtLimit);
}

std::size_t wideToNarrow(std::u16string_view src, std::span<char> dst) {
  return copyText(src, dst, neverStops, narrowWindows1250, TrailingSpace::keep);
}

}  // namespace orvicel
