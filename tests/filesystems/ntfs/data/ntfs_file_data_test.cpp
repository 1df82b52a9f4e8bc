// Saving and range reads of NTFS files on a fake volume: resident data,
// runs with holes, data past the size or the valid length, pieces in
// extension records, compression units decompressed, and what the device
// fails passed on as counted zeros.
#include "filesystems/file_system/entry_to_memory.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/file_system/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/test_disk.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/content_matcher.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Data = std::vector<std::byte>;

// One cluster is 1024 bytes; a compression unit is 16 clusters (16,384 bytes), matching the shift
// of 4 used for compressed files below.
constexpr std::uint64_t c = fakeNtfsClusterBytes;
constexpr std::uint64_t unitBytes = 16 * c;
// Record 40 lies inside the fake MFT's 64 records.
constexpr std::uint64_t fileRecord = 40;

// Each record has standard information and a name, so a test adds only its $DATA or
// $ATTRIBUTE_LIST.
RecordBuilder fileRecordBuilder(std::uint64_t number = fileRecord) {
  return std::move(RecordBuilder(1024, static_cast<std::uint32_t>(number)).standardInformation().fileName(u"f.bin"));
}

// A field of a $DATA header: the builder writes flags 0, and the valid and
// allocated sizes from the size.
struct DataField {
  // Offset from the start of the attribute header; the value is written little-endian over `width`
  // bytes.
  std::size_t offset;
  std::size_t width;
  std::uint64_t value;
};
// Flag values 0x0001 (compressed) and 0x4000 (encrypted) are the standard NTFS attribute flags.
constexpr DataField compressedFlag{12, 2, 0x0001};
constexpr DataField encryptedFlag{12, 2, 0x4000};
constexpr DataField allocatedSize(std::uint64_t bytes) { return {40, 8, bytes}; }
constexpr DataField validSize(std::uint64_t bytes) { return {56, 8, bytes}; }

// The record `builder` makes, with fields of its $DATA header changed.
Bytes withDataFields(const RecordBuilder& builder, std::initializer_list<DataField> fields) {
  const Bytes fixedUp = builder.buildFixedUp();
  // The builder must hold a $DATA: the result is dereferenced without a check.
  const auto data = findAttribute(fixedUp, attributeData);
  const auto header = static_cast<std::size_t>(data->bytes.data() - fixedUp.data());
  Bytes record = builder.build();
  for (const DataField& field : fields) {
    const std::size_t at = header + field.offset;
    // A field must end before byte 510 of its 512-byte block, since the last two bytes of each
    // block are swapped by the fixup; at % 512 = 508 with width 2 passes, with width 4 it fails.
    EXPECT_LT(at % 512 + field.width, 511u) << "not in a block's protected tail";
    for (std::size_t i = 0; i < field.width; ++i) record[at + i] = static_cast<std::uint8_t>(field.value >> (8 * i));
  }
  return record;
}

// What runs laid out as `runs` hold, cut at `size`.
Data runBytes(const FakeNtfsVolume& volume, std::span<const RunSpec> runs, std::uint64_t size) {
  // Sparse runs give zero clusters, the others the fake disk's pattern; HoleBetweenTwoRuns gives 8
  // KiB from cluster 100, 8 KiB of zeros, then 8 KiB from cluster 108.
  Data bytes;
  for (const RunSpec& run : runs) {
    const Data part = run.sparse ? Data(run.length * c) : volume.clusterBytes(run.lcn, run.length);
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  // Cut to the size but never grown, so runs shorter than the size give fewer bytes.
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size())));
  return bytes;
}

// No bounds check: callers keep offset + length within the bytes.
Data slice(const Data& bytes, std::uint64_t offset, std::uint64_t length) {
  const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
  return {from, from + static_cast<std::ptrdiff_t>(length)};
}

