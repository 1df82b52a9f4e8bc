// Entry sets parsed from folder data built byte by byte on a small volume:
// names, status of live and deleted files, the allocation test, and how a
// damaged set is skipped without losing the sets behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation_map.h"
#include "filesystems/exfat/exfat_entry_set.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

class ExfatEntrySetTest : public ::testing::Test {
 protected:
  // Rewires the context on every call, so bytes appended to `folder` after an earlier parse are
  // seen, and gives each parse a fresh work buffer sized by `exfatWorkBufferBytes`. `slot` is a
  // byte offset into the folder: a damaged set's `bytesTaken` of 32 is passed back as the next
  // slot.
  ExfatSetResult parse(std::uint32_t slot = 0, ExfatListMode mode = exfatModeFullChecks) {
    context.volume = &volume.volume();
    context.checks = checks;
    context.folder = folder.bytes();
    context.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(volume.volume()));
    return exfatParseEntrySet(slot, entry, mode, context);
  }

  TestVolume volume;
  FolderBytes folder;
  ExfatEntrySetContext context;
  // `parse` reads this pointer at call time, so `CheckerTest::SetUp` can swap in its own checks
  // before any test body parses.
  EntryChecks* checks = &noContentChecks();
  // One entry is reused by every parse in a test, so a second parse overwrites what the first one
  // filled in.
  ScanEntry entry;
};

// Three secondaries are the stream extension plus two name entries. A name entry holds 15 units,
// so 20 units need two. The set spans 4 slots of 32 bytes, which is 128 bytes.
TEST_F(ExfatEntrySetTest, ANameOfTwentyUnitsComesFromTwoNameEntries) {
  folder.set({.name = u"twenty unit name.txt", .secondaryCount = 3});
  const ExfatSetResult result = parse();
  EXPECT_EQ(result.outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(result.bytesTaken, 128u);
  EXPECT_EQ(context.longNameLength, 20u);
  EXPECT_EQ(context.name(), u"twenty unit name.txt");
  // The name buffer is terminated just past the name's length.
  EXPECT_EQ(context.longName[20], u'\0');
}

// Cluster 10 is marked used, so the live file reads as allocated. The stream's first cluster,
// size, NoFatChain flag and the raw last-accessed value all reach the entry unchanged.
TEST_F(ExfatEntrySetTest, ALiveFileCarriesItsStreamFields) {
  volume.markUsed(10);
  folder.set({.name = u"a.bin", .attributes = 0x21, .firstCluster = 10, .size = 5000, .noFatChain = true,
              .lastAccessed = 0x5A8C1234});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.deleted, 0);
  EXPECT_EQ(entry.status, entryStatusFullyFree);
  EXPECT_EQ(entry.allocated, 1);
  EXPECT_EQ(entry.firstCluster.get(), 10u);
  EXPECT_EQ(entry.size.get(), 5000u);
  EXPECT_EQ(entry.attribute, 0x21);
  EXPECT_EQ(entry.lastAccessed.get(), 0x5A8C1234u);
  EXPECT_TRUE(exfatNoFatChain(entry));
}

