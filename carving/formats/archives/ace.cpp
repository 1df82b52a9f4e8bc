/*
 * Sizes an ACE archive by walking its headers from the end of the archive header. Each file header
 * adds its own span plus its packed size. The walk ends at a recovery record, an unknown or
 * unreadable header, an implausible file name, or after mostAceHeaders steps, and every exit
 * clamps the reached size to the volume.
 */
#include <algorithm>

#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;
using archive_bytes::le;

constexpr std::uint32_t mostAceHeaders = 1'000'000;
constexpr std::uint32_t aceHeaderLook = 4'096;
constexpr std::uint32_t aceReadAhead = 16u << 10;

enum AceHeader : std::uint8_t { fileHeader = 1, recoveryRecord = 2, recoveryRecordV2 = 5 };

// Every header is its CRC (2) and size (2), then as many bytes as the size
// says: type (1), flags (2), and for a file the packed size at 7, the name's
// length at 33 and the name at 35.
bool holdsPlausibleName(Bytes header) {
  // A zero length, a name running past the header bytes, or any zero byte in the name fails.
  const std::uint16_t length = le<std::uint16_t>(header, 33);
  if (length == 0 || !archive_bytes::holds(header, 35, length)) return false;
  const Bytes name = header.subspan(35, length);
  return std::none_of(name.begin(), name.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

RawSize analyseAce(RawAnalysis& analysis) {
  // The archive header's span is 4 bytes plus its size field at 2; e.g. a size of 0x20 puts the
  // first file header at 36.
  std::uint64_t size = 4ull + le<std::uint16_t>(analysis.unit, 2);
  while (true) {
    if (++analysis.steps > mostAceHeaders) break;
    const Bytes header = readAhead(analysis, size, aceHeaderLook, aceReadAhead);
    if (header.empty()) break;
    const std::uint64_t headerSpan = 4ull + le<std::uint16_t>(header, 2);
    // A header too short to hold its type byte counts as type 0 and ends the walk at the size
    // reached so far.
    switch (header.size() >= 5 ? header[4] : 0) {
      case fileHeader:
        // A file header with a bad name is left out: the size stops before it.
        if (!holdsPlausibleName(header)) return clampToVolume(analysis, size);
        size += headerSpan + le<std::uint32_t>(header, 7);
        break;
      case recoveryRecord:
      case recoveryRecordV2: {
        std::uint64_t end = size + headerSpan + le<std::uint32_t>(header, 7);
        // When flag bit 0 is set, the 32-bit field at 11 is added to the end as well.
        if ((header.size() > 5 && (header[5] & 1) != 0)) end += le<std::uint32_t>(header, 11);
        return clampToVolume(analysis, end);
      }
      default:
        return clampToVolume(analysis, size);
    }
  }
  return clampToVolume(analysis, size);
}

}  // namespace orvicel