// Each test gets its own fake volume, scratch folder and recovery run.
class NtfsFileDataTest : public ::testing::Test {
 protected:
  // The entry of a file whose record `record` is put into its slot.
  ScanEntry putFile(const Bytes& record, std::uint64_t size, std::uint32_t attributes = 0,
                    std::uint8_t dataSource = 0) {
    // The sector returned by putRecord lets the reader find the record by sector rather than by
    // number.
    return ntfsEntry(fileRecord, volume.putRecord(fileRecord, record), size, attributes, dataSource);
  }
  ScanEntry putRuns(std::span<const RunSpec> runs, std::uint64_t size) {
    // The builder takes its valid and allocated sizes from `size`.
    return putFile(fileRecordBuilder().nonResident(attributeData, makeRunList(runs), size).build(), size);
  }

  // A new file name per call means an output left by an earlier save never counts; no file (not
  // saved or stopped) gives nullopt.
  std::optional<Data> saveToFile(ScanEntry& entry) {
    const auto path = scratch / ("out" + std::to_string(++saved) + ".bin");
    last = saveNtfsFile(testDisk().volume, saving.context(), RecoveryOutput{recovery, toUtf16(path)}, entry, nullptr);
    if (!std::filesystem::exists(path)) return std::nullopt;
    return fileBytes(path);
  }
  // Without an output path the saver writes only into `memory`.
  Data saveToMemory(ScanEntry& entry) {
    Data memory;
    last = saveNtfsFile(testDisk().volume, saving.context(), std::nullopt, entry, &memory);
    return memory;
  }
  // An empty `work` makes the reader use its own buffer.
  Data range(const ScanEntry& entry, std::uint64_t offset, std::uint64_t length, std::span<std::byte> work = {}) {
    return readNtfsFileToMemory(testDisk().volume, entry, offset, length, work);
  }
  // Saved to a file, to memory and read whole by range: the same bytes.
  void expectEverywhere(ScanEntry& entry, const Data& expected) {
    EXPECT_EQ(saveToFile(entry), expected);
    EXPECT_EQ(last.end, SaveEnd::complete);
    EXPECT_EQ(saveToMemory(entry), expected);
    // Asking for 100 bytes past the size checks that the range is cut at the size.
    EXPECT_EQ(range(entry, 0, entry.size.get() + 100), expected);
  }

  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};  // a fresh run for every test
  FakeNtfsVolume volume;
  ScratchFolder scratch{"ntfsdata-save"};
  // Outcome of the latest save, read by the tests after saveToFile or saveToMemory.
  SaveOutcome last;
  int saved = 0;
};

TEST_F(NtfsFileDataTest, AZeroByteFileMakesAnEmptyOutputFile) {
  ScanEntry entry = putFile(fileRecordBuilder().resident(attributeData, {}).build(), 0);
  // An empty file is still written: the result is an empty buffer, not nullopt.
  EXPECT_EQ(saveToFile(entry), Data{});
  EXPECT_EQ(last.end, SaveEnd::complete);
}

TEST_F(NtfsFileDataTest, ResidentDataGivesExactlyItsBytesAlsoWhenFoundByRecordNumber) {
  // The pattern i * 7 + 1 wraps modulo 256, so neighbouring bytes differ.
  Bytes value(700);
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::uint8_t>(i * 7 + 1);
  volume.putRecord(fileRecord, fileRecordBuilder().resident(attributeData, value).build());
  // Sector 0 makes the reader find record 40 by its number, in cluster 16 + 40.
  ScanEntry entry = ntfsEntry(fileRecord, 0, value.size());
  const auto valueBytes = std::as_bytes(std::span(value));
  const Data expected(valueBytes.begin(), valueBytes.end());
  expectEverywhere(entry, expected);
  EXPECT_EQ(range(entry, 100, 50), slice(expected, 100, 50));
  // A range from 650 asking 100 bytes gets only the 50 left before 700.
  EXPECT_EQ(range(entry, 650, 100), slice(expected, 650, 50));
  // A range that starts at the size gives nothing.
  EXPECT_EQ(range(entry, 700, 1), Data{});
}

