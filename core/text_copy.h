// Copies between 8-bit and UTF-16 texts, mostly from fixed-size fields of
// disk structures and file headers into the program's UTF-16 buffers.
//
// The source is a view: a fixed field is passed with its size, so a copy
// never reads beyond the field even when it holds no NUL. The destination's
// size counts the terminator: at most dst.size() - 1 characters are copied
// and the output is always terminated (a destination of size 0 is left
// alone). A copy stops at the source's first NUL, its end, a full
// destination, or where the routine's own rule says. Each returns the number
// of characters written.
//
// 8-bit text is windows-1250: bytes 0x80-0xFF are widened through
// windows1250.h, and UTF-16 is narrowed back through the same table.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orvicel {

std::size_t narrowToWide(std::string_view src, std::span<char16_t> dst);

// Also stops at a "." (a name without its extension).
std::size_t narrowToWideUntilDot(std::string_view src, std::span<char16_t> dst);

// Also stops at a "/" (the first component of an archive member's path).
std::size_t narrowToWideUntilSlash(std::string_view src, std::span<char16_t> dst);

// For space-padded fields: also stops at two spaces in a row, and when the
// copy ends at the field's end or a full destination, a last copied space is
// dropped.
std::size_t narrowToWideUntilDoubleSpace(std::string_view src, std::span<char16_t> dst);

// As narrowToWideUntilDoubleSpace, and also stops at any byte outside
// 0x20-0x7F: for fields that should hold printable ASCII (drive models,
// serial numbers) but may hold binary garbage.
std::size_t narrowToWideUntilControl(std::string_view src, std::span<char16_t> dst);

// The 8-bit twin of narrowToWideUntilControl, for 8-bit outputs.
std::size_t copyTrimmedBytes(std::string_view src, std::span<char> dst);

// UTF-16 to UTF-16; when the copy ends at the source's end or a full
// destination, a last copied space is dropped.
std::size_t copyWideDropTrailingSpace(std::u16string_view src, std::span<char16_t> dst);

// UTF-16 to windows-1250; a character the code page lacks becomes "?".
std::size_t wideToNarrow(std::u16string_view src, std::span<char> dst);

}  // namespace orvicel