// Neither 0xC0 nor 0xE0 opens a set, so both are passed over. Their 64 bytes are counted into
// `bytesTaken` along with the 96 bytes of the one-name set behind them.
TEST_F(ExfatEntrySetTest, SlotsBeforeASetArePassedOverAndCounted) {
  folder.slot(0xC0).slot(0xE0).set({.name = u"x"});
  const ExfatSetResult result = parse();
  EXPECT_EQ(result.outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(result.bytesTaken, 64u + 96u);
}

// `folder` keeps growing between the two parses. The first folder ends right after a lone 0xC1
// slot. The second adds a zero-type slot, which ends the folder even though a whole set follows
// it.
TEST_F(ExfatEntrySetTest, TheFolderEndsAtAZeroTypeOrItsLastSlot) {
  folder.slot(0xC1);
  EXPECT_EQ(parse().outcome, ExfatSetOutcome::endOfFolder);
  folder.slot(0x00).set({});
  EXPECT_EQ(parse().outcome, ExfatSetOutcome::endOfFolder);
}

// The file set is passed over, and its 96 bytes are counted with the folder's 96. In this mode the
// folder's status is left unparsed. Its kind is normal because cluster 20 holds a real set.
TEST_F(ExfatEntrySetTest, FoldersOnlyModePassesOverFiles) {
  volume.markUsed(20);
  volume.writeCluster(20, FolderBytes().set({.name = u"inner"}).bytes());
  folder.set({.name = u"file"}).set({.name = u"sub", .attributes = 0x10, .firstCluster = 20, .size = 1024});
  const ExfatSetResult result = parse(0, exfatModeFoldersOnly);
  EXPECT_EQ(result.outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(result.bytesTaken, 96u + 96u);
  EXPECT_EQ(context.name(), u"sub");
  EXPECT_EQ(entry.status, entryStatusUnparsed);
  EXPECT_EQ(entry.kind, entryKindNormal);
}

// A used folder cluster filled with 0x37 bytes holds no entry set, so the folder is judged
// overwritten with status 0.
TEST_F(ExfatEntrySetTest, AFolderWhoseClusterHoldsNoEntrySetIsOverwritten) {
  volume.markUsed(20);
  std::vector<std::byte> junk(1024, std::byte{0x37});
  volume.writeCluster(20, junk);
  folder.set({.name = u"sub", .attributes = 0x10, .firstCluster = 20, .size = 1024});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.kind, entryKindOverwritten);
  EXPECT_EQ(entry.status, 0);
}

// Cluster 20 is marked used but never written. The folder still keeps the normal kind, unlike the
// junk-filled cluster above.
TEST_F(ExfatEntrySetTest, AnEmptyLiveFolderIsNotOverwritten) {
  volume.markUsed(20);
  folder.set({.name = u"empty", .attributes = 0x10, .firstCluster = 20, .size = 1024});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.kind, entryKindNormal);
}

// One damaged set costs only itself: the parser says how far to skip, and
// the set behind it is found.
struct DamagedCase {
  // Label printed when an assertion fails.
  const char* what;
  SetSpec spec;
  // Byte offset into the folder to patch. 0 means no patch, since offset 0 is the file entry's
  // type.
  std::uint8_t patchOffset;
  std::uint8_t patchValue;
};

class DamagedSetTest : public ExfatEntrySetTest, public ::testing::WithParamInterface<DamagedCase> {};

// Only the damaged set's first slot (32 bytes) is consumed. Parsing again from 32 passes over its
// leftover secondary slots, as stray slots are passed over, and finds the survivor behind them.
TEST_P(DamagedSetTest, EndsOnlyItself) {
  const DamagedCase c = GetParam();
  folder.set(c.spec);
  if (c.patchOffset != 0) folder.at(c.patchOffset) = c.patchValue;
  folder.set({.name = u"survivor.txt"});
  const ExfatSetResult damaged = parse();
  ASSERT_EQ(damaged.outcome, ExfatSetOutcome::damaged) << c.what;
  EXPECT_EQ(damaged.bytesTaken, 32u);
  ExfatSetResult next = parse(damaged.bytesTaken);
  ASSERT_EQ(next.outcome, ExfatSetOutcome::parsed) << c.what;
  EXPECT_EQ(context.name(), u"survivor.txt");
}

// Offsets within a set: file entry 0, stream 32, first name entry 64. Patching 32 to 0xC1 turns
// the stream into a name entry. The 16-unit name needs two name entries, and patching 64 to 0xC0
// takes one away. Offset 66 is the first name character of the first name entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSetTest,
    ::testing::Values(DamagedCase{"SecondaryCount 1", {.secondaryCount = 1}, 0, 0},
                      DamagedCase{"SecondaryCount 19", {.secondaryCount = 19}, 0, 0},
                      DamagedCase{"no Stream Extension", {}, 32, 0xC1},
                      DamagedCase{"first cluster beyond the volume", {.firstCluster = 5000}, 0, 0},
                      DamagedCase{"too few name entries for the name", {.name = u"sixteen units ok"}, 64, 0xC0},
                      DamagedCase{"empty File Name entry", {}, 64 + 2, 0}),
    [](const auto& p) { return std::to_string(p.index); });

