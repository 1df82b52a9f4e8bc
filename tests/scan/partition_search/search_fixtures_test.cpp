// The disks made by real tools and then damaged (tests/fixtures/
// make-search-disks.sh): a search of every sector, deep or fast, must find
// the partitions the tools made, each once, with the start, size and file
// system they gave and the damage the script caused; and a search saved
// half way and continued must end as one that ran through.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "disk/source_with_volume.h"
#include "filesystems/recognition/forced_kind_probe.h"
#include "scan/partition_search/partition_search.h"
#include "scan/partition_search/partition_session_file.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/scan/partition_search/recording_search_events.h"
#include "tests/support/file_bytes.h"
#include "tests/support/param_names.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// One partition reduced to the four fields a .search.tsv row holds; the defaulted <=> orders by
// start, then sectors, then file system name, then damaged, so sorting both sides gives them the
// same order before they are compared.
struct Found {
  std::uint64_t start = 0;
  std::uint64_t sectors = 0;
  std::u16string fs;
  bool damaged = false;

  friend auto operator<=>(const Found&, const Found&) = default;
  // Prints in gtest failure messages; the name is narrowed unit by unit, which reads right for the
  // ASCII names fileSystemName yields.
  friend std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.start << "+" << found.sectors << " " << std::string(found.fs.begin(), found.fs.end())
               << (found.damaged ? " [DAMAGED]" : "");
  }
};

// Turns a script word into the name a record carries, e.g. "ext4" gives u"Ext"; an unknown word
// gives u"?", which no record holds, so that row can never match.
std::u16string fileSystemName(const std::string& fs) {
  static const std::map<std::string, std::u16string> names{
      {"fat16", u"FAT16"},          {"fat32", u"FAT32"},          {"exfat", u"EXFAT"},
      {"ntfs", u"NTFS"},            {"ext4", u"Ext"},             {"fat16-whole", u"FAT16(-)"},
      {"fat32-whole", u"FAT32(-)"}, {"exfat-whole", u"EXFAT(-)"}};
  const auto found = names.find(fs);
  return found == names.end() ? u"?" : found->second;
}

// <disk>.search.tsv: start, sectors, file system, damaged.
std::vector<Found> expectedFinds(const std::string& disk) {
  std::ifstream in(test::sourcePath("tests/fixtures/" + disk + ".search.tsv"));
  // EXPECT rather than ASSERT: a missing file yields an empty list, which then also fails the
  // comparison in the caller.
  EXPECT_TRUE(in.good()) << "missing " << disk << ".search.tsv";
  std::vector<Found> rows;
  std::string line;
  // The first line is a header and is skipped.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Found row;
    std::string fs;
    int damaged = 0;
    // A line whose four fields do not all parse, such as a blank one, is skipped rather than
    // failing the test.
    if (fields >> row.start >> row.sectors >> fs >> damaged) {
      row.fs = fileSystemName(fs);
      row.damaged = damaged != 0;
      rows.push_back(row);
    }
  }
  // Sorted so that the order of rows in the file does not matter.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Any nonzero damaged value counts as damaged; sorting makes the comparison independent of the
// order in which the search listed the partitions.
std::vector<Found> findsOf(const std::vector<VolumeRecord>& records) {
  std::vector<Found> finds;
  for (const VolumeRecord& record : records)
    finds.push_back({record.startSector.get(), record.sectorCount.get(), record.fileSystemName.get(),
                     record.damaged.get() != 0});
  std::sort(finds.begin(), finds.end());
  return finds;
}

struct SearchCase {
  const char* disk;
  std::uint32_t sectorBytes;
  // The depth goes into the starting state made by fresh(), not into the setup.
  PartitionSearchDepth depth;
};

// The sector size is not part of the name: each disk appears with one size only, so disk and depth
// already keep the names apart.
std::string searchCaseName(const testing::TestParamInfo<SearchCase>& info) {
  return test::caseName(std::string(info.param.disk) +
                         (info.param.depth == PartitionSearchDepth::fast ? "_fast" : "_deep"));
}

