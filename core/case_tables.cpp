/*
 * Builds the process-wide case tables once. It starts from identity tables, patches them with the
 * compiled case runs, and derives the byte tables by mapping each windows-1250 byte through the
 * unit tables and back. Any platform conversion then rebuilds its own table. call_once guards the
 * build, so only the first call's conversion takes effect.
 */
#include "core/case_tables.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <span>

#include "core/case_data.h"
#include "core/windows1250.h"

namespace orvicel {
namespace {

// 256 KiB: static storage, never a thread's stack.
CaseTables tables;
std::once_flag tablesBuilt;

void applyRuns(std::array<char16_t, 65536>& table, std::span<const case_data::CaseRun> runs) {
  for (const case_data::CaseRun& run : runs) {
    // unit is 32-bit, so a run that ends at 0xFFFF cannot wrap past it.
    for (std::uint32_t unit = run.first; unit <= run.last; unit += run.step) {
      table[unit] = static_cast<char16_t>(static_cast<std::int32_t>(unit) + run.delta);
    }
  }
}

// The windows-1250 byte of a unit; a case form the code page cannot write
// (the upper-case micro sign is Greek) leaves the byte as it was.
std::uint8_t unitToWindows1250(char16_t unit, std::uint8_t fallback) {
  // Searches all 256 bytes in order; the first byte that widens to the unit wins.
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (widenWindows1250(static_cast<std::uint8_t>(byte)) == unit) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  return fallback;
}

void fillCompiled(CaseTables& out) {
  for (std::size_t unit = 0; unit < out.upperUnit.size(); ++unit) {
    out.upperUnit[unit] = static_cast<char16_t>(unit);
    out.lowerUnit[unit] = static_cast<char16_t>(unit);
  }
  applyRuns(out.upperUnit, case_data::toUpperRuns);
  applyRuns(out.lowerUnit, case_data::toLowerRuns);

  for (unsigned value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    const char16_t unit = widenWindows1250(byte);
    // For example, byte 0x61 widens to U+0061, whose upper form U+0041 narrows back to 0x41.
    out.upperByte[byte] = unitToWindows1250(out.upperUnit[unit], byte);
    out.lowerByte[byte] = unitToWindows1250(out.lowerUnit[unit], byte);
  }
}

template <typename Element, std::size_t Size>
void convertIdentity(std::array<Element, Size>& table, void (*convert)(std::span<Element>)) {
  if (convert == nullptr) return;
  // With each entry holding its own index, the conversion leaves every entry holding the converted
  // form of that index.
  for (std::size_t i = 0; i < Size; ++i) table[i] = static_cast<Element>(i);
  convert(table);
}

}  // namespace

void fillCaseTables(CaseTables& out, const CaseConversion& conversion) {
  fillCompiled(out);
  convertIdentity(out.upperByte, conversion.upperBytes);
  convertIdentity(out.lowerByte, conversion.lowerBytes);
  convertIdentity(out.upperUnit, conversion.upperUnits);
  convertIdentity(out.lowerUnit, conversion.lowerUnits);
}

void buildCaseTables() { buildCaseTables(CaseConversion{}); }

void buildCaseTables(const CaseConversion& conversion) {
  std::call_once(tablesBuilt, [&conversion] { fillCaseTables(tables, conversion); });
}

const CaseTables& caseTables() {
  buildCaseTables();
  return tables;
}

bool sameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  const CaseTables& cases = caseTables();
  // Sizes are compared first. Units then match by their upper forms, so names that differ only in
  // case compare equal.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
           return cases.upperUnit[x] == cases.upperUnit[y];
         });
}

}  // namespace orvicel