// The walk meets "one", a set damaged by SecondaryCount 1, a stray 0xC1 slot, "two", and then a
// zero-type slot. `exfatNextEntrySet` moves `slot` on by itself and returns false at the end, so
// only the two good names are collected.
TEST_F(ExfatEntrySetTest, AWalkStepsOverDamagedSetsToTheEnd) {
  folder.set({.name = u"one"}).set({.secondaryCount = 1}).slot(0xC1).set({.name = u"two"}).slot(0);
  context.volume = &volume.volume();
  context.folder = folder.bytes();
  std::vector<std::u16string> names;
  std::uint32_t slot = 0;
  while (exfatNextEntrySet(slot, entry, exfatModeFullChecks, context)) names.emplace_back(context.name());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"one", u"two"}));
}

// A name length that disagrees with the name entries (a damaged length, a
// lost entry, a set cut by the folder's end) costs the name at most its
// tail: the set is listed with the name its entries hold.
struct NameDisagreementCase {
  const char* what;
  std::uint8_t patchOffset;  // 0: the folder loses its last slot instead
  std::uint8_t patchValue;
  // The name the set should be listed with after the patch.
  std::u16string_view expected;
};

class NameDisagreementTest : public ExfatEntrySetTest, public ::testing::WithParamInterface<NameDisagreementCase> {};

// 36 units need three name entries, so the set is 5 slots: file 0, stream 32, name entries at 64,
// 96 and 128.
constexpr std::u16string_view threeEntryName = u"a name that needs three name entries";  // 36 units

TEST_P(NameDisagreementTest, ListsTheSetWithTheNameItHas) {
  const NameDisagreementCase c = GetParam();
  folder.set({.name = std::u16string(threeEntryName)});
  if (c.patchOffset != 0) {
    folder.at(c.patchOffset) = c.patchValue;
  } else {
    // Dropping the last 32 bytes loses the third name entry, leaving 30 units.
    folder.bytes().resize(folder.bytes().size() - 32);
  }
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed) << c.what;
  EXPECT_EQ(context.name(), c.expected) << c.what;
}

// Offset 35 is the stream's NameLength byte. A length of 0 or 200 is not trusted: the whole
// 36-unit name is read from the entries. A length of 6 cuts the name to 6 units. Retyping the name
// entry at 96 as 0xC0 leaves only the first entry's 15 units. Cutting the folder leaves 30 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameDisagreementTest,
    ::testing::Values(NameDisagreementCase{"NameLength 0", 32 + 3, 0, threeEntryName},
                      NameDisagreementCase{"NameLength beyond the entries", 32 + 3, 200, threeEntryName},
                      NameDisagreementCase{"NameLength shorter than the name", 32 + 3, 6, threeEntryName.substr(0, 6)},
                      NameDisagreementCase{"the second name entry lost", 96, 0xC0, threeEntryName.substr(0, 15)},
                      NameDisagreementCase{"the set cut by the folder's end", 0, 0, threeEntryName.substr(0, 30)}),
    [](const auto& p) { return std::to_string(p.index); });

// A set whose stream names no first cluster (an empty file, or a deleted
// one whose cluster was cleared) owns no cluster: the bitmap is not asked
// and nothing is marked in the map; the state comes from the entry alone.
struct NoClusterCase {
  const char* name;
  bool deleted;
  std::uint64_t size;
  std::uint8_t allocated;
  std::uint8_t status;
};

class NoFirstClusterTest : public ExfatEntrySetTest, public ::testing::WithParamInterface<NoClusterCase> {};

