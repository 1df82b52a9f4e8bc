// The first tier of type recognition: a slot per value of a unit's first
// 16-bit little-endian word, built at compile time from the signatures on
// the catalogue's rows. A slot holds the types whose signature begins with
// its word, tried in order until one's test of the head holds; every other
// slot gives nothing. The table is constant and shared; what differs between
// scans is only whether RAW analysis is on.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"
#include "carving/dispatch/unit_head.h"

namespace orvicel {

// What the boot-sector slot answers: not a type, but a unit the walk offers
// to the NTFS boot-sector probe.
inline constexpr RawTypeIndex bootSectorCandidate = 0xFFFF;

// The first word of a unit whose bytes 0 and 1 are `first` and `second`.
constexpr std::uint16_t firstWordOf(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(first | second << 8);
}

// The slot of the jump an NTFS boot sector begins with (EB 52 90). The
// sector's 55 AA lies at its end, where no slot ever looks: a slot of that
// word would never meet a boot sector.
inline constexpr std::uint16_t bootSectorWord = firstWordOf(0xEB, 0x52);

class RawSignatureTable {
 public:
  // With RAW analysis off only the boot-sector slot answers.
  explicit RawSignatureTable(bool rawAnalysis);

  bool rawAnalysis() const { return rawAnalysis_; }

  // The slot's answer for the unit: a type, bootSectorCandidate or noRawType.
  RawTypeIndex check(RawUnitHead head) const;

  // Whether the slot of `word` holds a type's signature (or is the boot
  // sector's) while RAW analysis is on.
  static bool registered(std::uint16_t word);
  // The words of every slot registered while RAW analysis is on, the
  // boot-sector slot excepted, in ascending order.
  static std::span<const std::uint16_t> typeSlotWords();

 private:
  bool rawAnalysis_;
};

}  // namespace orvicel
