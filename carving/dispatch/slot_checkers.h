// The registered slots: each first word with its checker.
#pragma once

#include <cstdint>
#include <span>

#include "carving/dispatch/signature_table.h"

namespace orvicel {

struct RawSlotRow {
  std::uint16_t word;
  RawSlotChecker checker;
};

// Every registered slot, the boot-sector slot included, in ascending order
// of their words.
std::span<const RawSlotRow> rawSlotRows();

}  // namespace orvicel
