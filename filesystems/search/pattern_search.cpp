/*
 * Runs all four searches through one template, findUnits, which differs per search only in how
 * many start offsets it tries and how each pattern unit may appear: as itself, or as its upper and
 * lower forms from the case tables. findUnits gives the shared scanner the pattern's span in bytes
 * and the allowed values of its first and last bytes. It then confirms each candidate start with a
 * full unit-by-unit compare. The UTF-16 searches read units little-endian at any byte offset and
 * report the offset plus one.
 */
#include "filesystems/search/pattern_search.h"

#include <cstddef>

#include "core/case_tables.h"
#include "filesystems/search/pattern_scan.h"

namespace orvicel {
namespace {

// The two forms a pattern unit may take in the buffer.
template <class Unit>
struct Forms {
  Unit first;
  Unit second;
};

// For an exact search both forms are the unit itself, so each two-value test admits a single
// value.
struct ExactForms {
  template <class Unit>
  Forms<Unit> operator()(Unit unit) const {
    return {unit, unit};
  }
};

// Both forms are looked up in the case tables' byte arrays, indexed by the pattern byte.
struct ByteCaseForms {
  const CaseTables& tables;
  Forms<std::uint8_t> operator()(std::uint8_t byte) const { return {tables.upperByte[byte], tables.lowerByte[byte]}; }
};

struct UnitCaseForms {
  const CaseTables& tables;
  Forms<char16_t> operator()(char16_t unit) const { return {tables.upperUnit[unit], tables.lowerUnit[unit]}; }
};

// Units are stored little-endian, whatever their alignment in the buffer.
template <class Unit>
Unit readUnit(const std::uint8_t* buffer, std::size_t offset) {
  if constexpr (sizeof(Unit) == 1) {
    return buffer[offset];
  } else {
    // Low byte first: the bytes 0x41 0x00 give the unit 0x0041.
    return static_cast<Unit>(buffer[offset] | (buffer[offset + 1] << 8));
  }
}

std::uint8_t firstByte(std::uint8_t unit) { return unit; }
// Units are little-endian, so a UTF-16 pattern's first byte in memory is the low byte of its first
// unit and its last byte is the high byte of its last unit; 'A' (0x0041) starts with 0x41 and ends
// with 0x00.
std::uint8_t firstByte(char16_t unit) { return static_cast<std::uint8_t>(unit & 0xFF); }
std::uint8_t lastByte(std::uint8_t unit) { return unit; }
std::uint8_t lastByte(char16_t unit) { return static_cast<std::uint8_t>(unit >> 8); }

// The first start below `starts` where every unit of the pattern equals one
// of its forms. The caller has checked that a pattern at the last start fits.
template <class Unit, class FormsOf>
std::int64_t findUnits(const std::uint8_t* buffer, std::size_t starts, const Unit* pattern, std::uint32_t units,
                       FormsOf formsOf) {
  const Forms<Unit> head = formsOf(pattern[0]);
  const Forms<Unit> tail = formsOf(pattern[units - 1]);
  // The span counts bytes, so for a 3-unit UTF-16 pattern it is 6 and the tail byte checked is at
  // start + 5.
  const scan::PatternEnds ends{std::size_t{units} * sizeof(Unit),
                               {firstByte(head.first), firstByte(head.second)},
                               {lastByte(tail.first), lastByte(tail.second)}};
  // The scanner filters only on the end bytes, so this compares every unit, the ends included,
  // against both of its forms.
  return scan::findFirstMatch(buffer, 0, starts, ends, [&](std::size_t start) {
    for (std::uint32_t k = 0; k < units; ++k) {
      const Unit value = readUnit<Unit>(buffer, start + std::size_t{k} * sizeof(Unit));
      const Forms<Unit> forms = formsOf(pattern[k]);
      if (value != forms.first && value != forms.second) {
        return false;
      }
    }
    return true;
  });
}

// Starts a UTF-16 pattern may take: it must end before the buffer's last byte.
std::size_t unitPatternStarts(std::uint32_t length, std::uint32_t patternUnits) {
  // With length 10 and 2 units (span 4), starts run 0..5, so a match ends at byte 8 at the latest
  // and never on byte 9. A span as long as the buffer leaves no starts.
  const std::uint64_t span = std::uint64_t{patternUnits} * 2;
  return span < length ? static_cast<std::size_t>(length - span) : 0;
}

}  // namespace

std::int64_t findNoCase(const std::uint8_t* buffer, std::uint32_t length, const std::uint8_t* pattern,
                        std::uint32_t patternLength) {
  if (patternLength == 0 || patternLength > length) {
    return -1;
  }
  // With length 8 and a 3-byte pattern, starts run 0..5, so a match may end on the last byte.
  return findUnits(buffer, length - patternLength + 1, pattern, patternLength, ByteCaseForms{caseTables()});
}

std::int64_t searchBytes(const std::uint8_t* buffer, std::uint32_t length, const std::uint8_t* pattern,
                         std::uint32_t patternLength) {
  if (patternLength == 0 || patternLength >= length) {
    return -1;
  }
  // Starts stop one earlier than in findNoCase: with length 8 and a 3-byte pattern they run 0..4,
  // leaving a byte after any match.
  return findUnits(buffer, length - patternLength, pattern, patternLength, ExactForms{});
}

std::int64_t findNoCaseW(const std::uint8_t* buffer, std::uint32_t length, const char16_t* pattern,
                         std::uint32_t patternUnits) {
  // This check comes first because findUnits reads pattern[units - 1].
  if (patternUnits == 0) {
    return -1;
  }
  // plusOne keeps -1 as -1 and turns a match at offset 0 into 1.
  return scan::plusOne(
      findUnits(buffer, unitPatternStarts(length, patternUnits), pattern, patternUnits, UnitCaseForms{caseTables()}));
}

std::int64_t searchBytesW(const std::uint8_t* buffer, std::uint32_t length, const char16_t* pattern,
                          std::uint32_t patternUnits) {
  if (patternUnits == 0) {
    return -1;
  }
  return scan::plusOne(findUnits(buffer, unitPatternStarts(length, patternUnits), pattern, patternUnits, ExactForms{}));
}

}  // namespace orvicel
