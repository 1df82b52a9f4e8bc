#include "carving/formats/archives/zip_data_descriptor.h"

#include <array>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/reader/pattern_across_units.h"

namespace orvicel {

namespace {

constexpr std::array<std::uint8_t, 4> descriptorSignature{'P', 'K', 7, 8};
constexpr std::uint64_t descriptorSearchLimit = 64ull << 20;
// Signatures inside member data whose sizes do not fit are passed over, a
// few at most.
constexpr int descriptorCandidatesTried = 16;
// Signature, CRC, then the packed size in 32 bits, or in 64 for a ZIP64 member.
constexpr std::uint32_t descriptorLook = 24;

}  // namespace

std::optional<std::uint64_t> zipDataDescriptorAfter(RawAnalysis& analysis, std::uint64_t dataStart) {
  std::uint64_t from = dataStart;
  for (int candidate = 0; candidate < descriptorCandidatesTried; ++candidate) {
    const std::uint64_t searched = from - dataStart;
    if (searched > descriptorSearchLimit) return std::nullopt;
    const PatternSearchResult found =
        findPatternAcrossUnits(analysis.reader, descriptorSignature, analysis.hitOffset + from,
                               descriptorSearchLimit - searched, analysis.steps, {});
    if (!found.found()) return std::nullopt;
    const std::uint64_t at = from + found.distance;
    const auto descriptor = readAhead(analysis, at, descriptorLook, 0);
    const std::uint64_t packed = at - dataStart;
    if (archive_bytes::le<std::uint32_t>(descriptor, 8) == packed ||
        archive_bytes::le<std::uint64_t>(descriptor, 8) == packed) {
      return at;
    }
    from = at + 1;
  }
  return std::nullopt;
}

}  // namespace orvicel
