// The case tables behind the case-insensitive searches: upper and lower forms
// of every 8-bit byte and of every UTF-16 unit.
//
// On Windows the program builds them at start-up from the system's own case
// conversion, so that its searches and name comparisons match as the
// system's do for the ANSI code page in use. Without that conversion (other
// platforms, tests) they come from data compiled into the program: the
// windows-1250 code page and Unicode's simple case mapping.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvicel {

struct CaseTables {
  std::array<std::uint8_t, 256> upperByte;
  std::array<std::uint8_t, 256> lowerByte;
  std::array<char16_t, 65536> upperUnit;
  std::array<char16_t, 65536> lowerUnit;
};

// A platform's case conversion of a buffer in place: for its 8-bit code
// page, and for UTF-16. A conversion left null keeps the compiled table.
struct CaseConversion {
  void (*upperBytes)(std::span<std::uint8_t> bytes) = nullptr;
  void (*lowerBytes)(std::span<std::uint8_t> bytes) = nullptr;
  void (*upperUnits)(std::span<char16_t> units) = nullptr;
  void (*lowerUnits)(std::span<char16_t> units) = nullptr;
};

// Fills the tables: from the compiled data, then each table the conversion
// gives is rebuilt as its conversion of every byte or unit.
void fillCaseTables(CaseTables& out, const CaseConversion& conversion);

// Fills the process-wide tables, from the compiled data or with the
// platform's conversion. The first call builds them; later calls, from any
// thread, find them built and return at once, so start-up makes the first.
void buildCaseTables();
void buildCaseTables(const CaseConversion& conversion);

// The filled tables (built on first use if start-up has not done it yet);
// read-only and shared by every thread.
const CaseTables& caseTables();

// Names compared the way FAT and NTFS compare them: ignoring case.
bool sameNameIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace orvicel