TEST_F(NtfsFileDataTest, ResidentDataOfARecordTornInItsSecondBlockIsSavedWhole) {
  Bytes value(700);
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::uint8_t>(i * 3 + 5);
  Bytes record = fileRecordBuilder().resident(attributeData, value).build();
  // Only the check value of the second 512-byte block is disturbed; the whole 700-byte value is
  // still expected.
  record[1023] ^= 0x80;  // the second block ends with another write's check value
  ScanEntry entry = putFile(record, value.size());
  const auto valueBytes = std::as_bytes(std::span(value));
  expectEverywhere(entry, Data(valueBytes.begin(), valueBytes.end()));
}

struct RunsCase {
  const char* name;
  std::vector<RunSpec> runs;
  std::uint64_t size;
};

class NtfsRunsTest : public NtfsFileDataTest, public ::testing::WithParamInterface<RunsCase> {};

TEST_P(NtfsRunsTest, TheRunsGiveTheFileUpToItsSize) {
  const RunsCase& p = GetParam();
  const ChunkSize chunk(3 * c);  // chunks that end inside runs
  ScanEntry entry = putRuns(p.runs, p.size);
  const Data expected = runBytes(volume, p.runs, p.size);
  // Guards the case table: each layout must cover its size.
  ASSERT_EQ(expected.size(), p.size);
  expectEverywhere(entry, expected);
  EXPECT_EQ(last.unreadableBytes, 0u);
  // Ranges that start inside a cluster and cross runs, through the
  // caller's work buffer and through the reader's own.
  Data work(2 * c);
  // Steps of 2c + 300 = 2348 bytes start ranges at 0, 2348, 4696, each at a different point inside
  // a cluster.
  for (std::uint64_t offset = 0; offset < p.size; offset += 2 * c + 300) {
    const std::uint64_t length = std::min<std::uint64_t>(5 * c, p.size - offset);
    EXPECT_EQ(range(entry, offset, 5 * c), slice(expected, offset, length)) << offset;
    EXPECT_EQ(range(entry, offset, 5 * c, work), slice(expected, offset, length)) << offset;
  }
}

// LastRunPastTheSize cuts 7 clusters to 5c + 123; HolePastTheSize ends 10 bytes into the hole;
// LeadingHole starts with 5 KiB of zeros.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NtfsRunsTest,
    ::testing::Values(RunsCase{"HoleBetweenTwoRuns", {{8, 100}, {8, 0, true}, {8, 108}}, 24 * c},
                      RunsCase{"LastRunPastTheSize", {{3, 200}, {4, 50}}, 5 * c + 123},
                      RunsCase{"HolePastTheSize", {{2, 300}, {6, 0, true}}, 3 * c + 10},
                      RunsCase{"LeadingHole", {{5, 0, true}, {1, 400}}, 6 * c}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NtfsFileDataTest, BytesPastTheValidLengthAreZerosWhateverTheClustersHold) {
  const std::uint64_t size = 4 * c;
  // Valid length 1536 bytes: from the middle of cluster 501 on, every byte must read as zero.
  const std::uint64_t valid = c + c / 2;
  const Bytes record =
      withDataFields(fileRecordBuilder().nonResident(attributeData, makeRunList({{4, 500}}), size), {validSize(valid)});
  ScanEntry entry = putFile(record, size);
  Data expected = volume.clusterBytes(500, 4);
  std::fill(expected.begin() + valid, expected.end(), std::byte{0});
  expectEverywhere(entry, expected);
}

// A base record whose $ATTRIBUTE_LIST places the $DATA in two pieces, the
// second from VCN 10 on, held in the records given.
Bytes recordListingPiecesIn(std::uint64_t first, std::uint64_t second) {
  // The first list entry (VCN 0) points at record `first`; the second, from VCN 10, at `second`.
  Bytes list = attributeListEntry(attributeData, first);
  const Bytes next = attributeListEntry(attributeData, second, 10);
  list.insert(list.end(), next.begin(), next.end());
  // The base record holds only the list, no $DATA of its own.
  return fileRecordBuilder(fileRecord).resident(attributeAttributeList, list).build();
}

