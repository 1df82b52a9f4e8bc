// Saving and range reads of an NTFS file whose record says anything: a
// $DATA of hostile runs, sizes, valid length and compression (or a whole
// hostile record), over clusters of hostile bytes. Every read ends, a saved
// buffer never holds more than the file's size, and a range holds what
// saving gave at its place.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace {

// The input's file record goes into MFT slot 40; its data clusters are laid from cluster 100 on.
constexpr std::uint64_t fileRecord = 40;
constexpr std::uint64_t dataCluster = 100;
// File size, offset and length are taken modulo 2^20 + 1, so each lies in 0..1,048,576; for
// example 0x00200000 (2,097,152) becomes 1,048,575.
constexpr std::uint32_t maxFileBytes = 1u << 20;
constexpr std::size_t maxRunListBytes = 512;
constexpr std::size_t maxDataBytes = 64 * 1024;
// Header layout: byte 0 mode, bytes 1-4 size, 5-8 valid size, 9 compression shift, 10-13 range
// offset, 14-17 range length, 18-19 body length.
constexpr std::size_t headerBytes = 20;
// Offsets inside the $DATA attribute header: the flags word at 12 and the valid size at 56.
constexpr std::size_t dataFlagsOffset = 12;
constexpr std::size_t validSizeOffset = 56;

// Mode bits of the first byte.
constexpr std::uint8_t rawRecord = 0x01;
constexpr std::uint8_t residentData = 0x02;
constexpr std::uint8_t compressedData = 0x04;
constexpr std::uint8_t encryptedEntry = 0x08;

// Traps so the fuzzer reports a broken invariant as a crash.
void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::uint32_t u32At(const std::uint8_t* data) { return orvicel::loadLittleEndian<std::uint32_t>(data); }

// A record with a $DATA of the given value or runs and header fields.
std::vector<std::uint8_t> builtRecord(std::uint8_t mode, std::span<const std::uint8_t> body, std::uint64_t size,
                                      std::uint64_t validSize, std::uint8_t shift) {
  using namespace orvicel;
  test::RecordBuilder builder(1024, fileRecord);
  builder.standardInformation().fileName(u"f.bin");
  // Resident data ignores size, valid size, shift and the compression bit.
  if ((mode & residentData) != 0) return builder.resident(attributeData, body).build();
  builder.nonResident(attributeData, body, size, u"", shift);
  const std::vector<std::uint8_t> fixedUp = builder.buildFixedUp();
  // The fixed-up copy is parsed to find the $DATA header; the offset found there is applied to the
  // raw record that goes to disk.
  const auto data = findAttribute(fixedUp, attributeData);
  std::vector<std::uint8_t> record = builder.build();
  // A body that leaves no $DATA findable gives the record as built.
  if (!data) return record;
  const auto header = static_cast<std::size_t>(data->bytes.data() - fixedUp.data());
  if ((mode & compressedData) != 0) storeLittleEndian<std::uint16_t>(record.data() + header + dataFlagsOffset, 1);
  // The valid size is written unclamped, so it may exceed the file size.
  storeLittleEndian<std::uint64_t>(record.data() + header + validSizeOffset, validSize);
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  // One volume serves every input, so state left by one input reaches the next unless it is reset.
  static test::FakeNtfsVolume volume;
  // Inputs shorter than the 20-byte header are skipped.
  if (size < headerBytes) return 0;
  const std::uint8_t mode = data[0];
  const std::uint64_t fileSize = u32At(data + 1) % (maxFileBytes + 1);
  const std::uint64_t validSize = u32At(data + 5);
  const std::uint8_t shift = data[9];
  const std::uint64_t offset = u32At(data + 10) % (maxFileBytes + 1);
  const std::uint64_t length = u32At(data + 14) % (maxFileBytes + 1);
  std::size_t bodyBytes = loadLittleEndian<std::uint16_t>(data + 18) % (maxRunListBytes + 1);
  // In raw mode the body is the whole record, up to 1024 bytes.
  if ((mode & rawRecord) != 0) bodyBytes = 1024;
  bodyBytes = std::min(bodyBytes, size - headerBytes);
  const std::span<const std::uint8_t> body(data + headerBytes, bodyBytes);
  // The bytes left after the body, at most 64 KiB, become the data clusters.
  const std::span<const std::uint8_t> clusters(data + headerBytes + bodyBytes,
                                               std::min(size - headerBytes - bodyBytes, maxDataBytes));

  std::vector<std::uint8_t> record = (mode & rawRecord) != 0 ? std::vector<std::uint8_t>(body.begin(), body.end())
                                                             : builtRecord(mode, body, fileSize, validSize, shift);
  // A raw record shorter than 1024 bytes is padded with zeros; a built one is cut or padded to one
  // record.
  record.resize(1024, 0);
  ScanEntry entry = test::ntfsEntry(fileRecord, volume.putRecord(fileRecord, record), fileSize,
                                    (mode & encryptedEntry) != 0 ? ntfsAttributeEncrypted : 0);
  // Zeroing the 64 clusters from cluster 100 first keeps an earlier input's bytes from showing
  // through a shorter one.
  std::fill(volume.disk->bytes.begin() + dataCluster * test::fakeNtfsClusterBytes,
            volume.disk->bytes.begin() + dataCluster * test::fakeNtfsClusterBytes + maxDataBytes, std::byte{0});
  std::memcpy(volume.disk->bytes.data() + dataCluster * test::fakeNtfsClusterBytes, clusters.data(), clusters.size());

  static test::TestSaving saving;
  std::vector<std::byte> memory;
  // No output file and a memory buffer: the save lands only in memory.
  const SaveOutcome outcome = saveNtfsFile(orvicel::test::testDisk().volume, saving.context(), std::nullopt, entry, &memory);
  require(memory.size() <= fileSize && outcome.bytesPassed <= fileSize);
  // Only complete and data-ended saves must have put every passed byte into memory.
  if (outcome.end == SaveEnd::complete || outcome.end == SaveEnd::dataEnded) require(memory.size() == outcome.bytesPassed);
  if (outcome.end == SaveEnd::complete) require(memory.size() == fileSize);

  const std::vector<std::byte> range = readNtfsFileToMemory(orvicel::test::testDisk().volume, entry, offset, length, {});
  require(range.size() <= length && (range.empty() || offset + range.size() <= fileSize));
  // The range is compared with the save only where the save met no unreadable bytes and the range
  // lies inside what was saved.
  if (outcome.unreadableBytes == 0 && !range.empty() && offset + range.size() <= memory.size()) {
    require(std::memcmp(range.data(), memory.data() + offset, range.size()) == 0);
  }
  return 0;
}
