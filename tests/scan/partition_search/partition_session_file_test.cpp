// Partition session files: what is saved loads back whole, and a file that
// is not one, is cut short or counts more than it holds is refused with its
// reason, never read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/little_endian.h"
#include "scan/partition_search/partition_session_file.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Header offsets the damage rows overwrite: mode, 64-bit position, 32-bit record count, image
// record and 32-bit image path count. The source name fills the 1024 bytes after the 4-byte magic.
constexpr std::size_t modeAt = 0x40C;
constexpr std::size_t positionAt = 0x410;
constexpr std::size_t countAt = 0x418;
constexpr std::size_t imageRecordAt = 0x41C;
constexpr std::size_t imagePathCountAt = 0x8ACF;

// A disk of 100,000 sectors searched to 40,000, with three 2000-sector NTFS finds, the one at
// 71,680 damaged, an image record naming the source and two image paths.
PartitionSession sampleSession() {
  PartitionSession session;
  session.source = u"/images/disk 1.img";
  session.totalSectors = 100'000;
  session.depth = PartitionSearchDepth::fast;
  session.position = 40'000;
  for (std::uint64_t start : {2048u, 71'680u, 96'256u}) {
    VolumeRecord record;
    record.startSector.set(start);
    record.sectorCount.set(2000);
    record.fileSystemName.set(u"NTFS");
    record.foundLabel.set(u"Data");
    record.damaged.set(start == 71'680u ? 1 : 0);
    session.found.push_back(record);
  }
  VolumeRecord image;
  image.imagePath.set(session.source);
  session.image = image;
  session.imagePaths = {u"/images/disk 1.img", u"/images/other.img"};
  return session;
}

TEST(PartitionSessionFile, LoadsBackWhatWasSaved) {
  const PartitionSession saved = sampleSession();
  const std::vector<std::uint8_t> bytes = encodePartitionSession(saved);
  // A header, then one VolumeRecord per find.
  ASSERT_EQ(bytes.size(), partitionSessionHeaderBytes + 3 * sizeof(VolumeRecord));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OVSP");

  const PartitionSessionLoad load = decodePartitionSession(bytes);
  ASSERT_TRUE(load.session);
  const PartitionSession& loaded = *load.session;
  EXPECT_EQ(loaded.source, saved.source);
  EXPECT_EQ(loaded.totalSectors, saved.totalSectors);
  EXPECT_EQ(loaded.depth, PartitionSearchDepth::fast);
  EXPECT_EQ(loaded.position, saved.position);
  ASSERT_EQ(loaded.found.size(), 3u);
  // Finds must survive byte for byte, not just field by field.
  EXPECT_EQ(std::memcmp(loaded.found.data(), saved.found.data(), 3 * sizeof(VolumeRecord)), 0);
  ASSERT_TRUE(loaded.image);
  EXPECT_EQ(loaded.image->imagePath.get(), saved.source);
  EXPECT_EQ(loaded.imagePaths, saved.imagePaths);

  // Position and finds carry over into a search state a run can resume from.
  const PartitionSearchState state = searchStateOf(loaded);
  EXPECT_EQ(state.position, saved.position);
  EXPECT_EQ(state.found.size(), 3u);
}

TEST(PartitionSessionFile, ASearchThatFoundNothingYetSavesToo) {
  PartitionSession session = sampleSession();
  session.found.clear();
  const PartitionSessionLoad load = decodePartitionSession(encodePartitionSession(session));
  ASSERT_TRUE(load.session);
  EXPECT_TRUE(load.session->found.empty());
  EXPECT_EQ(load.session->position, session.position);
}

struct Damage {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> apply;
  PartitionSessionFault fault;
};

TEST(PartitionSessionFile, RefusesWhatDoesNotFitTheFile) {
  // Builds a damage that overwrites four little-endian bytes at `at`.
  const auto setU32 = [](std::size_t at, std::uint32_t value) {
    return [=](std::vector<std::uint8_t>& b) { storeLittleEndian<std::uint32_t>(&b[at], value); };
  };
  // Too short or a wrong magic is not a session at all; a length that disagrees with header plus
  // count × record is a size mismatch; a count above 2048, mode 2, a position past 100,000, an
  // unterminated name, 33 image paths or a find past the disk is a bad header.
  const Damage damages[] = {
      {"empty", [](auto& b) { b.clear(); }, PartitionSessionFault::notASession},
      {"header cut short", [](auto& b) { b.resize(partitionSessionHeaderBytes - 1); },
       PartitionSessionFault::notASession},
      {"another magic", [](auto& b) { b[3] = 'Q'; }, PartitionSessionFault::notASession},
      {"a record cut short", [](auto& b) { b.pop_back(); }, PartitionSessionFault::sizeMismatch},
      {"a byte too many", [](auto& b) { b.push_back(0); }, PartitionSessionFault::sizeMismatch},
      {"one record more counted than held", setU32(countAt, 4), PartitionSessionFault::sizeMismatch},
      {"more records than a list holds", setU32(countAt, 2049), PartitionSessionFault::badHeader},
      {"a huge count", setU32(countAt, 0xFFFFFFFF), PartitionSessionFault::badHeader},
      {"a RAW scan's mode", setU32(modeAt, 2), PartitionSessionFault::badHeader},
      {"a position past the disk",
       [](auto& b) { storeLittleEndian<std::uint64_t>(&b[positionAt], 100'001); }, PartitionSessionFault::badHeader},
      {"a name without its end", [](auto& b) { std::fill(b.begin() + 4, b.begin() + 4 + 1024, 'x'); },
       PartitionSessionFault::badHeader},
      {"more image paths than the list holds", setU32(imagePathCountAt, 33), PartitionSessionFault::badHeader},
      {"a partition beyond the disk",
       [](auto& b) {
         const std::size_t record = partitionSessionHeaderBytes + sizeof(VolumeRecord);
         // The second record's start becomes 99,000; with its 2000 sectors it ends at 101,000,
         // past the 100,000-sector disk.
         storeLittleEndian<std::uint64_t>(&b[record + 4], 99'000);
       },
       PartitionSessionFault::badHeader},
  };
  const std::vector<std::uint8_t> good = encodePartitionSession(sampleSession());
  for (const Damage& damage : damages) {
    // Each damage starts from its own copy of the good file, so no two damages mix.
    std::vector<std::uint8_t> bytes = good;
    damage.apply(bytes);
    const PartitionSessionLoad load = decodePartitionSession(bytes);
    EXPECT_FALSE(load.session) << damage.what;
    EXPECT_EQ(load.fault, damage.fault) << damage.what;
  }
}

TEST(PartitionSessionFile, ADiskSessionIgnoresTheImageFields) {
  PartitionSession session = sampleSession();
  session.image.reset();
  std::vector<std::uint8_t> bytes = encodePartitionSession(session);
  // Whatever a writer left there counts for nothing without an image path.
  storeLittleEndian<std::uint32_t>(&bytes[imagePathCountAt], 0xFFFFFFFF);
  bytes[imageRecordAt] = 0x7F;
  const PartitionSessionLoad load = decodePartitionSession(bytes);
  ASSERT_TRUE(load.session);
  EXPECT_FALSE(load.session->image);
  EXPECT_TRUE(load.session->imagePaths.empty());
}

TEST(PartitionSessionFile, SavesToAFileAndSaysWhenItCannot) {
  test::ScratchFolder folder("partition-session");
  const PartitionSession session = sampleSession();
  ASSERT_TRUE(savePartitionSession(test::toUtf16(folder / "disk.ovsp"), session));
  const PartitionSessionLoad load = loadPartitionSession(test::toUtf16(folder / "disk.ovsp"));
  ASSERT_TRUE(load.session);
  EXPECT_EQ(load.session->found.size(), 3u);

  // Saving into a missing folder reports failure, and a missing file loads as unreadable.
  EXPECT_FALSE(savePartitionSession(test::toUtf16(folder / "no such folder" / "disk.ovsp"), session));
  EXPECT_EQ(loadPartitionSession(test::toUtf16(folder / "missing.ovsp")).fault, PartitionSessionFault::unreadable);

  // A file far larger than a full list is not read in.
  {
    // Writes "OVSP", then one byte at 8 MiB, making a file of 8 MiB + 1 byte; the load must answer
    // size mismatch.
    std::ofstream big(folder / "big.ovsp", std::ios::binary);
    big << "OVSP";
    big.seekp(8 * 1024 * 1024);
    big << 'x';
  }
  EXPECT_EQ(loadPartitionSession(test::toUtf16(folder / "big.ovsp")).fault, PartitionSessionFault::sizeMismatch);

  // A scan session of any size is no partition session, and not a damaged one.
  {
    // The same size behind "OVSS" must be refused as not a session.
    std::ofstream scan(folder / "scan.ovs", std::ios::binary);
    scan << "OVSS";
    scan.seekp(8 * 1024 * 1024);
    scan << 'x';
  }
  EXPECT_EQ(loadPartitionSession(test::toUtf16(folder / "scan.ovs")).fault, PartitionSessionFault::notASession);
}

}  // namespace
}  // namespace orvicel
