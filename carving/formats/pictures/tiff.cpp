#include "carving/formats/pictures/tiff.h"

#include <algorithm>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "carving/formats/pictures/tiff_extent.h"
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
  const TiffHeader start(bytes);
  result.firstDirectory = start.statedFirstDirectory();
  result.bigEndian = start.bigEndian();
  if (result.firstDirectory < bytes.size() || hasTextAt(bytes, 6, "HEAPCCDR")) {
    result.camera = cameraRawKind(start);
    return result;
  }
  // IFD0 behind the image data, where libtiff and ImageMagick write it:
  // read it and the values written behind it.
  const std::uint64_t available = hit.bytesToVolumeEnd();
  if (result.firstDirectory >= available) return result;
  const auto window = hit.fetch(result.firstDirectory,
                                static_cast<std::uint32_t>(std::min<std::uint64_t>(tagBytes, available - result.firstDirectory)));
  if (window.empty()) return result;
  result.camera = cameraRawKind(TiffHeader(window, result.firstDirectory, result.bigEndian, result.firstDirectory));
  return result;
}

RawSize analyseTiff(RawAnalysis& analysis) {
  const TiffHit hit = analyseTiffHit(analysis);
  if (hit.iiqSize != rawSizeRejected) return hit.iiqSize;
  if (!hit.camera) return rawSizeRejected;
  if (hit.camera->type == raw_type::tiffPhoto) {
    HitReader reader(analysis);
    if (const auto extent = tiffExtent(reader, hit.bigEndian, hit.firstDirectory)) {
      analysis.outcome.refinedType = raw_type::tiffPhoto;
      return *extent;
    }
  }
  analysis.outcome.cameraItemType = hit.camera->type;
  return analysis.reader.unitBytes();
}

}  // namespace orvicel
