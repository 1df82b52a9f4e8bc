#include "carving/formats/archives/zip.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/ooxml_core_name.h"
#include "carving/formats/archives/volume_clamp.h"
#include "carving/formats/archives/zip_data_descriptor.h"
#include "carving/formats/archives/zip_end_record.h"
#include "carving/formats/archives/zip_kinds.h"
#include "core/text_copy.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;
using archive_bytes::containsWithin;
using archive_bytes::le;
using archive_bytes::startsWith;

constexpr std::uint32_t mostZipSteps = 1'000'000;
// Member names are looked at only near the package's start.
constexpr std::uint64_t classifyReach = 1ull << 20;
// The bytes of a record that its tests look at: "Metadata/thumbnail" within
// 1,024 bytes from the record's offset 32.
constexpr std::uint32_t recordLook = 1'056;
constexpr std::uint32_t zipReadAhead = 256u << 10;
// A member larger than this is taken for a damaged header.
constexpr std::uint64_t zipMemberLimit = 100ull << 20;
// A size field holding this stands for a size kept in the ZIP64 extra field.
constexpr std::uint32_t zip64Marker = 0xFFFFFFFF;
constexpr std::uint16_t zip64ExtraId = 0x0001;
// A lone record this short is no package.
constexpr std::uint64_t shortestLoneRecord = 256;

enum RecordKind : std::uint16_t {
  localHeader = 0x0403,
  centralHeader = 0x0201,
  digitalSignature = 0x0505,
  dataDescriptor = 0x0807,
  zip64EndRecord = 0x0606,
  zip64EndLocator = 0x0706,
  endRecord = 0x0605,
};

class ZipWalk {
 public:
  explicit ZipWalk(RawAnalysis& analysis) : analysis_(analysis) {}

  RawSize run() {
    analysis_.outcome.status = RawHitStatus::estimated;
    const RawTypeIndex kind = zipKindFromStart(analysis_.unit);
    if (kind != noRawType) {
      decide(kind);
      if (zipKindSizedByEndRecord(kind)) {
        if (const RawSize size = zipSizeFromEndRecord(analysis_, 0); size != rawSizeRejected) return size;
        endRecordMissing_ = true;
        analysis_.outcome.status = RawHitStatus::estimated;
      }
    }
    if (!startsWith(analysis_.unit, 0, "PK")) return rawSizeRejected;
    return walk();
  }

 private:
  enum class End { noRecord, readFailed };

  RawSize walk() {
    while (true) {
      const Bytes record = recordAt(position_);
      if (record.size() < 4) return endWithout(End::readFailed);
      if (!startsWith(record, 0, "PK")) return endWithout(End::noRecord);
      ++records_;
      beforeLastStart_ = lastStart_;
      lastStart_ = position_;
      if (const std::optional<RawSize> size = classify(record)) return *size;

      const std::optional<std::uint64_t> span = recordSpan(record);
      if (!span) return endWithout(End::readFailed);
      if (finished_) return finishedSize_;
      // A member beyond the limit is taken for a damaged header unless a
      // record follows it.
      if (*span > zipMemberLimit && (*span > analysis_.reader.volumeBytes() || !recordStartsAt(position_ + *span))) {
        return clampToVolume(analysis_, position_);
      }
      position_ += *span;
      if (position_ <= highest_) return endWithout(End::noRecord);
      highest_ = position_;
      if (!skipStoredBlocks()) return endWithout(End::readFailed);
      if (++analysis_.steps > mostZipSteps) return clampToVolume(analysis_, position_);
    }
  }

  Bytes recordAt(std::uint64_t position) { return readAhead(analysis_, position, recordLook, zipReadAhead); }

  // Raw Deflate blocks stored between records by some writers: a block
  // header (0 or 1), its length and the length's complement.
  bool skipStoredBlocks() {
    while (true) {
      const Bytes block = recordAt(position_);
      if (block.size() < 5) return !block.empty();
      const std::uint16_t length = le<std::uint16_t>(block, 1);
      if (block[0] > 1 || le<std::uint16_t>(block, 3) != static_cast<std::uint16_t>(~length)) return true;
      if (++analysis_.steps > mostZipSteps) return true;
      position_ += 5u + length;
    }
  }