// Record 21 maps VCNs 0-9 to clusters 1000-1009 and record 22 maps VCNs 10-29 to 5000-5019, giving
// 30 KiB with zeros from byte 25c on.
TEST_F(NtfsFileDataTest, PiecesInExtensionRecordsAreReadInVcnOrder) {
  const std::uint64_t size = 30 * c;
  const Bytes base = recordListingPiecesIn(21, 22);
  // The piece at VCN 0 carries the sizes: bytes past 25 clusters were never written.
  volume.putRecord(21, withDataFields(RecordBuilder(1024, 21).nonResident(attributeData, makeRunList({{10, 1000}}), size),
                                      {validSize(25 * c)}));
  volume.putRecord(22, RecordBuilder(1024, 22).nonResident(attributeData, makeRunList({{20, 5000}}), size, u"", 0, 10).build());
  // ntfsDataFromAttributeList tells the reader to follow the base record's list.
  ScanEntry entry = putFile(base, size, 0, ntfsDataFromAttributeList);
  Data expected = runBytes(volume, std::vector<RunSpec>{{10, 1000}, {20, 5000}}, size);
  std::fill(expected.begin() + 25 * c, expected.end(), std::byte{0});
  expectEverywhere(entry, expected);
}

TEST_F(NtfsFileDataTest, AFileWhoseFirstPieceCannotBeReadIsNotSaved) {
  // Only the first piece's header says whether the runs hold compressed or
  // encrypted bytes; record 21 holding it is not in the MFT.
  const std::uint64_t size = 30 * c;
  const Bytes base = recordListingPiecesIn(21, 22);
  volume.putRecord(22, RecordBuilder(1024, 22).nonResident(attributeData, makeRunList({{20, 5000}}), size, u"", 0, 10).build());
  ScanEntry entry = putFile(base, size, 0, ntfsDataFromAttributeList);
  // No output file is made and nothing reaches memory.
  EXPECT_EQ(saveToFile(entry), std::nullopt);
  EXPECT_EQ(last.end, SaveEnd::notSaved);
  EXPECT_EQ(saveToMemory(entry), Data{});
}

TEST_F(NtfsFileDataTest, TwoPiecesInOneExtensionRecordAreEachFoundByTheirVcn) {
  const std::uint64_t size = 30 * c;
  // Both list entries point at record 21, which holds both pieces.
  const Bytes base = recordListingPiecesIn(21, 21);
  volume.putRecord(21, RecordBuilder(1024, 21)
                           .nonResident(attributeData, makeRunList({{10, 1000}}), size)
                           .nonResident(attributeData, makeRunList({{20, 5000}}), size, u"", 0, 10)
                           .build());
  ScanEntry entry = putFile(base, size, 0, ntfsDataFromAttributeList);
  expectEverywhere(entry, runBytes(volume, std::vector<RunSpec>{{10, 1000}, {20, 5000}}, size));
}

// Runs that end before the size end the output there.
TEST_F(NtfsFileDataTest, DataThatEndsEarlyEndsTheOutput) {
  // Runs cover 2 KiB of a 4 KiB file: 2 KiB come out and the save ends with dataEnded.
  ScanEntry entry = putRuns(std::vector<RunSpec>{{2, 100}}, 4 * c);
  const Data expected = volume.clusterBytes(100, 2);
  EXPECT_EQ(saveToFile(entry), expected);
  EXPECT_EQ(last.end, SaveEnd::dataEnded);
  EXPECT_EQ(saveToMemory(entry), expected);
  // From offset c only one cluster is left, though 4c are asked.
  EXPECT_EQ(range(entry, c, 4 * c), slice(expected, c, c));
}

TEST_F(NtfsFileDataTest, UnreadableSectorsBecomeCountedZerosAndEndRanges) {
  const ChunkSize chunk(c);
  // Sector 203 is the second half of cluster 101 (cluster n at sectors 2n and 2n + 1), so bytes c
  // + 512 to 2c become zeros.
  volume.makeSectorUnreadable(101 * 2 + 1);
  ScanEntry entry = putRuns(std::vector<RunSpec>{{4, 100}}, 4 * c);
  Data expected = volume.clusterBytes(100, 4);
  std::fill(expected.begin() + c + 512, expected.begin() + 2 * c, std::byte{0});
  EXPECT_EQ(saveToFile(entry), expected);
  EXPECT_EQ(last.end, SaveEnd::complete);
  EXPECT_EQ(last.unreadableBytes, 512u);
  // One event reports offset 1024, 512 bytes.
  EXPECT_EQ(events.unreadable, (std::vector<RecordingSavingEvents::Unreadable>{{c, 512}}));
  // A range read gives what lies before the piece the device failed.
  EXPECT_EQ(range(entry, 10, 4 * c), slice(expected, 10, c - 10));
}

