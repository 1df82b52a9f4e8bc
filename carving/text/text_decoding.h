// Reading the characters of an 8-bit text whose encoding is not known: a
// byte-order mark or a "charset=" declaration says it, else text that is
// valid UTF-8 is taken as UTF-8 and the rest as windows-1250.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "carving/text/text_kind_tests.h"

namespace orvicel {

enum class TextEncoding { utf8, windows1250, iso88592, latin1 };

// The encoding a "charset=" declaration in the first 4 KiB names, when it
// names one of the three.
std::optional<TextEncoding> charsetFromText(TextBytes bytes);

// Byte-order mark, then declaration, then the UTF-8 test over the first 4 KiB.
TextEncoding detectTextEncoding(TextBytes bytes);

// The encoding a MIME charset name stands for; UTF-8 for names not known.
TextEncoding encodingOfCharsetName(std::string_view lowerCaseName);

// The next UTF-16 unit at `at`, which moves past the bytes read. A character
// beyond the Basic Multilingual Plane, a broken or cut UTF-8 sequence gives
// '?' (a broken one advancing by one byte). `at` must lie before the end.
char16_t nextCodeUnit(TextEncoding encoding, TextBytes bytes, std::size_t& at);

}  // namespace orvicel
