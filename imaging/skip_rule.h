// How far an imaging job jumps past an unreadable sector when skipping is
// on. A failing disk slows to a crawl in its damaged areas: reading them
// sector by sector can take days, so the user may trade the sectors right
// behind a failure for speed. Pure, so that the rule is tested as it runs.
#pragma once

#include <cstdint>

namespace orvicel {

// The stored numbers are those of the dialog's radio buttons.
enum class SkipMode : std::uint8_t {
  once = 1,      // skip the chosen length once, then read sector by sector again
  cyclic = 2,    // skip the chosen length after every chunk with an error
  doubling = 3,  // 1, 2, 4 ... sectors after consecutive failing chunks, capped
};

// The units of the chosen skip length.
enum class SkipUnit : std::uint8_t { sectors, kilobytes, megabytes, gigabytes };

// The chosen length in sectors of `bytesPerSector`: a negative value skips
// nothing (never a huge unsigned number), a product too large for 64 bits
// is cut to the largest one.
std::uint64_t skipLengthInSectors(std::int64_t value, SkipUnit unit, std::uint32_t bytesPerSector);

struct SkipStep {
  std::uint64_t length = 0;   // sectors written as zeros from the failing sector on
  std::uint32_t level = 0;    // the doubling rule's level after this skip
  bool limitReached = false;  // the doubling rule's length was cut to its cap
};

// The doubling rule's memory between skips. The level counts the skips
// since the last chunk that was read without an error; the job sets it
// to 0 after every such chunk.
struct DoublingSkip {
  std::uint32_t level = 0;
  std::uint64_t length = 0;
};

// The doubling rule's cap: a thousandth of the source, at least a sector.
std::uint64_t doublingSkipCap(std::uint64_t totalSectors);

// The skip that starts at the failing sector `start` of a source of
// `totalSectors`. It is never empty, so that the job always moves past the
// failure (a chosen length of 0 would read the same chunk again forever),
// and never reaches past the source's end.
SkipStep nextSkip(SkipMode mode, std::uint64_t chosenLength, DoublingSkip& doubling, std::uint64_t start,
                  std::uint64_t totalSectors);

}  // namespace orvicel