TEST_F(NtfsFileDataTest, ClustersPastTheVolumeAreCountedZeros) {
  const std::uint64_t lastCluster = testDisk().volume.lastCluster;
  // Clusters lastCluster - 1 and lastCluster lie on the volume; the other two lie past it, give
  // zeros and count 2048 unreadable bytes.
  ScanEntry entry = putRuns(std::vector<RunSpec>{{4, lastCluster - 1}}, 4 * c);
  Data expected = volume.clusterBytes(lastCluster - 1, 2);
  expected.resize(4 * c);
  EXPECT_EQ(saveToMemory(entry), expected);
  EXPECT_EQ(last.unreadableBytes, 2 * c);
}

// LZNT1 chunk of 4,096 bytes: a three-byte pattern, then one back-reference
// that repeats it to the chunk's end.
Bytes repeatingChunk(std::string_view pattern) {
  // Four such chunks decompress to 16,384 bytes, exactly one compression unit.
  return {0x05, 0xB0, 0x08, std::uint8_t(pattern[0]), std::uint8_t(pattern[1]), std::uint8_t(pattern[2]), 0xFA, 0x2F};
}
// What repeatingChunk(pattern) decompresses to.
Data repeated(std::string_view pattern) {
  Data bytes(4096);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte(pattern[i % 3]);
  return bytes;
}

class CompressedFileTest : public NtfsFileDataTest {
 protected:
  static constexpr std::uint64_t compressedCluster = 300;
  static constexpr std::uint64_t storedCluster = 400;
  // Unit 0 compressed into one cluster, unit 1 stored as it is, unit 2 a
  // hole; the file ends inside unit 2.
  static constexpr std::uint64_t size = 2 * unitBytes + 5000;

  // The four 8-byte chunks, 32 bytes padded to one cluster, are unit 0; the 16 stored clusters at
  // 400 are unit 1; the 5000 bytes of the hole are zeros to the size of 37,768.
  void SetUp() override {
    Bytes stream;
    for (const std::string_view pattern : {"abc", "xyz", "123", "QRS"}) {
      const Bytes chunk = repeatingChunk(pattern);
      stream.insert(stream.end(), chunk.begin(), chunk.end());
      const Data bytes = repeated(pattern);
      expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    stream.resize(c, 0);
    volume.write(compressedCluster, stream);
    const Data stored = volume.clusterBytes(storedCluster, 16);
    expected.insert(expected.end(), stored.begin(), stored.end());
    expected.resize(size, std::byte{0});
  }

  ScanEntry putCompressed(std::uint64_t allocated) {
    const RecordBuilder builder = fileRecordBuilder().nonResident(
        attributeData,
        makeRunList({{1, compressedCluster}, {15, 0, true}, {16, storedCluster}, {16, 0, true}}), size, u"", 4);
    // `allocated` lets a test put any allocated size in the header.
    return putFile(withDataFields(builder, {compressedFlag, allocatedSize(allocated)}), size, ntfsAttributeCompressed);
  }

  Data expected;
};

TEST_F(CompressedFileTest, UnitsAreDecompressedNeverWrittenAsStored) {
  ScanEntry entry = putCompressed(3 * unitBytes);
  expectEverywhere(entry, expected);
  // 4000 lies inside unit 0, unitBytes - 100 crosses into unit 1, 2 * unitBytes - 1 crosses into
  // the hole.
  for (const std::uint64_t offset : {std::uint64_t{4000}, unitBytes - 100, 2 * unitBytes - 1}) {
    EXPECT_EQ(range(entry, offset, 3000), slice(expected, offset, std::min<std::uint64_t>(3000, size - offset)));
  }
}

// The buffer of a compressed file is as long as its data, whatever the
// header claims was allocated for it.
TEST_F(CompressedFileTest, TheBufferIsSizedFromTheDataSize) {
  // An allocated size of about 2^47 bytes must not size the buffer; the save still gives exactly
  // the expected bytes.
  ScanEntry entry = putCompressed(0x7FFFFFFFFFFFull);
  EXPECT_EQ(saveToMemory(entry), expected);
  Bytes value(300, 0xFF);
  // A resident value with the compressed attribute set must still come back as its 300 bytes.
  ScanEntry resident = putFile(fileRecordBuilder().resident(attributeData, value).build(), value.size(),
                               ntfsAttributeCompressed);
  EXPECT_EQ(saveToMemory(resident).size(), value.size());
  std::vector<std::byte> memory;
  ASSERT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), resident, memory, wholeFile));
  EXPECT_EQ(memory.size(), value.size());
}

