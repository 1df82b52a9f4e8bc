// The case tables behind the case-insensitive searches: upper and lower forms
// of every windows-1250 byte and of every UTF-16 unit.
//
// They come from data compiled into the program, never from the machine's
// locale, so every build and every machine finds the same matches.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvicel {

struct CaseTables {
  std::array<std::uint8_t, 256> upperByte;
  std::array<std::uint8_t, 256> lowerByte;
  std::array<char16_t, 65536> upperUnit;
  std::array<char16_t, 65536> lowerUnit;
};

// Fills the process-wide tables. Start-up calls it once; later calls, from
// any thread, find the tables built and return at once.
void buildCaseTables();

// The filled tables (built on first use if start-up has not done it yet);
// read-only and shared by every thread.
const CaseTables& caseTables();

// Names compared the way FAT and NTFS compare them: ignoring case.
bool sameNameIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace orvicel
