/*
 * Builds NTFS FILE records byte by byte for tests. Each attribute method lays out one attribute
 * header with its name and value. append stamps the attribute with the next instance id and adds
 * it to attributes_, so attributes lie in the record in call order. buildFixedUp writes the record
 * header, the attributes and an end marker. build then moves each 512-byte block's last two bytes
 * into the update-sequence array and puts the check value in their place. makeRunList,
 * attributeListEntry and mftFirstRecords build run lists, list entries and the first system
 * records from the same pieces.
 */
#include "tests/filesystems/ntfs/record_builder.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/run_list_codec.h"

namespace orvicel::test {
namespace {

// The update-sequence array starts at byte 48 of the record; its first entry is the check value.
constexpr std::uint16_t arrayOffset = 48;
constexpr std::uint16_t checkValue = 0x0A0B;

// Rounds up to a multiple of 8, for example 34 becomes 40 and 32 stays 32.
std::size_t align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

template <typename T>
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  storeLittleEndian<T>(bytes.data() + offset, value);
}

void putName(std::vector<std::uint8_t>& bytes, std::size_t offset, std::u16string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) put<std::uint16_t>(bytes, offset + 2 * i, name[i]);
}

}  // namespace

// Header flag bit 1 marks the record in use; folderFlag adds bit 2.
RecordBuilder::RecordBuilder(std::uint32_t recordBytes, std::uint32_t number, bool inUse)
    : recordBytes_(recordBytes), number_(number), flags_(inUse ? 1 : 0) {}

// Only the counter is set, so later attributes keep counting up from id.
RecordBuilder& RecordBuilder::instance(std::uint16_t id) {
  nextInstance_ = id;
  return *this;
}

RecordBuilder& RecordBuilder::folderFlag() {
  flags_ |= 2;
  return *this;
}

void RecordBuilder::append(std::vector<std::uint8_t> attribute) {
  // Byte 14 of an attribute header holds its instance id; the post-increment gives each following
  // attribute the next id.
  put<std::uint16_t>(attribute, 14, nextInstance_++);
  attributes_.insert(attributes_.end(), attribute.begin(), attribute.end());
}

RecordBuilder& RecordBuilder::resident(std::uint32_t type, std::span<const std::uint8_t> value,
                                       std::u16string_view name) {
  const std::size_t nameOffset = 24;
  // The value follows the name, aligned to 8; for example a 4-unit name "$EFS" puts it at
  // align8(24 + 8) = 32, and a 64-byte value makes the attribute align8(32 + 64) = 96 bytes.
  const std::size_t valueOffset = align8(nameOffset + 2 * name.size());
  std::vector<std::uint8_t> a(align8(valueOffset + value.size()), 0);
  put<std::uint32_t>(a, 0, type);
  put<std::uint32_t>(a, 4, static_cast<std::uint32_t>(a.size()));
  // The name length is in UTF-16 units, not bytes.
  a[9] = static_cast<std::uint8_t>(name.size());
  put<std::uint16_t>(a, 10, static_cast<std::uint16_t>(nameOffset));
  put<std::uint32_t>(a, 16, static_cast<std::uint32_t>(value.size()));
  put<std::uint16_t>(a, 20, static_cast<std::uint16_t>(valueOffset));
  putName(a, nameOffset, name);
  if (!value.empty()) std::memcpy(a.data() + valueOffset, value.data(), value.size());
  append(std::move(a));
  return *this;
}

RecordBuilder& RecordBuilder::nonResident(std::uint32_t type, std::span<const std::uint8_t> runList,
                                          std::uint64_t dataSize, std::u16string_view name,
                                          std::uint8_t compressionUnitShift, std::uint64_t lowestVcn) {
  const std::size_t nameOffset = 64;
  // The run list follows the name, aligned to 8; a 100-unit name puts it at 64 + 200 = 264.
  const std::size_t runOffset = align8(nameOffset + 2 * name.size());
  // The extra byte leaves at least one zero byte after the copied run list.
  std::vector<std::uint8_t> a(align8(runOffset + runList.size() + 1), 0);
  put<std::uint32_t>(a, 0, type);
  put<std::uint32_t>(a, 4, static_cast<std::uint32_t>(a.size()));
  // Byte 8 set to 1 marks the attribute non-resident.
  a[8] = 1;
  a[9] = static_cast<std::uint8_t>(name.size());
  put<std::uint16_t>(a, 10, static_cast<std::uint16_t>(nameOffset));
  put<std::uint64_t>(a, 16, lowestVcn);
  put<std::uint16_t>(a, 32, static_cast<std::uint16_t>(runOffset));
  put<std::uint16_t>(a, 34, compressionUnitShift);
  // The allocated size is the data size rounded up to 4096, for example 20,000 becomes 20,480; the
  // real and initialized sizes both get dataSize.
  put<std::uint64_t>(a, 40, (dataSize + 4095) & ~std::uint64_t{4095});
  put<std::uint64_t>(a, 48, dataSize);
  put<std::uint64_t>(a, 56, dataSize);
  putName(a, nameOffset, name);
  if (!runList.empty()) std::memcpy(a.data() + runOffset, runList.data(), runList.size());
  append(std::move(a));
  return *this;
}

