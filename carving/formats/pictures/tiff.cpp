#include "carving/formats/pictures/tiff.h"

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

// Phase One's size field counts from behind a 4 KiB header block.
constexpr RawSize iiqHeaderBytes = 4'096;
// IFD0 and the values the camera tags point at lie within this much.
constexpr std::uint32_t tagBytes = 131'072;

}  // namespace

TiffHit analyseTiffHit(RawAnalysis& analysis) {
  HitReader hit(analysis);
  TiffHit result;
  const auto head = hit.next(0, 16);
  if (hasTextAt(head, 8, "IIII") && hasTextAt(head, 12, "CwaR")) {
    analysis.outcome.refinedType = raw_type::iiq;
    result.iiqSize = hit.withinVolume(littleEndianAt<std::uint32_t>(head, 4) + iiqHeaderBytes);
    return result;
  }
  const auto bytes = hit.fetchStart(tagBytes);
  if (bytes.empty()) return result;
  result.camera = cameraRawKind(TiffHeader(bytes));
  return result;
}

RawSize analyseTiff(RawAnalysis& analysis) {
  const TiffHit hit = analyseTiffHit(analysis);
  if (hit.iiqSize != rawSizeRejected) return hit.iiqSize;
  if (!hit.camera) return rawSizeRejected;
  analysis.outcome.cameraItemType = hit.camera->type;
  return analysis.reader.unitBytes();
}

}  // namespace orvicel