// The allocation map is copied before the parse and compared byte for byte after it.
TEST_P(NoFirstClusterTest, TouchesNeitherTheBitmapNorTheMap) {
  const NoClusterCase c = GetParam();
  MountedVolume& v = volume.volume();
  const std::vector<std::uint8_t> mapBefore(v.allocationMap.bytes().begin(), v.allocationMap.bytes().end());
  folder.set({.name = u"no cluster.dat", .deleted = c.deleted, .firstCluster = 0, .size = c.size});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.deleted, c.deleted ? 1 : 0);
  EXPECT_EQ(entry.allocated, c.allocated);
  EXPECT_EQ(entry.status, c.status);
  EXPECT_EQ(std::vector<std::uint8_t>(v.allocationMap.bytes().begin(), v.allocationMap.bytes().end()), mapBefore);
}

// A live empty file is allocated and fully free. A deleted empty one stays unparsed. A deleted one
// with size 5000 but no cluster cannot be judged.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoFirstClusterTest,
    ::testing::Values(NoClusterCase{"LiveEmpty", false, 0, 1, entryStatusFullyFree},
                      NoClusterCase{"DeletedEmpty", true, 0, 0, entryStatusUnparsed},
                      NoClusterCase{"DeletedWithItsClusterCleared", true, 5000, 0, entryStatusNotComputable}),
    [](const auto& p) { return std::string(p.param.name); });

// With 1024-byte clusters, 3 KiB from cluster 30 covers clusters 30–32, all free in the bitmap.
// Cluster 30 is marked in the map as a file start.
TEST_F(ExfatEntrySetTest, ADeletedSetWhoseClusterIsFreeMarksItAsAFileStart) {
  folder.set({.name = u"gone.bin", .deleted = true, .firstCluster = 30, .size = 3 * 1024});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.deleted, 1);
  EXPECT_EQ(entry.allocated, 0);
  EXPECT_EQ(allocMapGet(volume.volume().allocationMap, 30), clusterFileStart);
  EXPECT_EQ(entry.status, 100) << "clusters 30-32 are all free";
}

// 4 KiB from cluster 30 covers clusters 30–33, with 32 and 33 used. That leaves 2 of 4 free, which
// gives status 50.
TEST_F(ExfatEntrySetTest, ADeletedFilePartlyReusedHasTheShareStillFree) {
  volume.markUsed(32);
  volume.markUsed(33);
  folder.set({.name = u"gone.bin", .deleted = true, .firstCluster = 30, .size = 4 * 1024, .noFatChain = true});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.status, 50);
}

struct StaleChainCase {
  const char* label;
  // Each pair is a cluster and the FAT value written to it.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> links;  // FAT entries left by the delete
  std::vector<std::uint32_t> used;                            // clusters in use since
  bool followed;
  std::uint8_t status;
};

class StaleChain : public ExfatEntrySetTest, public ::testing::WithParamInterface<StaleChainCase> {};

// A deleted file of three clusters from cluster 30: its FAT chain is
// followed only when it is wholly consistent, otherwise it is read as one
// piece from cluster 30 and its status judged along that piece.
TEST_P(StaleChain, IsFollowedOnlyWhenWhollyConsistent) {
  const StaleChainCase& c = GetParam();
  for (const auto& [from, to] : c.links) volume.setFat(from, to);
  for (const std::uint32_t cluster : c.used) volume.markUsed(cluster);
  folder.set({.name = u"gone.bin", .deleted = true, .firstCluster = 30, .size = 3 * 1024 - 100});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(exfatNoFatChain(entry), !c.followed);
  EXPECT_EQ(entry.status, c.status);
}

// whole_chain follows 30→40→50, so the used clusters 31 and 32 don't count.
// through_a_used_cluster, loop, too_short and too_long all fall back to 30–32, which are free,
// giving 100. cleared_entries has 31 used in 30–32, so 2 of 3 are free, giving 66.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaleChain,
    ::testing::Values(
        StaleChainCase{"whole_chain", {{30, 40}, {40, 50}, {50, exfatEndOfChain}}, {31, 32}, true, 100},
        StaleChainCase{"through_a_used_cluster", {{30, 40}, {40, 50}, {50, exfatEndOfChain}}, {40}, false, 100},
        StaleChainCase{"loop", {{30, 31}, {31, 30}}, {}, false, 100},
        StaleChainCase{"too_short", {{30, 40}, {40, exfatEndOfChain}}, {}, false, 100},
        StaleChainCase{"too_long", {{30, 40}, {40, 50}, {50, 60}, {60, exfatEndOfChain}}, {}, false, 100},
        StaleChainCase{"cleared_entries", {}, {31}, false, 66}),
    [](const auto& p) { return std::string(p.param.label); });

