// The file-name filter of listings and of the search in results.
#pragma once

#include <string_view>

namespace orvicel {

// Whether a name passes a mask. The name is compared in lower case (through
// the program's case tables); the mask is used as given, so callers pass it
// in lower case.
//
// "*" stands for any run of characters. Unlike a shell glob, the part before
// the first "*" may occur anywhere in the name: a mask without "*" matches
// every name that contains it ("bc" matches "abcd"), while "*.jpg" needs the
// name to end in ".jpg". A "?" in the mask is an ordinary character. A "?"
// in the name is a letter the file system lost (the first letter of a
// deleted FAT name): in the part before the first "*" it matches any one mask
// character, and at a "*" it is skipped ("?hoto.jpg" matches "photo" and
// "*hoto.jpg").
bool matchWildcard(std::u16string_view name, std::u16string_view mask);

}  // namespace orvicel