RecordBuilder& RecordBuilder::standardInformation(std::uint32_t fileAttributes) {
  std::vector<std::uint8_t> value(72, 0);
  // The four timestamps at 0, 8, 16 and 24 all get sampleFiletime, and the attribute flags follow
  // at 32.
  for (std::size_t at = 0; at < 32; at += 8) put<std::uint64_t>(value, at, sampleFiletime);
  put<std::uint32_t>(value, 32, fileAttributes);
  return resident(0x10, value);
}

RecordBuilder& RecordBuilder::fileName(std::u16string_view name, std::uint64_t parent, std::uint64_t realSize,
                                       std::uint32_t flags, std::uint8_t nameSpace, std::uint64_t changeTime) {
  // A fixed 66-byte head followed by the name in UTF-16.
  std::vector<std::uint8_t> value(66 + 2 * name.size(), 0);
  // The parent reference carries sequence number 1 in its top 16 bits.
  put<std::uint64_t>(value, 0, parent | (std::uint64_t{1} << 48));
  put<std::uint64_t>(value, 8, sampleFiletime);
  put<std::uint64_t>(value, 16, sampleFiletime);
  // Only the change time at 24 can be chosen, so a test can pass 0 here.
  put<std::uint64_t>(value, 24, changeTime);
  put<std::uint64_t>(value, 32, sampleFiletime);
  put<std::uint64_t>(value, 40, realSize);
  // Both size fields of the name copy get realSize.
  put<std::uint64_t>(value, 48, realSize);
  put<std::uint32_t>(value, 56, flags);
  value[64] = static_cast<std::uint8_t>(name.size());
  value[65] = nameSpace;
  putName(value, 66, name);
  return resident(0x30, value);
}

std::vector<std::uint8_t> RecordBuilder::buildFixedUp() const {
  std::vector<std::uint8_t> r(recordBytes_, 0);
  // For 1024 bytes: 2 blocks, a 3-entry array from 48 to 54, and the first attribute at align8(54)
  // = 56.
  const std::size_t blocks = recordBytes_ / 512;
  std::memcpy(r.data(), "FILE", 4);
  put<std::uint16_t>(r, 4, arrayOffset);
  put<std::uint16_t>(r, 6, static_cast<std::uint16_t>(blocks + 1));
  put<std::uint16_t>(r, 16, 1);  // sequence number
  put<std::uint16_t>(r, 18, 1);  // hard links
  const std::size_t first = align8(arrayOffset + 2 * (blocks + 1));
  put<std::uint16_t>(r, 20, static_cast<std::uint16_t>(first));
  put<std::uint16_t>(r, 22, flags_);
  // The 8 bytes counted after the attributes hold the end marker 0xFFFFFFFF in the first 4 and
  // zero in the rest.
  const std::size_t used = first + attributes_.size() + 8;
  put<std::uint32_t>(r, 24, static_cast<std::uint32_t>(used));
  put<std::uint32_t>(r, 28, recordBytes_);
  // The header's next instance id follows the last id handed out.
  put<std::uint16_t>(r, 40, nextInstance_);
  put<std::uint32_t>(r, 44, number_);
  // Only the check value is written; the array's per-block slots stay zero until build fills them.
  put<std::uint16_t>(r, arrayOffset, checkValue);
  std::memcpy(r.data() + first, attributes_.data(), attributes_.size());
  put<std::uint32_t>(r, first + attributes_.size(), 0xFFFFFFFF);
  return r;
}

std::vector<std::uint8_t> RecordBuilder::build() const {
  std::vector<std::uint8_t> r = buildFixedUp();
  // For each block, bytes 510-511 and 1022-1023 for 1024 bytes, the original bytes go into array
  // slot i and the check value takes their place. A block whose end no longer matches is what a
  // parser reads as torn.
  for (std::size_t i = 1; i <= recordBytes_ / 512; ++i) {
    const std::size_t end = i * 512 - 2;
    r[arrayOffset + 2 * i] = r[end];
    r[arrayOffset + 2 * i + 1] = r[end + 1];
    put<std::uint16_t>(r, end, checkValue);
  }
  return r;
}

