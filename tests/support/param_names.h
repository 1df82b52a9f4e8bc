// Names for the cases of parameterised tests. Every case becomes its own
// ctest entry under this name, so it must read well and must not depend on
// the build (gtest's default, the case's index, says nothing; a printed
// struct shows raw bytes). gtest takes letters, digits and '_' only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/fs_kind.h"

namespace orvicel::test {

// A sentence as a name: each word's first letter capitalised, the words
// joined, everything but letters and digits dropped ("the file's FAT: in
// one piece" gives "TheFilesFATInOnePiece").
std::string caseName(std::string_view text);

// "0x" and the upper-case hexadecimal digits, without leading zeros.
std::string hexName(std::uint64_t value);

// "Fat12", "Fat16", "Fat32", "Ntfs", "Exfat", ...
std::string fsKindName(FsKind kind);

}  // namespace orvicel::test
