// What the carving engine and the per-format routines exchange about one hit.
//
// A pre-check and a size analyser get the hit's unit and the bytes behind it
// up to the scan buffer's end; they read further only through the carve
// reader. An analyser answers a size in bytes (0: the unit is no file of its
// type) and may tell more through the hit's outcome. A finisher sees the
// entry about to be listed and may re-type it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "carving/reader/carve_reader.h"

namespace orvicel {

struct ScanEntry;
class RawExplorationState;

// Position in the type catalogue; 0 (the catalogue's first sentinel, never a
// type of a hit) means "no type".
using RawTypeIndex = std::uint16_t;
inline constexpr RawTypeIndex noRawType = 0;

// The status byte of a carved entry.
enum class RawHitStatus : std::uint8_t {
  cutShort = 0xFC,    // archive cut short: the walk resumes at the resume position
  unverified = 0xFD,  // size given by the analyser, end not checked (set before every analyser call)
  pending = 0xFE,     // a pending hit; never in a list
  estimated = 0xFF,   // size estimated, or a pending hit that was closed
  verified = 100,     // end found and checked
};

// Sizes are bytes; 0 rejects the hit.
using RawSize = std::uint64_t;
inline constexpr RawSize rawSizeRejected = 0;

// A name found in or built for a hit, at most `capacity` UTF-16 units.
// Only the units in use are ever written or copied: an empty name costs
// nothing to make, and one is made for every unit the walk offers.
class RawFoundName {
 public:
  static constexpr std::size_t capacity = 512;

  RawFoundName() noexcept {}  // NOLINT: the units beyond the length stay unwritten on purpose
  RawFoundName(const RawFoundName& other) noexcept { assign(other.text()); }
  RawFoundName& operator=(const RawFoundName& other) noexcept {
    if (this != &other) assign(other.text());
    return *this;
  }

  // Keeps as much of `text` as fits.
  void assign(std::u16string_view text) noexcept;
  void clear() { length_ = 0; }
  std::u16string_view text() const { return {units_.data(), length_}; }
  bool empty() const { return length_ == 0; }

 private:
  std::array<char16_t, capacity> units_;  // the first length_ hold the name
  std::size_t length_ = 0;
};

// What an analyser may tell about the hit besides its size. The engine
// resets it before every analyser call.
struct RawHitOutcome {
  RawHitStatus status = RawHitStatus::unverified;
  RawTypeIndex refinedType = noRawType;  // a more specific type, or none
  RawFoundName foundName;
  double durationMilliseconds = 0;  // playing time, from which the engine builds a name
  RawFoundName durationName;        // a name the analyser built from a playing time itself
  std::uint64_t resumeOffset = 0;   // with cutShort: where the walk goes on, from the hit's start
  std::uint64_t skipBytes = 0;      // bytes the walk may skip after the hit; below 512 means none
  // How far from the hit's start the analyser vouches for what it read: the
  // walk never skips past it, whatever the skip rules or skipBytes say. A
  // size that ends with a length nothing checks (a ZIP comment's) may reach
  // further than what the analyser saw for itself.
  std::uint64_t vouchedBytes = std::numeric_limits<std::uint64_t>::max();
  // The file runs on past the size answered, to an end nothing in it tells
  // (a sound written to a pipe): the engine keeps the hit pending, ended by
  // the next hit like a type without an analyser.
  bool endUnknown = false;
  // A TIFF-based camera photo (of this type) begins at the hit; its end is
  // not known. The engine keeps it open and lists it once a later hit, a
  // run of empty units, its horizon or the end of the region ends it.
  RawTypeIndex cameraItemType = noRawType;
};

// One hit being analysed.
struct RawAnalysis {
  // The hit's unit and the scan buffer's bytes behind it (at least one unit).
  std::span<const std::uint8_t> unit;
  // Volume offset of unit[0]; the carve reader takes offsets from here.
  std::uint64_t hitOffset = 0;
  CarveReader& reader;
  // Loop steps of this analysis; each analyser stops at its own limit.
  std::uint32_t steps = 0;
  RawHitOutcome outcome;
};

// One committed entry being finished.
struct RawFinishing {
  ScanEntry& entry;
  CarveReader& reader;
  RawExplorationState& exploration;
  RawTypeIndex refinedType = noRawType;
  // A name the finisher found for the entry; empty (the default, which
  // callers need not spell out) keeps the entry's name.
  RawFoundName foundName{};
};

using RawPreCheck = bool (*)(std::span<const std::uint8_t> unit);  // false rejects the hit
using RawSizeAnalyser = RawSize (*)(RawAnalysis& analysis);
using RawFinisher = void (*)(RawFinishing& finishing);

}  // namespace orvicel