std::vector<std::uint8_t> makeRunList(std::span<const RunSpec> runs) {
  std::vector<std::uint8_t> list;
  std::uint64_t previous = 0;
  for (const RunSpec& run : runs) {
    std::uint8_t encoded[maxEncodedRunBytes];
    if (run.sparse) {
      // A sparse run's header has a zero high nibble, so it carries no offset; for example a
      // length of 300 takes 2 bytes and the header is 0x02.
      const std::size_t lengthBytes = minUnsignedBytes(run.length);
      encoded[0] = static_cast<std::uint8_t>(lengthBytes);
      writeLittleEndian(std::span<std::uint8_t>(encoded + 1, 8), run.length, lengthBytes);
      list.insert(list.end(), encoded, encoded + 1 + lengthBytes);
      continue;
    }
    // The offset is relative to the last non-sparse run's LCN, because sparse runs leave previous
    // unchanged; {4, 100}, {2, 300} encode deltas 100 and 200, and a lower LCN gives a negative
    // delta through the signed cast.
    const std::size_t n = encodeDataRun(encoded, run.length, static_cast<std::int64_t>(run.lcn - previous));
    list.insert(list.end(), encoded, encoded + n);
    previous = run.lcn;
  }
  // A zero header byte ends the list.
  list.push_back(0);
  return list;
}

std::vector<std::uint8_t> attributeListEntry(std::uint32_t type, std::uint64_t record, std::uint64_t lowestVcn) {
  std::vector<std::uint8_t> e(32, 0);
  put<std::uint32_t>(e, 0, type);
  // The entry is 32 bytes long; the name length at byte 6 stays 0, so the entry names an unnamed
  // attribute.
  put<std::uint16_t>(e, 4, 32);
  e[7] = 26;  // name offset
  put<std::uint64_t>(e, 8, lowestVcn);
  // As in fileName, the record reference carries sequence number 1 in its top 16 bits.
  put<std::uint64_t>(e, 16, record | (std::uint64_t{1} << 48));
  return e;
}

std::vector<std::uint8_t> mftFirstRecords(const MftStart& mft) {
  constexpr std::uint64_t mftBytes = 64 * 1024;
  // With 4096-byte clusters the MFT takes 16 clusters and the mirror 1; max keeps at least one
  // cluster when a cluster exceeds the size.
  const std::uint64_t mftClusters = std::max<std::uint64_t>(1, mftBytes / mft.clusterBytes);
  const std::uint64_t mirrorClusters = std::max<std::uint64_t>(1, 4096 / mft.clusterBytes);
  // Nine record slots; records 2 to 5 and 7, and 8 unless volumeClusters is set, stay all zero.
  std::vector<std::uint8_t> records(std::size_t{9} * mft.recordBytes, 0);
  auto place = [&](std::uint32_t number, const std::vector<std::uint8_t>& record) {
    std::copy(record.begin(), record.end(), records.begin() + static_cast<std::ptrdiff_t>(number) * mft.recordBytes);
  };
  place(0, RecordBuilder(mft.recordBytes, 0)
               .standardInformation(6)
               .fileName(u"$MFT", 5, mftClusters * mft.clusterBytes)
               .nonResident(attributeData, makeRunList({{mftClusters, mft.mftCluster}}), mftClusters * mft.clusterBytes)
               .build());
  place(1, RecordBuilder(mft.recordBytes, 1)
               .standardInformation(6)
               .fileName(u"$MFTMirr", 5, 4096)
               .nonResident(attributeData, makeRunList({{mirrorClusters, mft.mirrorCluster}}), 4096)
               .build());
  // $Bitmap's data is one cluster placed right after the MFT's clusters.
  place(6, RecordBuilder(mft.recordBytes, 6)
               .standardInformation(6)
               .fileName(u"$Bitmap", 5, mft.bitmapBytes)
               .nonResident(attributeData, makeRunList({{1, mft.mftCluster + mftClusters}}), mft.bitmapBytes)
               .build());
  if (mft.volumeClusters != 0) {
    // $BadClus gets an empty unnamed $DATA plus a $Bad stream that is one sparse run over every
    // cluster of the volume.
    place(8, RecordBuilder(mft.recordBytes, 8)
                 .standardInformation(6)
                 .fileName(u"$BadClus", 5)
                 .resident(attributeData, {})
                 .nonResident(attributeData, makeRunList({{mft.volumeClusters, 0, true}}),
                              mft.volumeClusters * mft.clusterBytes, u"$Bad")
                 .build());
  }
  return records;
}

}  // namespace orvicel::test