class SearchFixtures : public testing::TestWithParam<SearchCase> {
 protected:
  test::MemoryDisk disk() const {
    // Each call reads the image file again into a disk with the case's sector size.
    return test::MemoryDisk(test::readFileBytes(test::fixtureImage(GetParam().disk)), GetParam().sectorBytes);
  }

  // Runs one search over `sectors`, starting from `from` and stopping after `stopAfter` when it is
  // given; the end goes to last_ and the state after the run is returned. Events from every call
  // in one test collect in the same events_.
  PartitionSearchState search(DiskSectors& sectors, const PartitionSearchState& from,
                              std::optional<std::uint64_t> stopAfter = std::nullopt) {
    PartitionSearchSetup setup;
    setup.imagePath = u"disk.img";
    setup.stopAfterSector = stopAfter;
    // Small chunks: the disks are small, and a chunk's edge must change nothing.
    setup.chunkBytes = 64 * 1024;
    // The whole disk's own volume, as the program looks for it.
    if (GetParam().sectorBytes == 512) {
      // gtest's GetParam() is static, so the lambda needs no capture; the 4096-byte disk gets no
      // whole-disk finds.
      setup.wholeDiskFinds = [] {
        SourceWithVolume whole;
        VolumeTarget target;
        target.imagePath = test::toUtf16(test::fixtureImage(GetParam().disk));
        return forcedKindFinds(whole.volume, target);
      };
    }
    PartitionSearchControl control;
    // restore() comes before run(), so the search starts from the depth, position and finds it is
    // handed.
    PartitionSearch searching(sectors, setup, events_, control);
    searching.restore(from);
    last_ = searching.run();
    return searching.snapshot();
  }

  // A search from sector 0 with nothing found yet, at the case's depth.
  PartitionSearchState fresh() const { return {.depth = GetParam().depth, .position = 0, .tailPassDone = false, .found = {}}; }

  test::RecordingSearchEvents events_;
  // Each search() overwrites this; the initial value is only what a test would see before any
  // search has run.
  PartitionSearchEnd last_ = PartitionSearchEnd::unreadable;
};

TEST_P(SearchFixtures, FindsEveryPartitionTheToolsMadeOnce) {
  test::MemoryDisk sectors = disk();
  const PartitionSearchState state = search(sectors, fresh());
  EXPECT_EQ(last_, PartitionSearchEnd::finished);
  EXPECT_EQ(findsOf(state.found), expectedFinds(GetParam().disk));
  for (const VolumeRecord& record : state.found) EXPECT_EQ(record.imagePath.get(), u"disk.img");
  // The window hears of every partition in the list, in its order.
  ASSERT_EQ(events_.listed.size(), state.found.size());
  // Compared by start sector at each index, so order matters here, unlike the sorted comparison
  // above.
  for (std::size_t i = 0; i < state.found.size(); ++i)
    EXPECT_EQ(events_.listed[i].startSector.get(), state.found[i].startSector.get());
  // Exactly one end event, and it is finished.
  EXPECT_EQ(events_.ends, (std::vector<PartitionSearchEnd>{PartitionSearchEnd::finished}));
}

