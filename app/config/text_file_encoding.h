// The encodings of the program's INI files (configuration and language
// files). Files are written as UTF-16LE with a byte-order mark, the one form
// in which the system's profile routines keep every character; files are read
// in whatever form the mark declares, since people edit them with any editor.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel {

// UTF-16LE, UTF-16BE or UTF-8 by the byte-order mark, which is dropped;
// without a mark the bytes are windows-1250. A broken UTF-8 sequence
// becomes U+FFFD and a UTF-16 file of odd length loses its last byte.
std::u16string decodeTextFile(std::span<const std::byte> bytes);

// The byte-order mark and the text as UTF-16LE.
std::vector<std::byte> encodeUtf16LeWithBom(std::u16string_view text);

}  // namespace orvicel
