// Bytes and numbers stored as text: hexadecimal byte strings (settings and
// language values) and the octal numbers of archive headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvicel {

// Two upper-case hexadecimal digits per byte, no separators. Returns the
// whole result's length (twice the byte count).
std::size_t bytesToHex(std::span<const std::uint8_t> bytes, std::span<char16_t> out);

// The bytes of a hexadecimal text, two digits (either case) per byte, up to
// the text's end or a NUL where a pair would begin. Nothing when a character
// is not a hexadecimal digit, the last pair is incomplete or the bytes do
// not fit; out's content is then meaningless. Texts come from files the
// user can edit, so nothing is guessed.
std::optional<std::size_t> hexTextToBytes(std::u16string_view text, std::span<std::uint8_t> out);

// The octal number in a field of an 8-bit header: digits up to a NUL or the
// field's end. Any other character, or a value beyond 64 bits, gives 0.
std::uint64_t parseOctal64(std::string_view field);

}  // namespace orvicel