// The deleted folder's cluster 40 is in use, so it reads as allocated and its content is taken as
// overwritten.
TEST_F(ExfatEntrySetTest, ADeletedFolderWhoseClusterIsReusedIsOverwritten) {
  volume.markUsed(40);
  folder.set({.name = u"old", .attributes = 0x10, .deleted = true, .firstCluster = 40, .size = 1024});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.allocated, 1);
  EXPECT_EQ(entry.kind, entryKindOverwritten);
  EXPECT_EQ(entry.status, 0);
}

// Content checks under test control: ".jpg" names have a checker, which
// accepts a cluster that begins with FF.
class JpegChecks final : public EntryChecks {
 public:
  // Returns the address of a static tag as a non-null, opaque checker for ".jpg" names, and null
  // otherwise.
  TypeChecker selectTypeChecker(std::u16string_view name) const override {
    return name.ends_with(u".jpg") ? reinterpret_cast<TypeChecker>(&jpegTag_) : nullptr;
  }
  // Accepts when the first byte of the buffer it is given is 0xFF.
  bool runTypeChecker(MountedVolume&, std::uint32_t, ScanEntry&, std::span<std::byte> buffer, TypeChecker) override {
    return static_cast<std::uint8_t>(buffer[0]) == 0xFF;
  }
  void reconstructFat32FileStart(MountedVolume&, ScanEntry&, std::span<std::byte>, std::u16string_view) override {}
  void reconstructFat32DirStart(MountedVolume&, ScanEntry&, std::span<std::byte>) override {}

 private:
  // Only its address matters, as the checker value for ".jpg".
  static constexpr char jpegTag_ = 0;
};

class CheckerTest : public ExfatEntrySetTest {
 protected:
  // Runs before the test body, so every `parse` uses `JpegChecks`.
  void SetUp() override { checks = &checks_; }

 private:
  JpegChecks checks_;
};

// 900 bytes fit in cluster 50, which is free and starts with 0xFF. The checker passes, so the file
// is fully recoverable and normal.
TEST_F(CheckerTest, ADeletedSingleClusterJpegThatPassesItsCheckerIsFullyRecoverable) {
  std::vector<std::byte> jpeg(1024, std::byte{0});
  jpeg[0] = std::byte{0xFF};
  volume.writeCluster(50, jpeg);
  folder.set({.name = u"photo.jpg", .deleted = true, .firstCluster = 50, .size = 900});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.status, entryStatusFullyFree);
  EXPECT_EQ(entry.kind, entryKindNormal);
}

// Cluster 50 is not written with a leading 0xFF here, so the checker rejects it and the set is
// overwritten.
TEST_F(CheckerTest, ADeletedJpegThatFailsItsCheckerIsOverwritten) {
  folder.set({.name = u"photo.jpg", .deleted = true, .firstCluster = 50, .size = 900});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.kind, entryKindOverwritten);
}

// 100 bytes fit in one cluster, and ".txt" has no checker, so nothing can judge the content.
TEST_F(CheckerTest, ASmallDeletedFileWithoutCheckerIsNotComputable) {
  folder.set({.name = u"notes.txt", .deleted = true, .firstCluster = 50, .size = 100});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.status, entryStatusNotComputable);
  EXPECT_EQ(entry.kind, entryKindNormal);
}

// A bitmap size of zero leaves nothing to test clusters against.
TEST_F(ExfatEntrySetTest, WithoutABitmapADeletedFileIsNotComputable) {
  volume.volume().allocationBitmapBytes = 0;
  folder.set({.name = u"gone.bin", .deleted = true, .firstCluster = 30, .size = 3 * 1024});
  ASSERT_EQ(parse().outcome, ExfatSetOutcome::parsed);
  EXPECT_EQ(entry.status, entryStatusNotComputable);
}

}  // namespace
}  // namespace orvicel::test
