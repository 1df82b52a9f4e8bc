// The FILE record of the MFT: its header fields and the update-sequence
// fixup that restores the last two bytes of every 512-byte block.
#pragma once

#include <cstdint>
#include <span>

#include "core/little_endian.h"

namespace orvicel {

inline constexpr std::uint32_t fixupBlockBytes = 512;
inline constexpr std::uint16_t recordFlagInUse = 0x0001;
// A file reference holds the record's number in its low 48 bits and the
// record's sequence number above them.
inline constexpr std::uint64_t recordNumberMask = 0xFFFFFFFFFFFFull;

// A field of a record or attribute; 0 when it lies outside the bytes.
template <typename T>
T fieldAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return 0;
  return loadLittleEndian<T>(bytes.data() + offset);
}

inline bool hasFileSignature(std::span<const std::uint8_t> record) {
  return record.size() >= 4 && record[0] == 'F' && record[1] == 'I' && record[2] == 'L' && record[3] == 'E';
}

inline std::uint16_t recordFlags(std::span<const std::uint8_t> record) { return fieldAt<std::uint16_t>(record, 22); }
inline bool recordInUse(std::span<const std::uint8_t> record) { return (recordFlags(record) & recordFlagInUse) != 0; }
// The record's own number (NTFS 3.1 keeps it at 44).
inline std::uint32_t recordNumberField(std::span<const std::uint8_t> record) {
  return fieldAt<std::uint32_t>(record, 44);
}

enum class FixupResult : std::uint8_t {
  applied,
  badHeader,  // the update-sequence array does not fit in the record's first block
  torn,       // applied, but a block does not end with the check value: it
              // was written apart from the others (a crash mid-write), so
              // the record mixes two versions of itself
};

// Whether the record's saved bytes were put back (torn or not).
constexpr bool fixupsApplied(FixupResult result) { return result != FixupResult::badHeader; }

// Puts the saved bytes back over the last two bytes of every block. The
// blocks fixed are (update-sequence count - 1), taken unsigned, and never
// more than the record holds; a count of 1 fixes nothing. A block whose
// last two bytes differ from the check value is fixed all the same and
// makes the record `torn`: what it holds is still the best there is. A
// record with a `badHeader` is left unchanged.
FixupResult applyFixups(std::span<std::uint8_t> record);

}  // namespace orvicel