TEST_P(SearchFixtures, ASessionSavedHalfWayContinuesToTheSameList) {
  test::MemoryDisk sectors = disk();
  const PartitionSearchState whole = search(sectors, fresh());
  // For a disk of 1,000,000 sectors this stops the partial search after sector 500,000.
  const std::uint64_t halfWay = sectors.sectorCount() / 2;
  const PartitionSearchState half = search(sectors, fresh(), halfWay);
  // A run cut short by stopAfterSector ends with next, not finished.
  ASSERT_EQ(last_, PartitionSearchEnd::next);
  // The saved position lies past the stop sector yet inside the disk, so the resumed run still has
  // sectors left to search.
  ASSERT_GT(half.position, halfWay);
  ASSERT_LT(half.position, sectors.sectorCount());

  // The half-way state goes through encode and decode, so the resumed search starts only from what
  // survives a session file's round trip.
  PartitionSession saved;
  saved.source = u"disk.img";
  saved.totalSectors = sectors.sectorCount();
  saved.depth = half.depth;
  saved.position = half.position;
  saved.found = half.found;
  const PartitionSessionLoad loaded = decodePartitionSession(encodePartitionSession(saved));
  ASSERT_TRUE(loaded.session);
  // searchStateOf turns the loaded session back into a state that restore() accepts.
  const PartitionSearchState resumed = search(sectors, searchStateOf(*loaded.session));
  EXPECT_EQ(last_, PartitionSearchEnd::finished);
  // Every find the session held is on the disk where it says.
  EXPECT_EQ(resumed.findsNotConfirmed, 0u);

  // Compared index by index, so the resumed list must match the uninterrupted one in order as well
  // as in content, the label included.
  ASSERT_EQ(resumed.found.size(), whole.found.size());
  for (std::size_t i = 0; i < whole.found.size(); ++i) {
    SCOPED_TRACE("partition " + std::to_string(i + 1));
    EXPECT_EQ(resumed.found[i].startSector.get(), whole.found[i].startSector.get());
    EXPECT_EQ(resumed.found[i].sectorCount.get(), whole.found[i].sectorCount.get());
    EXPECT_EQ(resumed.found[i].fileSystemName.get(), whole.found[i].fileSystemName.get());
    EXPECT_EQ(resumed.found[i].foundLabel.get(), whole.found[i].foundLabel.get());
    EXPECT_EQ(resumed.found[i].damaged.get(), whole.found[i].damaged.get());
  }
}

// A session file whose finds were changed since it was written: on resume
// a find the disk does not show where the file says is dropped and
// counted, never listed; a damaged mark is set again as the check finds it.
struct SessionDamage {
  // Used as the parameter's part of the generated test names.
  const char* name;
  // Changes one field of the NTFS record in place, before the session is encoded.
  std::function<void(VolumeRecord&)> damage;
  // The expected findsNotConfirmed after the resume: 1 when the place or kind no longer matches
  // the disk, 0 when only the damaged mark was set.
  std::size_t dropped;
};

// Each case changes a single field: StartMoved shifts the start by one sector, StartFlipped
// toggles one bit of it, CountShrunk removes 8 sectors. Only MarkedDamaged leaves place and kind
// as they were, so only in that case is the find kept.
const SessionDamage sessionDamages[] = {
    {"StartMoved", [](VolumeRecord& r) { r.startSector.set(r.startSector.get() + 1); }, 1},
    {"StartFlipped", [](VolumeRecord& r) { r.startSector.set(r.startSector.get() ^ 0x400); }, 1},
    {"CountGrown", [](VolumeRecord& r) { r.sectorCount.set(r.sectorCount.get() + 1); }, 1},
    {"CountShrunk", [](VolumeRecord& r) { r.sectorCount.set(r.sectorCount.get() - 8); }, 1},
    {"FileSystemRenamed", [](VolumeRecord& r) { r.fileSystemName.set(u"EXFAT"); }, 1},
    {"MarkedDamaged", [](VolumeRecord& r) { r.damaged.set(1); }, 0},
};

class DamagedSession : public testing::TestWithParam<SessionDamage> {};

