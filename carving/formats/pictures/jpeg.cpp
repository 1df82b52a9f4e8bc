#include "carving/formats/pictures/jpeg.h"

#include <array>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/exif_name.h"
#include "carving/formats/pictures/hit_reader.h"

namespace orvicel {

namespace {

constexpr std::uint8_t markerPrefix = 0xFF;
constexpr std::uint8_t app0 = 0xE0;
constexpr std::uint8_t app1 = 0xE1;
constexpr std::uint8_t quantisationTables = 0xDB;
constexpr std::uint8_t startOfScan = 0xDA;

// A hit this close to its start is no picture when its structure breaks.
constexpr std::uint64_t shortestPicture = 32;
// How far the end marker is searched for behind the first scan.
constexpr std::uint64_t longestScanData = 0x2400000;
// Bytes loaded at least when the next marker is not yet readable.
constexpr std::uint32_t markerReadAhead = 4'096;
// A segment's marker, length and the signature of its payload ("Exif\0\0"
// and the TIFF byte order; "AVI1").
constexpr std::uint32_t segmentHeadBytes = 12;
// "Exif\0\0" and the segment's marker and length precede the TIFF header.
constexpr std::uint32_t exifTiffStart = 10;

RawSize endWithoutMarker(HitReader& hit, std::uint64_t position) {
  return position > shortestPicture ? hit.estimated(position) : rawSizeRejected;
}

void nameFromExif(HitReader& hit, std::uint64_t segment, std::uint16_t length) {
  if (length <= exifTiffStart - 2) return;
  const auto tiff = hit.fetch(segment + exifTiffStart, length - (exifTiffStart - 2));
  if (tiff.empty()) return;
  buildExifName(TiffHeader(tiff.first(length - (exifTiffStart - 2))), hit.outcome().foundName);
}

RawSize findEndMarker(HitReader& hit, std::uint64_t scanData) {
  static constexpr std::array<std::uint8_t, 2> endOfImage{0xFF, 0xD9};
  const auto search = hit.search(endOfImage, scanData, longestScanData);
  switch (search.end) {
    case PatternSearchEnd::found:
      return hit.withinVolume(scanData + search.distance + endOfImage.size());
    case PatternSearchEnd::limitReached:
      return hit.estimated(scanData + longestScanData);
    case PatternSearchEnd::volumeEnd:
      return hit.estimated(hit.bytesToVolumeEnd());
    case PatternSearchEnd::stepLimit:
    case PatternSearchEnd::stopped:
    case PatternSearchEnd::readFailed:
      break;
  }
  return endWithoutMarker(hit, scanData);
}

}  // namespace

RawSize analyseJpeg(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto start = hit.next(0, 4);
  if (start.size() < 4 || start[3] == 0xC3 || start[3] == 0xC4) return rawSizeRejected;

  std::uint64_t position = 2;
  while (true) {
    const auto segment = hit.stretch(position, segmentHeadBytes, markerReadAhead);
    if (segment.size() < 4) return endWithoutMarker(hit, position);
    if (segment[0] != markerPrefix || !hit.step()) return rawSizeRejected;
    const std::uint8_t marker = segment[1];
    if (marker == markerPrefix) {  // a fill byte before the marker
      ++position;
      continue;
    }
    if (marker == startOfScan) return findEndMarker(hit, position + 2);
    if (marker == quantisationTables) analysis.outcome.skipBytes = position;
    if (marker == app0 && hasTextAt(segment, 4, "AVI")) return rawSizeRejected;  // a Motion-JPEG frame
    const auto length = bigEndianAt<std::uint16_t>(segment, 2);
    if (marker == app1 && hasTextAt(segment, 4, "Exif") && (hasTextAt(segment, 10, "MM") || hasTextAt(segment, 10, "II"))) {
      nameFromExif(hit, position, length);
    }
    if (length == 0) return endWithoutMarker(hit, position);
    position += std::uint64_t{length} + 2;
  }
}

}  // namespace orvicel