  // The bytes the record spans, or none when its fixed part is unreadable.
  // An end record, or a member whose size only the end record tells, ends
  // the walk through finished_.
  std::optional<std::uint64_t> recordSpan(Bytes record) {
    switch (le<std::uint16_t>(record, 2)) {
      case localHeader:
        return localHeaderSpan(record);
      case centralHeader:
        if (record.size() < 46) return std::nullopt;
        rememberCentralName(record);
        rememberCoreProperties(record);
        return 46ull + le<std::uint16_t>(record, 28) + le<std::uint16_t>(record, 30) + le<std::uint16_t>(record, 32);
      case digitalSignature:
        if (record.size() < 6) return std::nullopt;
        return 6ull + le<std::uint16_t>(record, 4);
      case dataDescriptor:
        return memberHasZip64Sizes_ ? 24 : 16;
      case zip64EndRecord: {
        if (record.size() < 12) return std::nullopt;
        // Capped so that a damaged length still ends the walk without a wrap.
        return 12 + std::min(le<std::uint64_t>(record, 4), zipMemberLimit + 1);
      }
      case zip64EndLocator:
        return 20;
      case endRecord:
        if (record.size() < zipEndRecordBytes) return std::nullopt;
        finish(endRecordSize(record));
        return 0;
      default:
        return 0;
    }
  }

  std::optional<std::uint64_t> localHeaderSpan(Bytes record) {
    if (record.size() < 30) return std::nullopt;
    const std::uint16_t flags = le<std::uint16_t>(record, 6);
    memberHasZip64Sizes_ = zip64Field(record).has_value();
    const std::uint32_t packed32 = le<std::uint32_t>(record, 18);
    const std::uint32_t unpacked = le<std::uint32_t>(record, 22);
    const std::optional<std::uint64_t> packed = packed32 == zip64Marker ? zip64PackedSize(record) : packed32;
    if (!packed) return zipMemberLimit + 1;  // a size that cannot be read is damage
    const bool sizesInDescriptor = (flags & 0x0008) != 0 && *packed == 0;
    const std::uint64_t header = 30ull + le<std::uint16_t>(record, 26) + le<std::uint16_t>(record, 28);
    if (sizesInDescriptor || (*packed == 0 && unpacked != 0)) return streamedMemberSpan(header);
    return header + *packed;
  }

  // The member's length is known from the central directory, which the end
  // record finds; failing an end record, from the member's data descriptor,
  // behind which the walk goes on.
  std::optional<std::uint64_t> streamedMemberSpan(std::uint64_t header) {
    if (!endRecordMissing_) {
      if (const RawSize size = zipSizeFromEndRecord(analysis_, position_); size != rawSizeRejected) {
        finish(size);
        return 0;
      }
      endRecordMissing_ = true;
      analysis_.outcome.status = RawHitStatus::estimated;
    }
    const std::optional<std::uint64_t> descriptor = zipDataDescriptorAfter(analysis_, position_ + header);
    return descriptor ? *descriptor - position_ : 0;
  }

  // The body of a local header's ZIP64 extra field, cut to the extra area;
  // none when it has none or the area does not lie in the record.
  static std::optional<Bytes> zip64Field(Bytes record) {
    const std::size_t extraStart = 30u + le<std::uint16_t>(record, 26);
    const std::uint16_t extraBytes = le<std::uint16_t>(record, 28);
    if (!archive_bytes::holds(record, extraStart, extraBytes)) return std::nullopt;
    const Bytes extra = record.subspan(extraStart, extraBytes);
    for (std::size_t at = 0; archive_bytes::holds(extra, at, 4); at += 4u + le<std::uint16_t>(extra, at + 2)) {
      if (le<std::uint16_t>(extra, at) != zip64ExtraId) continue;
      return extra.subspan(at + 4, std::min<std::size_t>(le<std::uint16_t>(extra, at + 2), extra.size() - at - 4));
    }
    return std::nullopt;
  }

  // A member of 4 GiB or more keeps its sizes in the ZIP64 extra field: the
  // original size first when the header's is the marker too, then the
  // packed size.
  static std::optional<std::uint64_t> zip64PackedSize(Bytes record) {
    const std::optional<Bytes> field = zip64Field(record);
    if (!field) return std::nullopt;
    const std::size_t packedAt = le<std::uint32_t>(record, 22) == zip64Marker ? 8 : 0;
    if (!archive_bytes::holds(*field, packedAt, 8)) return std::nullopt;
    return le<std::uint64_t>(*field, packedAt);
  }

  bool recordStartsAt(std::uint64_t position) {
    const Bytes head = readAhead(analysis_, position, 4, 0);
    if (!startsWith(head, 0, "PK")) return false;
    switch (le<std::uint16_t>(head, 2)) {
      case localHeader:
      case centralHeader:
      case dataDescriptor:
      case endRecord:
      case zip64EndRecord:
        return true;
      default:
        return false;
    }
  }

  RawSize endRecordSize(Bytes record) {
    if (kmlLength_ > 0 && analysis_.outcome.refinedType == noRawType) nameAsKmz();
    if (contentTypesSeen_ && coreProperties_) nameAfterCoreProperties();
    if (records_ > 2) analysis_.outcome.status = RawHitStatus::verified;
    analysis_.outcome.vouchedBytes = position_ + zipEndRecordBytes;
    return clampToVolume(analysis_, position_ + zipEndRecordBytes + le<std::uint16_t>(record, 20));
  }

