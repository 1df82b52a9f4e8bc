/*
 * Builds the gtest case names: caseName turns a sentence into an identifier, hexName writes a
 * number in hexadecimal, and fsKindName names each FsKind. The output holds only ASCII letters and
 * digits (plus "0x"), as gtest requires.
 */
#include "tests/support/param_names.h"

#include <string>

namespace orvicel::test {
namespace {

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string caseName(std::string_view text) {
  std::string name;
  bool wordStart = true;
  for (const char c : text) {
    // An apostrophe is dropped without starting a new word.
    if (c == '\'') continue;  // "file's" is one word
    if (!isAsciiAlnum(c)) {
      wordStart = true;
      continue;
    }
    // Only a lower-case first letter is raised; upper case stays, so "FAT" keeps its form.
    name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    wordStart = false;
  }
  return name;
}

std::string hexName(std::uint64_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string reversed;
  // do-while, so 0 still yields one digit, "0".
  do {
    reversed += digits[value % 16];
    value /= 16;
  } while (value != 0);
  // Digits came least significant first: 0xFF8 gives "8FF", reversed to "FF8".
  return "0x" + std::string(reversed.rbegin(), reversed.rend());
}

std::string fsKindName(FsKind kind) {
  switch (kind) {
    case FsKind::none: return "None";
    case FsKind::fat12: return "Fat12";
    case FsKind::fat16: return "Fat16";
    case FsKind::fat32: return "Fat32";
    case FsKind::ntfs: return "Ntfs";
    case FsKind::exfat: return "Exfat";
    case FsKind::unrecognised: return "Unrecognised";
    case FsKind::detect: return "Detect";
  }
  // Reached only by a value outside the named enumerators, which then still gets a distinct name.
  return "Kind" + std::to_string(static_cast<int>(kind));
}

}  // namespace orvicel::test
