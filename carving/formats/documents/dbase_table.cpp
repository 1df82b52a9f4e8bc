/*
 * Sizes a dBASE table from its prologue: the header length at 8, the record length at 10 and the
 * record count at 4, all little-endian. The whole header is read, and its field lengths must add
 * up to the record length. The first record must then begin with a deletion flag. The file is
 * named after its first one or two field names. It ends past its records, one byte further when
 * 0x1A follows them.
 */
#include "carving/formats/documents/dbase_table.h"

#include <string>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/text/found_name.h"

namespace orvicel {

namespace {

using media::littleEndianAt;

constexpr std::uint32_t prologueBytes = 32;
constexpr std::uint32_t descriptorBytes = 32;
constexpr std::uint32_t fieldNameBytes = 11;
constexpr std::uint32_t fieldLengthAt = 16;
constexpr std::uint8_t descriptorsEnd = 0x0D;
constexpr std::uint8_t endOfFile = 0x1A;
constexpr std::uint8_t liveRecord = ' ';
constexpr std::uint8_t deletedRecord = '*';
constexpr std::uint32_t dbfHeaderReadAhead = 4'096;

struct TableLayout {
  std::uint32_t headerBytes = 0;
  std::uint32_t recordBytes = 0;
  std::uint32_t fieldCount = 0;
};

// The field descriptors end with 0x0D within the header, and their lengths
// and the deletion flag fill a record exactly: a header made of noise fails.
bool readLayout(std::span<const std::uint8_t> header, TableLayout& layout) {
  // The sum starts at 1 for the deletion flag that begins every record.
  std::uint32_t fieldBytes = 1;
  // Descriptors are 32 bytes each from offset 32; a 97-byte header with two fields, for example,
  // holds descriptors at 32 and 64 and the 0x0D at 96.
  for (std::uint32_t at = prologueBytes; at < layout.headerBytes && at < header.size(); at += descriptorBytes) {
    if (header[at] == descriptorsEnd) return layout.fieldCount != 0 && fieldBytes == layout.recordBytes;
    // A descriptor cut short by the read adds no length, so the sum then fails to match.
    fieldBytes += header.size() - at > fieldLengthAt ? header[at + fieldLengthAt] : 0;
    ++layout.fieldCount;
  }
  return false;
}

// A field name: printable bytes up to its NUL padding.
std::u16string fieldName(std::span<const std::uint8_t> descriptor) {
  std::u16string name;
  for (std::uint32_t i = 0; i < fieldNameBytes && i < descriptor.size(); ++i) {
    const std::uint8_t byte = descriptor[i];
    if (byte <= 0x20 || byte >= 0x7F) break;
    name += static_cast<char16_t>(byte);
  }
  return name;
}

void nameAfterFields(RawAnalysis& analysis, std::span<const std::uint8_t> header, const TableLayout& layout) {
  std::u16string stem = fieldName(header.subspan(prologueBytes));
  if (layout.fieldCount > 1) {
    const std::u16string second = fieldName(header.subspan(prologueBytes + descriptorBytes));
    if (!second.empty()) stem += u"-" + second;
  }
  setFoundName(analysis.outcome.foundName, stem, u".dbf");
}

}  // namespace

RawSize analyseDbf(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  TableLayout layout;
  layout.headerBytes = littleEndianAt<std::uint16_t>(head, 8);
  layout.recordBytes = littleEndianAt<std::uint16_t>(head, 10);
  const std::uint32_t recordCount = littleEndianAt<std::uint32_t>(head, 4);
  // The header must hold at least the prologue, one descriptor and the 0x0D; a record needs its
  // flag byte and at least one field byte.
  if (layout.headerBytes < prologueBytes + descriptorBytes + 1 || layout.recordBytes < 2) return rawSizeRejected;
  const auto header = media::readForward(analysis, 0, layout.headerBytes, dbfHeaderReadAhead);
  if (header.size() < layout.headerBytes || !readLayout(header, layout)) return rawSizeRejected;
  nameAfterFields(analysis, header, layout);

  // The product is taken in 64 bits: up to 4 billion records of up to 65535 bytes each.
  const std::uint64_t dataEnd = layout.headerBytes + std::uint64_t{recordCount} * layout.recordBytes;
  // An empty table ends at its header and has no first record to test.
  if (recordCount != 0) {
    const auto first = media::readAt(analysis, layout.headerBytes, 1);
    if (first.empty() || (first[0] != liveRecord && first[0] != deletedRecord)) return rawSizeRejected;
  }
  // Most writers close the table with 0x1A; a table without it still ends
  // where its records do.
  const auto mark = media::readAt(analysis, dataEnd, 1);
  if (!mark.empty() && mark[0] == endOfFile) {
    analysis.outcome.status = RawHitStatus::verified;
    // The size includes the 0x1A byte itself.
    return dataEnd + 1;
  }
  return media::sizeWithinVolume(analysis, dataEnd);
}

}  // namespace orvicel
