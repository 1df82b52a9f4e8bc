#include "carving/engine/skip_rules.h"

#include <algorithm>

namespace orvicel {
namespace {

constexpr std::uint64_t minimumAnalyserSkip = 512;

std::uint64_t ruleSkip(const RawFileType& type, RawSize size, const RawHitOutcome& outcome) {
  // A type without its analyser (or one only an analyser produces, such as
  // a DOCX found by the ZIP analyser) has no body the walk knows.
  if (!type.dispatchedBySize()) return 0;
  switch (type.bodySkip) {
    case RawBodySkip::walkedBody:
      if (outcome.status == RawHitStatus::estimated) return 0;
      return outcome.status == RawHitStatus::cutShort ? outcome.resumeOffset : size;
    case RawBodySkip::verifiedBody:
      return outcome.status == RawHitStatus::verified ? size : 0;
    case RawBodySkip::none:
      break;
  }
  return 0;
}

}  // namespace

std::uint64_t rawSkipBytes(const RawFileType& type, RawSize size, const RawHitOutcome& outcome) {
  const std::uint64_t skip =
      outcome.skipBytes >= minimumAnalyserSkip ? outcome.skipBytes : ruleSkip(type, size, outcome);
  return std::min(skip, outcome.vouchedBytes);
}

}  // namespace orvicel