TEST_P(DamagedSession, IsCheckedAgainstTheDiskOnResume) {
  test::MemoryDisk sectors(test::readFileBytes(test::fixtureImage("search-mbr-zeroed")), 512);
  PartitionSearchSetup setup;
  // The first run stops after sector 100,000, with depth and image path left at the setup's
  // defaults.
  setup.stopAfterSector = 100000;
  test::RecordingSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch first(sectors, setup, events, control);
  first.run();
  PartitionSession saved;
  saved.totalSectors = sectors.sectorCount();
  const PartitionSearchState half = first.snapshot();
  saved.position = half.position;
  saved.found = half.found;
  // Three finds are held at that point; the NTFS one among them is then changed.
  ASSERT_EQ(saved.found.size(), 3u);
  // The NTFS volume at 71680, found through its own boot sector.
  const auto ntfs = std::find_if(saved.found.begin(), saved.found.end(),
                                 [](const VolumeRecord& r) { return r.fileSystemName.get() == u"NTFS"; });
  ASSERT_NE(ntfs, saved.found.end());
  VolumeRecord& changed = *ntfs;
  GetParam().damage(changed);
  // A copy of the changed record, because the resumed search's list is checked against it after
  // saved.found has been encoded.
  const VolumeRecord damaged = changed;

  const PartitionSessionLoad loaded = decodePartitionSession(encodePartitionSession(saved));
  ASSERT_TRUE(loaded.session);
  // A fresh setup with no stop, so the resumed run goes on to the disk's end; the same recorder
  // keeps collecting events.
  PartitionSearchSetup again;
  PartitionSearchControl control2;
  PartitionSearch resumed(sectors, again, events, control2);
  resumed.restore(searchStateOf(*loaded.session));
  resumed.run();
  const PartitionSearchState state = resumed.snapshot();
  EXPECT_EQ(state.findsNotConfirmed, GetParam().dropped);
  for (const VolumeRecord& record : state.found) {
    // Even in the MarkedDamaged case the mark ends up cleared, because the check on resume finds
    // the volume whole.
    EXPECT_EQ(record.damaged.get(), 0u);
    // When the change made the find wrong, no record with the changed start, size and file system
    // may remain.
    if (GetParam().dropped != 0) {
      EXPECT_FALSE(record.startSector.get() == damaged.startSector.get() &&
                   record.sectorCount.get() == damaged.sectorCount.get() &&
                   record.fileSystemName.get() == damaged.fileSystemName.get());
    }
  }
  // The genuine volume is found again where the search still looks (here
  // its backup boot sector, in the disk's last 10 MiB): the list ends as
  // an uninterrupted search's.
  EXPECT_EQ(findsOf(state.found), expectedFinds("search-mbr-zeroed"));
}

// Test names come from each SessionDamage's name.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSession, testing::ValuesIn(sessionDamages),
                         [](const auto& param) { return std::string(param.param.name); });

constexpr PartitionSearchDepth deep = PartitionSearchDepth::deep;
constexpr PartitionSearchDepth fast = PartitionSearchDepth::fast;

// Every disk runs at both depths except the forced FAT16 and exFAT disks, which run deep only;
// search-wiped-4k uses 4096-byte sectors and so gets no whole-disk finds.
INSTANTIATE_TEST_SUITE_P(Disks, SearchFixtures,
                         testing::Values(SearchCase{"search-mbr-zeroed", 512, deep},
                                         SearchCase{"search-mbr-zeroed", 512, fast},
                                         SearchCase{"search-gpt-wiped", 512, deep},
                                         SearchCase{"search-gpt-wiped", 512, fast},
                                         SearchCase{"search-ebr-lost", 512, deep},
                                         SearchCase{"search-ebr-lost", 512, fast},
                                         SearchCase{"search-wiped-4k", 4096, deep},
                                         SearchCase{"search-wiped-4k", 4096, fast},
                                         SearchCase{"search-boot-zeroed", 512, deep},
                                         SearchCase{"search-boot-zeroed", 512, fast},
                                         SearchCase{"search-overwritten", 512, deep},
                                         SearchCase{"search-overwritten", 512, fast},
                                         SearchCase{"search-exfat-over-ntfs", 512, deep},
                                         SearchCase{"search-exfat-over-ntfs", 512, fast},
                                         SearchCase{"search-ntfs-in-file", 512, deep},
                                         SearchCase{"search-ntfs-in-file", 512, fast},
                                         SearchCase{"search-ntfs-bootless", 512, deep},
                                         SearchCase{"search-ntfs-bootless", 512, fast},
                                         SearchCase{"search-forced-fat32", 512, deep},
                                         SearchCase{"search-forced-fat32", 512, fast},
                                         SearchCase{"search-forced-fat16", 512, deep},
                                         SearchCase{"search-forced-exfat", 512, deep}),
                         searchCaseName);

}  // namespace
}  // namespace orvicel
