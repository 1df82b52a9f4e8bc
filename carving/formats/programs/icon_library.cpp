/*
 * Sizes an NE icon library from its resource table. analyseIcl checks the MZ stub and follows the
 * offset at byte 60 to the "NE" header. Field 36 of that header gives the resource table. The
 * table starts with a shift count, followed by type records, each an 8-byte head with a type and
 * an entry count and then 12-byte entries. Only icon and icon-group records are accepted.
 * entriesEnd turns each entry's offset and length into bytes and keeps the farthest end; a zero
 * type ends the records.
 */
#include "carving/formats/programs/icon_library.h"

#include <algorithm>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

using media::littleEndianAt;

constexpr std::uint32_t mostNewHeaderOffset = 64 * 1024;
constexpr std::uint32_t resourceTableField = 36;
constexpr std::uint32_t typeRecordBytes = 8;
constexpr std::uint32_t resourceEntryBytes = 12;
constexpr std::uint16_t iconType = 0x8003;
constexpr std::uint16_t iconGroupType = 0x800E;
// Offsets and lengths are u16 units of 2^shift bytes; a shift past 16 would
// put resources beyond any icon library's few megabytes.
constexpr std::uint8_t largestShift = 16;
constexpr std::uint32_t typeLimit = 1'000;
constexpr std::uint32_t iconTableReadAhead = 4'096;

// The end of the furthest resource of one type record's entries.
std::uint64_t entriesEnd(std::span<const std::uint8_t> entries, std::uint16_t count, std::uint8_t shift) {
  std::uint64_t end = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = std::size_t{i} * resourceEntryBytes;
    // For example, with shift 4, offset 0x0020 becomes 512 bytes and length 0x0010 becomes 256, so
    // this entry ends at 768.
    const std::uint64_t offset = std::uint64_t{littleEndianAt<std::uint16_t>(entries, entry)} << shift;
    const std::uint64_t length = std::uint64_t{littleEndianAt<std::uint16_t>(entries, entry + 2)} << shift;
    end = std::max(end, offset + length);
  }
  return end;
}

// Behind the type records' terminator lies the resource name table; a
// library's first name is its own ("\3ICL") or the table is empty.
bool endsTypeRecords(std::span<const std::uint8_t> behind) {
  return littleEndianAt<std::uint32_t>(behind, 0) == 0 || media::hasTextAt(behind, 0, "\x03ICL");
}

}  // namespace

RawSize analyseIcl(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "MZ") || littleEndianAt<std::uint32_t>(head, 4) != 0) return rawSizeRejected;
  const std::uint32_t neAt = littleEndianAt<std::uint32_t>(head, 60);
  if (neAt > mostNewHeaderOffset) return rawSizeRejected;
  const auto ne = media::readAt(analysis, neAt, resourceTableField + 2);
  if (!media::hasTextAt(ne, 0, "NE")) return rawSizeRejected;
  // The table offset counts from the NE header, not from the file's start.
  const std::uint64_t tableAt = neAt + std::uint64_t{littleEndianAt<std::uint16_t>(ne, resourceTableField)};

  const auto shiftField = media::readForward(analysis, tableAt, 2, iconTableReadAhead);
  // The table's first two bytes hold the shift; only its low byte is read.
  if (shiftField.empty() || shiftField[0] > largestShift) return rawSizeRejected;
  const std::uint8_t shift = shiftField[0];

  std::uint64_t end = 0;
  std::uint64_t record = tableAt + 2;
  // Each type record costs one step. Running out of steps falls through to rejection at the end.
  while (media::takeStep(analysis, typeLimit)) {
    const auto fields = media::readForward(analysis, record, typeRecordBytes, iconTableReadAhead);
    if (fields.empty()) return rawSizeRejected;
    const std::uint16_t type = littleEndianAt<std::uint16_t>(fields, 0);
    if (type == 0) {
      // The six bytes behind the zero type are handed on. A terminator with no resource seen
      // before it (end still 0) rejects the hit.
      if (!endsTypeRecords(fields.subspan(2)) || end == 0) return rawSizeRejected;
      // record + 2 is just past the terminator, so the size covers the table even when every
      // resource lies before it.
      return media::sizeWithinVolume(analysis, std::max(end, record + 2));
    }
    if (type != iconType && type != iconGroupType) return rawSizeRejected;
    const std::uint16_t count = littleEndianAt<std::uint16_t>(fields, 2);
    // Even 65,535 entries give 786,420 bytes, which fits in 32 bits.
    const std::uint32_t entryBytes = std::uint32_t{count} * resourceEntryBytes;
    const auto entries =
        media::readForward(analysis, record + typeRecordBytes, entryBytes, entryBytes + iconTableReadAhead);
    // A short read means entries lie past the readable data, so the hit is rejected.
    if (entries.size() < entryBytes) return rawSizeRejected;
    end = std::max(end, entriesEnd(entries, count, shift));
    // The next type record lies right behind this one's entries.
    record += typeRecordBytes + entryBytes;
  }
  return rawSizeRejected;
}

}  // namespace orvicel