  // A KMZ is a ZIP whose directory ends with its ".kml" document; the
  // package is named after that document.
  void rememberCentralName(Bytes record) {
    const std::string_view name = archive_bytes::text(record, 46, le<std::uint16_t>(record, 28));
    kmlLength_ = 0;
    if (name.size() != le<std::uint16_t>(record, 28) || !name.ends_with(".kml")) return;
    const std::string_view last =
        name.substr(name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1);
    const std::size_t kept = std::min(last.size(), kmlName_.size());
    std::copy_n(last.begin(), kept, kmlName_.begin());
    kmlLength_ = kept;
  }

  void nameAsKmz() {
    analysis_.outcome.refinedType = raw_type::kmz;
    std::array<char16_t, RawFoundName::capacity + 1> wide{};
    const std::size_t length = narrowToWide({kmlName_.data(), kmlLength_}, wide);
    if (length < 3) return;
    wide[length - 1] = u'z';
    analysis_.outcome.foundName.assign({wide.data(), length});
  }

  void rememberCoreProperties(Bytes record) {
    if (archive_bytes::text(record, 46, le<std::uint16_t>(record, 28)) != "docProps/core.xml") return;
    coreProperties_ = ZipMemberLocation{.localHeader = le<std::uint32_t>(record, 42),
                                        .method = le<std::uint16_t>(record, 10),
                                        .packedBytes = le<std::uint32_t>(record, 20),
                                        .unpackedBytes = le<std::uint32_t>(record, 24)};
  }

  // An Office document is named after the title in its core properties,
  // with the extension of the kind its members showed.
  void nameAfterCoreProperties() {
    std::optional<std::u16string> title = ooxmlCoreTitle(analysis_, *coreProperties_);
    if (!title || title->empty()) return;
    switch (analysis_.outcome.refinedType) {
      case raw_type::pptx:
        *title += u".pptx";
        break;
      case raw_type::xlsx:
        *title += u".xlsx";
        break;
      default:
        *title += u".docx";
    }
    analysis_.outcome.foundName.assign(*title);
  }

  // The package kind that a member's name near the start reveals; an OOXML
  // 3D package is sized from its end record at once.
  std::optional<RawSize> classify(Bytes record) {
    if (decided_ || position_ >= classifyReach) return std::nullopt;
    if (containsWithin(record, 0, 256, "FixedDoc")) {
      decide(raw_type::xps);
      return std::nullopt;
    }
    if (!contentTypesSeen_) {
      if (!containsWithin(record, 0, 512, "[Content_Types].xml")) return std::nullopt;
      if (containsWithin(record, 32, 1'024, "Metadata/thumbnail")) {
        decide(raw_type::threeMf);
        if (const RawSize size = zipSizeFromEndRecord(analysis_, position_); size != rawSizeRejected) return size;
        analysis_.outcome.status = RawHitStatus::estimated;
        return std::nullopt;
      }
      contentTypesSeen_ = true;
    }
    if (containsWithin(record, 0, 512, "word/")) {
      decide(raw_type::docx);
    } else if (containsWithin(record, 0, 512, "/slideLayouts/")) {
      decide(raw_type::pptx);
    } else if (containsWithin(record, 0, 512, "xl/")) {
      decide(raw_type::xlsx);
    }
    return std::nullopt;
  }

  void decide(RawTypeIndex kind) {
    analysis_.outcome.refinedType = kind;
    decided_ = true;
  }

  void finish(RawSize size) {
    finished_ = true;
    finishedSize_ = size;
  }

  RawSize endWithout(End end) {
    if (beforeLastStart_ > 0) {
      analysis_.outcome.status = RawHitStatus::cutShort;
      analysis_.outcome.resumeOffset = archive_bytes::roundUp(beforeLastStart_, analysis_.reader.unitBytes());
    }
    if (end == End::noRecord && records_ <= 1 && position_ <= shortestLoneRecord) return rawSizeRejected;
    return clampToVolume(analysis_, position_);
  }

  RawAnalysis& analysis_;
  std::uint64_t position_ = 0;
  std::uint64_t highest_ = 0;
  std::uint64_t lastStart_ = 0;
  std::uint64_t beforeLastStart_ = 0;
  std::uint32_t records_ = 0;
  bool decided_ = false;
  bool contentTypesSeen_ = false;
  bool finished_ = false;
  bool endRecordMissing_ = false;
  // The member walked last has a ZIP64 extra field, so its data descriptor
  // holds 8-byte sizes.
  bool memberHasZip64Sizes_ = false;
  RawSize finishedSize_ = rawSizeRejected;
  std::array<char, RawFoundName::capacity> kmlName_{};
  std::size_t kmlLength_ = 0;
  std::optional<ZipMemberLocation> coreProperties_;
};

}  // namespace

RawSize analyseZip(RawAnalysis& analysis) { return ZipWalk(analysis).run(); }

}  // namespace orvicel
