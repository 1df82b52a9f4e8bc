// Finders of single markers in raw buffers: one byte, the JPEG end of image
// and the end of a PDF file. Each returns a position or -1 when there is none
// (always -1 for an empty buffer); mind the conventions, which callers rely on.
#pragma once

#include <cstdint>

namespace orvicel {

// Position of the first byte `value`, counted from 1 (its offset plus one).
std::int64_t findByte(const std::uint8_t* buffer, std::uint32_t length, std::uint8_t value);

// Position of the first 0x1A (Ctrl+Z, the end of old text files), counted from 1.
std::int64_t findCtrlZ(const std::uint8_t* buffer, std::uint32_t length);

// Position of the first '!', counted from 1.
std::int64_t findExclamation(const std::uint8_t* buffer, std::uint32_t length);

// Offset of the D9 of the first FF D9 pair (the JPEG end-of-image marker).
std::int64_t findJpegEnd(const std::uint8_t* buffer, std::uint32_t length);

// Where a PDF file ends, whichever comes first in the buffer:
//  - the first "%EOF": the offset of its 'E' (of its '%' plus one);
//  - a long zero run, as free space after a file's end looks: a zero block of
//    16 bytes at offset 16k + 15 with at least 1,856 bytes from the block to
//    the buffer's end, whose 32-bit words 16, 272, ..., 1,808 bytes further
//    (every 256 bytes) are zero too: the offset of the block's last byte.
std::int64_t findPdfEof(const std::uint8_t* buffer, std::uint32_t length);

}  // namespace orvicel
