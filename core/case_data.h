// The code page and Unicode facts the case tables are built from, generated
// once by make_case_data.py so that no build depends on the machine's locale.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel::case_data {

// A run of BMP units that share one case mapping: every step-th unit from
// first to last maps to itself plus delta.
struct CaseRun {
  char16_t first;
  char16_t last;
  std::uint8_t step;
  std::int32_t delta;
};

// Simple (one unit to one unit) mappings; units outside every run map to
// themselves.
extern const std::span<const CaseRun> toUpperRuns;
extern const std::span<const CaseRun> toLowerRuns;

}  // namespace orvicel::case_data
