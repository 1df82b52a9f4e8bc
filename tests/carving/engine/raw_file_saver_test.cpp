// Saving carved items: their sectors from the start sector on, into a file
// of a recovery run or a buffer, across chunks, with unreadable sectors as
// counted zeros, never past the volume's end.
#include "carving/engine/raw_file_saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "filesystems/filedata/saving_context.h"
#include "filesystems/filedata/sink_chunk_writer.h"
#include "platform/file.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// The fake volume's 512-byte sector, half a cluster: cluster n holds sectors 2n and 2n + 1, so
// cluster 21 is sectors 42 and 43.
constexpr std::uint64_t sector = fakeClusterBytes / 2;

// A carved entry as a scan would list it. Only the start sector and the byte size change from test
// to test.
ScanEntry carvedItem(std::uint64_t startSector, std::uint64_t size) {
  ScanEntry entry;
  entry.sector.set(startSector);
  entry.size.set(size);
  entry.kind = entryKindCarved;
  entry.name.set(generatedName);
  return entry;
}

class RawFileSaverTest : public ::testing::Test {
 protected:
  // The disk's bytes from `startSector` on, `size` of them.
  std::vector<std::byte> diskBytes(std::uint64_t startSector, std::uint64_t size) const {
    // Offsets by whole sectors into the fake disk's bytes with no bounds check. Callers must keep
    // startSector * 512 + size inside the disk, which is why the case starting at sector 9000
    // skips this call.
    const auto first = volume.disk->bytes.begin() + static_cast<std::ptrdiff_t>(startSector * sector);
    return {first, first + static_cast<std::ptrdiff_t>(size)};
  }

  // Saved as the recovery saves it: into a new file of the run.
  std::vector<std::byte> saveToFile(ScanEntry& entry) {
    const auto path = scratch / "carved.bin";
    // Every call writes the same path, so the previous save's file is removed before a new one is
    // created.
    std::filesystem::remove(path);
    auto file = platform::File::createNew(toUtf16(path), {});
    // A file that cannot be created gives no bytes, which then fails the caller's comparison.
    if (!file.ok()) return {};
    OutputFile output = OutputFile::own(std::move(file).value(), toUtf16(path), std::nullopt);
    const ChunkDestination to{.file = &output, .run = &recovery};
    // The writer brackets the save: beginFile before it, and endFile, told the entry's size, after
    // it.
    writer.beginFile(to);
    last = saver.saveRawFile(testDisk().volume, saving, to, entry, nullptr);
    writer.endFile(to, entry.size.get());
    EXPECT_TRUE(output.finish());
    return fileBytes(path);
  }

  // Saved as a preview reads it: into a buffer of its own.
  std::vector<std::byte> saveToMemory(ScanEntry& entry) {
    std::vector<std::byte> memory;
    // A default destination and a buffer: the bytes go to `memory`, as a preview reads them.
    last = saver.saveRawFile(testDisk().volume, saving, {}, entry, &memory);
    return memory;
  }

  FakeFatVolume volume;  // 256 clusters of two 512-byte sectors
  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  RecordingSavingEvents events;
  RawFileSaver saver;
  SinkChunkWriter writer;
  const SavingContext saving{.writer = writer, .carved = saver};
  RecoveryRun recovery{events};
  ScratchFolder scratch{"carved-save"};
  SaveOutcome last;
};

TEST_F(RawFileSaverTest, FilesAndBuffersHoldTheItemsSectorsAcrossChunks) {
  // The sizes are one byte, one sector, a partial last sector and many chunks. At three sectors a
  // chunk, 7 * 512 + 100 = 3,684 bytes take chunks of 1,536, 1,536 and 612, and 40 sectors take
  // fourteen.
  const ChunkSize chunk(3 * sector);
  for (const std::uint64_t size : {std::uint64_t{1}, sector, 7 * sector + 100, 40 * sector}) {
    SCOPED_TRACE(size);
    ScanEntry entry = carvedItem(33, size);
    EXPECT_EQ(saveToFile(entry), diskBytes(33, size));
    EXPECT_EQ(last.end, SaveEnd::complete);
    EXPECT_EQ(recovery.currentFileDone, size) << "the run counts what was written";
    EXPECT_EQ(saveToMemory(entry), diskBytes(33, size));
    EXPECT_EQ(last.bytesPassed, size);
  }
}

TEST_F(RawFileSaverTest, AnItemReachingPastTheVolumeEndsWithIt) {
  const std::uint64_t volumeSectors = 512;
  struct Case {
    const char* what;
    std::uint64_t start;
    std::uint64_t size;
    std::uint64_t expected;
  };
  // Traced: 500 + 20 = 520 sectors, cut at 512, leaves 12. Sector 510 plus a size of all ones must
  // not wrap and leaves the 2 sectors up to the end. A start at 9000 leaves nothing. Each case
  // ends as dataEnded.
  for (const Case& c : {Case{"its tail past the end", 500, 20 * sector, 12 * sector},
                        Case{"a size of all ones", 510, ~std::uint64_t{0}, 2 * sector},
                        Case{"a start beyond the volume", 9000, sector, 0}}) {
    SCOPED_TRACE(c.what);
    ScanEntry entry = carvedItem(c.start, c.size);
    const auto memory = saveToMemory(entry);
    EXPECT_EQ(memory.size(), c.expected);
    if (c.start < volumeSectors) {
      EXPECT_EQ(memory, diskBytes(c.start, c.expected));
    }
    EXPECT_EQ(last.end, SaveEnd::dataEnded);
  }
}

TEST_F(RawFileSaverTest, UnreadableSectorsAreCountedZeros) {
  const ChunkSize chunk(2 * sector);
  // The item covers sectors 40 to 45, so sectors 42 and 43 are its bytes 1,024 to 2,047, which are
  // zeroed in the expected copy.
  volume.makeUnreadable(21);  // sectors 42 and 43
  ScanEntry entry = carvedItem(40, 6 * sector);
  std::vector<std::byte> expected = diskBytes(40, 6 * sector);
  std::fill(expected.begin() + 2 * sector, expected.begin() + 4 * sector, std::byte{0});
  EXPECT_EQ(saveToFile(entry), expected);
  EXPECT_EQ(last.unreadableBytes, 2 * sector);
  // One record for both sectors, each of its two values 1,024, rather than one record per sector.
  EXPECT_EQ(events.unreadable, (std::vector<RecordingSavingEvents::Unreadable>{{2 * sector, 2 * sector}}));
}

TEST_F(RawFileSaverTest, AnAbortedRecoveryEndsTheItemBeforeItsNextRead) {
  const ChunkSize chunk(sector);
  // Set before the save starts, so not even the first sector is written.
  recovery.abortSaving = true;
  ScanEntry entry = carvedItem(10, 4 * sector);
  EXPECT_TRUE(saveToFile(entry).empty());
  EXPECT_EQ(last.end, SaveEnd::stopped);
}

}  // namespace
}  // namespace orvicel::test
