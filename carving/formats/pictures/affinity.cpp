#include "carving/formats/pictures/affinity.h"

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "carving/formats/pictures/png.h"
#include "carving/formats/pictures/saturating.h"

namespace orvicel {

namespace {

// The header's u64 at 24 counts from this far into the file.
constexpr std::uint64_t previewOffsetBase = 29;
// The PNG signature and its IHDR chunk.
constexpr std::uint64_t pngHeaderBytes = 33;

}  // namespace

RawSize analyseAffinity(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, 32);
  if (header.empty()) return rawSizeRejected;
  const std::uint64_t preview = saturatingSum(littleEndianAt<std::uint64_t>(header, 24), previewOffsetBase);
  if (preview >= hit.bytesToVolumeEnd()) return hit.estimated(hit.bytesToVolumeEnd());
  if (!hasTextAt(hit.fetch(preview, 4), 0, "\x89PNG")) return hit.withinVolume(preview);
  return walkPngChunks(hit, preview + pngHeaderBytes);
}

}  // namespace orvicel