TEST_F(CompressedFileTest, AUnitTheDeviceFailsIsCountedZeros) {
  // Sector 600 starts cluster 300, the only cluster of unit 0, so the whole unit fails.
  volume.makeSectorUnreadable(compressedCluster * 2);
  ScanEntry entry = putCompressed(3 * unitBytes);
  std::fill(expected.begin(), expected.begin() + unitBytes, std::byte{0});
  EXPECT_EQ(saveToFile(entry), expected);
  // The whole 16,384-byte unit is counted, not the one sector of 512 bytes.
  EXPECT_EQ(last.unreadableBytes, unitBytes);
  EXPECT_EQ(events.unreadable, (std::vector<RecordingSavingEvents::Unreadable>{{0, unitBytes}}));
  // A range starting in the failed unit gives nothing; one starting at unit 1 gives its bytes.
  EXPECT_EQ(range(entry, 100, 100), Data{});
  EXPECT_EQ(range(entry, unitBytes, 100), slice(expected, unitBytes, 100));
}

// The content search is fed the file's decompressed bytes, up to its
// per-file limit.
TEST_F(CompressedFileTest, TheContentSearchIsFedDecompressedBytesUpToItsLimit) {
  struct Matcher final : ContentMatcher {
    bool stopRequested() const override { return false; }
    // A limit of 16,484 bytes stops feeding 100 bytes into unit 1.
    std::optional<std::uint64_t> perFileByteLimit() const override { return unitBytes + 100; }
    // Clearing on restart keeps only the last pass over the file.
    void restartFile() override { fed.clear(); }
    bool feed(std::span<const std::byte> bytes) override {
      fed.insert(fed.end(), bytes.begin(), bytes.end());
      return true;
    }
    Data fed;
  } matcher;
  ScanEntry entry = putCompressed(3 * unitBytes);
  EXPECT_EQ(saveNtfsFile(testDisk().volume, saving.context(&matcher), std::nullopt, entry, nullptr).end, SaveEnd::complete);
  EXPECT_EQ(matcher.fed, slice(expected, 0, unitBytes + 100));
}

