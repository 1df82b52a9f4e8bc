#include "carving/engine/skip_rules.h"

#include <algorithm>
#include <array>

#include "carving/types/type_indexes.h"

namespace orvicel {
namespace {

// Formats whose analyser walks the whole body: a size the walk found covers
// it; an estimated one (a header's claim nothing behind it confirmed, a walk
// that lost its way) covers nothing the walk may jump over.
constexpr std::array bodyWalkedTypes{
    raw_type::mp3Frames, RawTypeIndex{61}, raw_type::mp3Id3, raw_type::tar,     raw_type::torrent,
    raw_type::ogg,       raw_type::aac,    raw_type::mpgPack, raw_type::mpgProgramEnd, raw_type::mpgSequence,
    raw_type::mts,       raw_type::m2ts,   raw_type::mxf,
};

// Formats whose body is skipped only when the analyser saw the end.
constexpr std::array verifiedEndTypes{raw_type::blend, raw_type::aep};

constexpr std::uint64_t minimumAnalyserSkip = 512;

template <std::size_t N>
bool listed(const std::array<RawTypeIndex, N>& types, RawTypeIndex index) {
  return std::find(types.begin(), types.end(), index) != types.end();
}

std::uint64_t ruleSkip(const RawFileType& type, RawSize size, const RawHitOutcome& outcome) {
  // A type without its analyser (or one only an analyser produces, such as
  // a DOCX found by the ZIP analyser) has no body the walk knows.
  if (!type.dispatchedBySize()) return 0;
  if (type.index == raw_type::zip || type.index == raw_type::rar) {
    if (outcome.status == RawHitStatus::estimated) return 0;
    return outcome.status == RawHitStatus::cutShort ? outcome.resumeOffset : size;
  }
  if (listed(bodyWalkedTypes, type.index)) return outcome.status == RawHitStatus::estimated ? 0 : size;
  if (listed(verifiedEndTypes, type.index) && outcome.status == RawHitStatus::verified) return size;
  return 0;
}

}  // namespace

std::uint64_t rawSkipBytes(const RawFileType& type, RawSize size, const RawHitOutcome& outcome) {
  const std::uint64_t skip =
      outcome.skipBytes >= minimumAnalyserSkip ? outcome.skipBytes : ruleSkip(type, size, outcome);
  return std::min(skip, outcome.vouchedBytes);
}

}  // namespace orvicel
