// The end of a PDF file in a raw buffer, for the PDF analyser's search.
#pragma once

#include <cstdint>

namespace orvicel {

// Where a PDF file ends, whichever comes first in the buffer:
//  - the first "%EOF": the offset of its 'E' (of its '%' plus one);
//  - a long zero run, as free space after a file's end looks: a zero block of
//    16 bytes at offset 16k + 15 with at least 1,856 bytes from the block to
//    the buffer's end, whose 32-bit words 16, 272, ..., 1,808 bytes further
//    (every 256 bytes) are zero too: the offset of the block's last byte.
std::int64_t findPdfEof(const std::uint8_t* buffer, std::uint32_t length);

}  // namespace orvicel
