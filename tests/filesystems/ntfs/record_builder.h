// Hand-made MFT FILE records for tests, fuzz seeds and benchmarks: a record
// of chosen attributes, written as it lies on disk (every 512-byte block
// ends with the update-sequence check value, the bytes it covers saved in
// the array).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orvicel::test {

// A FILETIME that is not 0 (the parser rejects a zero change time).
inline constexpr std::uint64_t sampleFiletime = 0x01D5A0B0C0D0E0F0ull;

class RecordBuilder {
 public:
  explicit RecordBuilder(std::uint32_t recordBytes = 1024, std::uint32_t number = 64, bool inUse = true);

  RecordBuilder& standardInformation(std::uint32_t fileAttributes = 0);
  RecordBuilder& fileName(std::u16string_view name, std::uint64_t parent = 5, std::uint64_t realSize = 0,
                          std::uint32_t flags = 0, std::uint8_t nameSpace = 1, std::uint64_t changeTime = sampleFiletime);
  RecordBuilder& resident(std::uint32_t type, std::span<const std::uint8_t> value, std::u16string_view name = {});
  RecordBuilder& nonResident(std::uint32_t type, std::span<const std::uint8_t> runList, std::uint64_t dataSize,
                             std::u16string_view name = {}, std::uint8_t compressionUnitShift = 0,
                             std::uint64_t lowestVcn = 0);
  // The next attribute takes this instance id (ids otherwise count from 0).
  RecordBuilder& instance(std::uint16_t id);
  RecordBuilder& folderFlag();

  // The record as on disk: fixups protected.
  std::vector<std::uint8_t> build() const;
  // The record as after the fixup (what the parser sees).
  std::vector<std::uint8_t> buildFixedUp() const;

 private:
  void append(std::vector<std::uint8_t> attribute);

  std::uint32_t recordBytes_;
  std::uint32_t number_;
  std::uint16_t flags_;
  std::uint16_t nextInstance_ = 0;
  std::vector<std::uint8_t> attributes_;
};

// A run list from (length, LCN) pairs; LCN 0 with `sparse` makes a sparse run.
struct RunSpec {
  std::uint64_t length;
  std::uint64_t lcn;
  bool sparse = false;
};
std::vector<std::uint8_t> makeRunList(std::span<const RunSpec> runs);
inline std::vector<std::uint8_t> makeRunList(std::initializer_list<RunSpec> runs) {
  return makeRunList(std::span<const RunSpec>(runs.begin(), runs.size()));
}

// One $ATTRIBUTE_LIST entry (32 bytes) naming an unnamed attribute held in
// `record`, or its piece that starts at `lowestVcn`.
std::vector<std::uint8_t> attributeListEntry(std::uint32_t type, std::uint64_t record, std::uint64_t lowestVcn = 0);

// The first nine records of an MFT as a volume without boot sectors
// leaves them: $MFT (64 KiB of MFT at `mftCluster`), $MFTMirr, $Bitmap and,
// when `volumeClusters` is given, $BadClus; the others empty.
struct MftStart {
  std::uint64_t mftCluster;
  std::uint64_t mirrorCluster;
  std::uint32_t clusterBytes;
  std::uint64_t bitmapBytes;
  std::uint32_t recordBytes = 1024;
  std::uint64_t volumeClusters = 0;
};
std::vector<std::uint8_t> mftFirstRecords(const MftStart& mft);

}  // namespace orvicel::test
