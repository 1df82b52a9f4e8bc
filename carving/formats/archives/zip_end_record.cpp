#include "carving/formats/archives/zip_end_record.h"

#include <array>
#include <functional>
#include <optional>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"
#include "carving/reader/pattern_across_units.h"

namespace orvicel {

namespace {

constexpr std::array<std::uint8_t, 4> endSignature{'P', 'K', 5, 6};
constexpr std::uint64_t endRecordSearchLimit = 64ull << 20;
// End-record signatures inside member data, or of another package behind
// this one, do not fit; a few are passed over.
constexpr int endRecordCandidatesTried = 16;
// A directory offset or size holding this lives in the ZIP64 end record.
constexpr std::uint32_t inZip64Record = 0xFFFFFFFF;

struct EndRecord {
  std::uint64_t at = 0;  // from the hit's start
  std::uint64_t size = 0;
  bool fitsDirectory = false;   // the directory it points at ends where it begins
  bool directoryInZip64 = false;  // it cannot tell: the ZIP64 end record holds the directory's place
};

std::optional<EndRecord> readEndRecord(RawAnalysis& analysis, std::uint64_t at) {
  const auto record = readAhead(analysis, at, zipEndRecordBytes, 0);
  if (record.size() < zipEndRecordBytes) return std::nullopt;
  const std::uint32_t directorySize = archive_bytes::le<std::uint32_t>(record, 12);
  const std::uint32_t directoryOffset = archive_bytes::le<std::uint32_t>(record, 16);
  const std::uint16_t commentBytes = archive_bytes::le<std::uint16_t>(record, 20);
  EndRecord end;
  end.at = at;
  end.size = at + zipEndRecordBytes + commentBytes;
  end.fitsDirectory = std::uint64_t{directoryOffset} + directorySize == at;
  end.directoryInZip64 = directoryOffset == inZip64Record || directorySize == inZip64Record;
  return end;
}

}  // namespace

RawSize zipSizeFromEndRecord(RawAnalysis& analysis, std::uint64_t from) {
  std::optional<EndRecord> first;
  std::uint64_t searchFrom = from;
  for (int candidate = 0; candidate < endRecordCandidatesTried; ++candidate) {
    const std::uint64_t searched = searchFrom - from;
    if (searched > endRecordSearchLimit) break;
    const PatternSearchResult found =
        findPatternAcrossUnits(analysis.reader, endSignature, analysis.hitOffset + searchFrom,
                               endRecordSearchLimit - searched, analysis.steps, {});
    if (!found.found()) break;
    const std::optional<EndRecord> end = readEndRecord(analysis, searchFrom + found.distance);
    if (!end) break;
    if (end->fitsDirectory) {
      analysis.outcome.status = RawHitStatus::verified;
      // The comment's length is the one field nothing checks.
      analysis.outcome.vouchedBytes = end->at + zipEndRecordBytes;
      return clampToVolume(analysis, end->size);
    }
    if (!first && end->directoryInZip64) first = end;
    searchFrom = end->at + 1;
  }
  analysis.outcome.status = RawHitStatus::estimated;
  return first ? clampToVolume(analysis, first->size) : rawSizeRejected;
}

}  // namespace orvicel