// Each call reads into state of its own: previews, the hex view and a
// search may read NTFS files at the same time.
TEST_F(CompressedFileTest, ThreadsReadingAtOnceEachGetTheirOwnBytes) {
  const ScanEntry compressed = putCompressed(3 * unitBytes);
  const std::vector<RunSpec> runs{{3, 600}, {2, 0, true}, {4, 700}};
  const Bytes plainRecord = fileRecordBuilder(41).nonResident(attributeData, makeRunList(runs), 9 * c).build();
  // Record 41 holds a plain file with a 2-cluster hole between its runs.
  const ScanEntry plain = ntfsEntry(41, volume.putRecord(41, plainRecord), 9 * c);
  const Data plainBytes = runBytes(volume, runs, 9 * c);
  // Atomic because all four threads count their mismatches into it.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (std::uint64_t t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Even threads read the compressed file, odd threads the plain one.
      const ScanEntry& entry = t % 2 == 0 ? compressed : plain;
      const Data& content = t % 2 == 0 ? expected : plainBytes;
      for (std::uint64_t i = 0; i < 20; ++i) {
        // Offsets differ by thread, so the threads read different places at once.
        const std::uint64_t offset = (i * 397 + t * 1009) % content.size();
        const std::uint64_t length = std::min<std::uint64_t>(1500, content.size() - offset);
        if (readNtfsFileToMemory(testDisk().volume, entry, offset, 1500, {}) != slice(content, offset, length)) ++wrong;
        Data memory;
        if (!readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, wholeFile) || memory != content) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

struct UnsavedCase {
  const char* name;
  std::uint32_t attributes;
  // The flags written into the $DATA header; dataFlags with value 0 keeps the header plain.
  std::optional<DataField> dataFlags;  // none: no $DATA
};

class UnsavedFileTest : public NtfsFileDataTest, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedFileTest, NoOutputFileNoBytes) {
  const UnsavedCase& p = GetParam();
  RecordBuilder builder = fileRecordBuilder();
  if (p.dataFlags) builder.nonResident(attributeData, makeRunList({{2, 100}}), 2 * c);
  const Bytes record = p.dataFlags ? withDataFields(builder, {*p.dataFlags}) : builder.build();
  ScanEntry entry = putFile(record, 2 * c, p.attributes);
  EXPECT_EQ(saveToFile(entry), std::nullopt);
  EXPECT_EQ(last.end, SaveEnd::notSaved);
  // Exactly one notSaved event by this point, from saveToFile.
  EXPECT_EQ(events.notSavedCount, 1);
  EXPECT_EQ(saveToMemory(entry), Data{});
  EXPECT_EQ(range(entry, 0, c), Data{});
}

// EncryptedEntry marks only the entry's attributes; EncryptedData only the $DATA flag; NoData has
// no $DATA at all.
INSTANTIATE_TEST_SUITE_P(Entries, UnsavedFileTest,
                         ::testing::Values(UnsavedCase{"EncryptedEntry", ntfsAttributeEncrypted, DataField{12, 2, 0}},
                                           UnsavedCase{"EncryptedData", 0, encryptedFlag},
                                           UnsavedCase{"NoData", 0, std::nullopt}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(NtfsFileDataTest, ARecordSectorWithoutAFileRecordSavesNothing) {
  // Sector 3000 lies outside the MFT's sectors 32 to 159 and holds the disk's pattern, not a FILE
  // record.
  ScanEntry entry = ntfsEntry(fileRecord, 3000, c);
  EXPECT_EQ(saveToFile(entry), std::nullopt);
  EXPECT_EQ(last.end, SaveEnd::notSaved);
}

TEST_F(NtfsFileDataTest, AbortEndsTheFileBeforeItsNextRead) {
  // Abort is requested before the save begins.
  recovery.abortSaving = true;
  ScanEntry entry = putRuns(std::vector<RunSpec>{{2, 100}}, 2 * c);
  const int readsBefore = volume.disk->reads.load();
  EXPECT_EQ(saveToFile(entry), std::nullopt) << "an aborted file's output is removed";
  EXPECT_EQ(last.end, SaveEnd::stopped);
  // One read, the record's, and no data cluster.
  EXPECT_EQ(volume.disk->reads.load() - readsBefore, 1) << "only the record was read";
}

TEST_F(NtfsFileDataTest, PreviewsOfNtfsEntriesGoThroughTheInstalledReader) {
  ScanEntry entry = putRuns(std::vector<RunSpec>{{3, 100}}, 3 * c);
  Data memory;
  // A limit of 2c + 1 gives the first 2049 bytes.
  ASSERT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, 2 * c + 1));
  EXPECT_EQ(memory, slice(volume.clusterBytes(100, 3), 0, 2 * c + 1));
  Data destination(c);
  // A range from c for one cluster gives cluster 101.
  EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, entry, c, destination), c);
  EXPECT_EQ(destination, volume.clusterBytes(101, 1));
}

}  // namespace
}  // namespace orvicel::test
