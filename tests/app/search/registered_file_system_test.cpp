// A file system the program has never heard of, put in the readers' table
// and nowhere else: the mount recognises and binds it, and the explorer's
// listing, the search and the recovery reach its files through the object
// the volume carries; the drive list and the partition search find its
// volumes through its reader. Nothing above the table may need its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/explorer/folder_listing.h"
#include "app/explorer/listing_folder_contents.h"
#include "app/search/search_engine.h"
#include "app/startup/program_wiring.h"
#include "disk/disk_source.h"
#include "disk/file_system_opener.h"
#include "disk/mount.h"
#include "disk/partitions/native_volume.h"
#include "disk/source_with_volume.h"
#include "filesystems/readers/file_system_readers.h"
#include "filesystems/recognition/forced_kind_probe.h"
#include "filesystems/recognition/lost_partitions.h"
#include "platform/clock.h"
#include "recovery/recovery.h"
#include "tests/app/explorer/fake_folder_listing.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/stub_opener.h"
#include "tests/support/test_paths.h"
#include "tests/support/waited_search_events.h"

namespace orvicel::test {
namespace {

// A kind value no code of the program names.
constexpr FsKind unheardOfKind = static_cast<FsKind>(8);
// The test volume is 64 sectors of 512 bytes, 32 768 bytes in all.
constexpr std::uint64_t imageSectors = 64;

// Its boot sector carries "UNHEARD" at 3 and the volume's label at 16; a
// volume of it is 64 clusters of one sector. Its table, sector 2, begins
// with "TABLE": what its structure search finds when the boot sector is
// gone.
class UnheardOfReader final : public StubOpener {
 public:
  // Compared over its 7 characters at offset 3; the terminator is never read.
  static constexpr char signature[] = "UNHEARD";
  static constexpr char label[] = "HEARD NOW";
  static constexpr char tableMark[] = "TABLE";
  // The table sits in sector 2, so a volume found without its boot sector has its data from sector
  // 3.
  static constexpr std::uint64_t tableSector = 2;

  // This reader claims only the unheard-of kind.
  bool reads(FsKind kind) const override { return kind == unheardOfKind; }
  // Needs at least 512 bytes and the 7 signature bytes at offset 3; any other sector gives
  // FsKind::none.
  FsKind recognise(std::span<const std::uint8_t> bootSector) const override {
    const bool signed_ = bootSector.size() >= 512 && std::memcmp(bootSector.data() + 3, signature, 7) == 0;
    return signed_ ? unheardOfKind : FsKind::none;
  }
  // Any geometry is accepted, so the signature alone decides recognition.
  bool geometryHolds(std::span<const std::uint8_t>, FsKind) const override { return true; }
  // One 512-byte sector per cluster, so 64 sectors give clusters 0 to 63; the root is the fake
  // file system's root reference, where listings start.
  OpenOutcome open(VolumeOpening& opening) override {
    MountedVolume& volume = opening.volume;
    volume.sectorsPerCluster = 1;
    volume.bytesPerCluster = 512;
    volume.lastCluster = imageSectors - 1;
    volume.rootCluster = FakeFileSystem::rootReference;
    return OpenOutcome::opened;
  }
  // Reads sector 2 and checks the 5 bytes of "TABLE" (sizeof minus the terminator). A failed read
  // or a mismatch gives notThisFileSystem; on a match, data starts at sector 3 and the volume
  // opens as usual.
  OpenOutcome locateWithoutBootSector(VolumeOpening& opening) override {
    std::array<std::byte, 512> table{};
    if (opening.volume.source->readSectors(tableSector, table, 1) != ReadOutcome::read ||
        std::memcmp(table.data(), tableMark, sizeof tableMark - 1) != 0)
      return OpenOutcome::notThisFileSystem;
    opening.volume.firstDataSector = tableSector + 1;
    return open(opening);
  }
  // The label is read from offset 16 for the length of the label constant, 9 bytes, and the size
  // is always the fixed 64 sectors with type 0x7F.
  NativeRecognition describeVolume(std::span<const std::uint8_t> bootSector, FsKind,
                                   const VolumeBytes&) const override {
    // Reads the label straight from offset 16 of the boot sector, where unheardVolume writes it.
    const auto* text = reinterpret_cast<const char*>(bootSector.data() + 16);
    NativeRecognition found{.verdict = NativeVerdict::recognised, .volume = {}};
    found.volume.name = u"UNHEARD";
    found.volume.label = std::u16string(text, text + sizeof label - 1);
    found.volume.fittingType = 0x7F;
    found.volume.sectors = imageSectors;
    return found;
  }
  // The single forced kind, under the name "UNHEARD(-)" that a whole-disk find carries.
  std::span<const ForcibleKind> forcibleKinds() const override { return forcedKinds; }

 private:
  static constexpr std::array<ForcibleKind, 1> forcedKinds{{{unheardOfKind, u"UNHEARD(-)"}}};
};

// A volume of it from its first sector, with its boot sector or without.
std::vector<char> unheardVolume(bool withBootSector) {
  // A zero-filled image of 64 × 512 = 32 768 bytes.
  std::vector<char> image(imageSectors * 512);
  if (withBootSector) {
    // The signature at 3 and the label at 16 are where recognise and describeVolume read them;
    // 0x55 0xAA at 510 and 511 is the usual end mark of a boot sector.
    std::memcpy(image.data() + 3, UnheardOfReader::signature, sizeof UnheardOfReader::signature - 1);
    std::memcpy(image.data() + 16, UnheardOfReader::label, sizeof UnheardOfReader::label - 1);
    image[510] = '\x55';
    image[511] = '\xAA';
  }
  // The table mark is written even when the boot sector is left blank, so locateWithoutBootSector
  // can still find the volume.
  std::memcpy(image.data() + UnheardOfReader::tableSector * 512, UnheardOfReader::tableMark,
              sizeof UnheardOfReader::tableMark - 1);
  return image;
}

std::filesystem::path writtenImage(const std::filesystem::path& path, const std::vector<char>& image) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(path, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
  return path;
}

// Ignores every recovery event; the test reads the totals that runRecoveryThread returns instead.
class CountingRecoveryEvents final : public SavingEventsRecorder<RecoveryEvents> {
 public:
  void statisticsCounted(const RecoveryStatistics&) override {}
  void setOverallProgress(std::uint32_t) override {}
  void entryDone(const RecoveredEntry&) override {}
};

// Turns text into bytes to compare with what fileBytes reads from a recovered file.
std::vector<std::byte> bytesOfText(std::string_view text) {
  std::vector<std::byte> bytes(text.size());
  std::transform(text.begin(), text.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
  return bytes;
}

class RegisteredFileSystem : public ::testing::Test {
 protected:
  // Ties the fake file system to reader_, so the mount recognises its kind through that reader.
  RegisteredFileSystem() : scratch_("registered-file-system") {
    fileSystem_.reader = &reader_;
    // The tree: the root holds Docs and a.txt, and Docs holds inner.txt, the only file containing
    // "needle", and other.bin.
    docs_ = fileSystem_.addFolder(FakeFileSystem::rootReference, u"Docs");
    fileSystem_.addFile(FakeFileSystem::rootReference, u"a.txt", "alpha");
    fileSystem_.addFile(docs_, u"inner.txt", "the needle lies here");
    fileSystem_.addFile(docs_, u"other.bin", "binary");

    // The program's table with the new file system put first.
    const FileSystemTable program = fileSystemReaders();
    // The fake file system goes ahead of the program's own readers; the table's other settings are
    // copied unchanged.
    ordered_.push_back(&fileSystem_);
    ordered_.insert(ordered_.end(), program.fileSystems.begin(), program.fileSystems.end());
    // setFileSystemTable returns the table it replaced, which is kept so the destructor can put it
    // back for later tests.
    previous_ = setFileSystemTable({.fileSystems = ordered_,
                                    .plainClusterSpace = program.plainClusterSpace,
                                    .unplacedKind = program.unplacedKind});

    image_ = writtenImage(scratch_.path() / "unheard.img", unheardVolume(true));
  }
  ~RegisteredFileSystem() override { setFileSystemTable(previous_); }

  // The && means no mount is tried when the sector buffers could not be allocated.
  bool mount() {
    return disk_.source.allocSectorBuffers() == BufferAllocation::allocated &&
           mountVolume(disk_.volume, {.where = {.imagePath = toUtf16(image_)}}).mounted;
  }

  // Bundles the volume, the exploration and the entry checks that listing and search take.
  ExploredVolume explored() { return {disk_.volume, exploration_, *checks_}; }

  // The program's wiring comes first: it installs the program's table,
  // which the fixture replaces.
  ProgramWiring wiring_;
  // Holds the written images and the recovery output for this fixture.
  ScratchFolder scratch_;
  UnheardOfReader reader_;
  FakeFileSystem fileSystem_;
  // The reference of the Docs folder, used as the parent of two files.
  std::uint32_t docs_ = 0;
  // The readers handed to the table, with the fake file system first.
  std::vector<VolumeFileSystem*> ordered_;
  FileSystemTable previous_;
  std::filesystem::path image_;
  SourceWithVolume disk_;
  Exploration exploration_;
  // Members start in declaration order, so wiring_ and exploration_ are ready when the checks are
  // made from them.
  std::unique_ptr<EntryChecks> checks_ = wiring_.entryChecksFor(exploration_.lists);
};

TEST_F(RegisteredFileSystem, TheMountRecognisesItAndTheVolumeCarriesIt) {
  ASSERT_TRUE(mount());
  EXPECT_EQ(disk_.volume.fsKind, unheardOfKind);
  // Comparing addresses shows the volume carries this very object, not a copy of another reader.
  EXPECT_EQ(&fileSystemOf(disk_.volume), &fileSystem_);
}

TEST_F(RegisteredFileSystem, ItsFoldersAreListed) {
  ASSERT_TRUE(mount());
  const ListingOutcome root = listFakeFolder(explored(), FakeFileSystem::rootReference);
  ASSERT_NE(root.listing, nullptr);
  EXPECT_EQ(&root.listing->fileSystem(), &fileSystem_);
  std::set<std::u16string> names;
  // Rows before fixedCount are fixed rows and are skipped, so only the folder's own entries are
  // collected.
  for (std::size_t row = root.listing->fixedCount(); row < root.listing->size(); ++row) {
    names.emplace(root.listing->name(row));
  }
  EXPECT_EQ(names, (std::set<std::u16string>{u"Docs", u"a.txt"}));
}

TEST_F(RegisteredFileSystem, ItsFilesAreFoundByNameAndByContent) {
  ASSERT_TRUE(mount());
  WaitedSearchEvents events;
  SearchEngine engine(explored(), wiring_.saving(), events);
  // A set makes the check independent of the order of the hits.
  auto hitNames = [&] {
    std::set<std::u16string> names;
    const SearchResults::Reader reader(engine.results());
    for (std::size_t index = 0; index < reader.size(); ++index) names.emplace(reader.hit(index).name);
    return names;
  };

  SearchRequest byName;
  // "*.txt" matches a.txt in the root and inner.txt inside Docs, but not other.bin.
  byName.query.nameMask = u"*.txt";
  engine.start(byName);
  EXPECT_EQ(events.wait().reason, SearchEndReason::finished);
  EXPECT_EQ(hitNames(), (std::set<std::u16string>{u"a.txt", u"inner.txt"}));

  // Starts from the default form and turns on an ASCII content search for "needle"; std::get
  // throws if criteriaFrom returns anything other than SearchCriteria.
  SearchForm form = resetSearchForm(platform::localNow());
  form.contentOn = true;
  form.kind = ContentKind::ascii;
  form.searchData = u"needle";
  SearchRequest byContent;
  byContent.query.nameMask = u"*";
  byContent.query.criteria = std::get<SearchCriteria>(criteriaFrom(form));
  byContent.paths.root = u"X:\\";
  engine.start(byContent);
  EXPECT_EQ(events.wait().reason, SearchEndReason::finished);
  // Only inner.txt contains "needle", so only it is found.
  EXPECT_EQ(hitNames(), std::set<std::u16string>{u"inner.txt"});
}

TEST_F(RegisteredFileSystem, ItsFilesAreRecoveredWithTheirBytes) {
  ASSERT_TRUE(mount());
  const std::shared_ptr<const Listing> root = listFakeFolder(explored(), FakeFileSystem::rootReference).listing;
  ASSERT_NE(root, nullptr);
  std::vector<RecoveryItem> items;
  // Every non-fixed root row becomes a recovery item; Docs is marked as a folder, so its files are
  // reached through ListingFolderContents.
  for (std::size_t row = root->fixedCount(); row < root->size(); ++row) {
    const bool folder = (root->record(row).attribute & attributeFolder) != 0;
    items.push_back({root->record(row), std::u16string(root->name(row)), folder, true});
  }
  const ExploredVolume volume = explored();
  ListingFolderContents folders(volume);
  CountingRecoveryEvents events;
  Recovery recovery(events, {});
  const std::filesystem::path output = scratch_.path() / "out";
  const RecoveryTotals totals = recovery.runRecoveryThread({.volume = disk_.volume,
                                                            .fileSystem = fileSystemOf(disk_.volume),
                                                            .saving = wiring_.saving(),
                                                            .folders = folders,
                                                            .items = items,
                                                            .outputFolder = toUtf16(output),
                                                            .joinName = {}});
  // Three files are saved: a.txt and the two reached through Docs.
  EXPECT_EQ(totals.saved, 3u);
  EXPECT_EQ(fileBytes(output / "a.txt"), bytesOfText("alpha"));
  EXPECT_EQ(fileBytes(output / "Docs" / "inner.txt"), bytesOfText("the needle lies here"));
  EXPECT_EQ(fileBytes(output / "Docs" / "other.bin"), bytesOfText("binary"));
}

TEST_F(RegisteredFileSystem, ThePartitionSearchFindsItsVolumeByItsBootSector) {
  // A disk that lost its table, the volume at the usual first place.
  constexpr std::uint64_t start = 63;
  // A 256-sector disk with the volume copied to sectors 63 to 126 and no partition table.
  MemoryDisk disk(256);
  const std::vector<char> volume = unheardVolume(true);
  std::memcpy(disk.sector(start).data(), volume.data(), volume.size());
  VolumeProbe probe(disk);
  // The search has to find the volume from its boot sector alone, and describeVolume supplies its
  // name, label, size and type.
  const LostPartitionSearch search = searchLostPartitions(probe, {}, u"", 4);
  ASSERT_EQ(search.volumes.size(), 1u);
  const VolumeRecord& found = search.volumes.front();
  EXPECT_EQ(found.fileSystemName.get(), u"UNHEARD");
  EXPECT_EQ(found.displayLabel.get(), u"HEARD NOW");
  EXPECT_EQ(found.startSector.get(), start);
  EXPECT_EQ(found.sectorCount.get(), imageSectors);
  EXPECT_EQ(found.fittingType, 0x7F);
}

TEST_F(RegisteredFileSystem, AWholeDiskWithoutItsBootSectorIsFoundAsItsForcedKind) {
  // blankStart has the table mark but no signature; zeros has neither.
  const std::filesystem::path blankStart = writtenImage(scratch_.path() / "blank-start.img", unheardVolume(false));
  const std::filesystem::path zeros =
      writtenImage(scratch_.path() / "zeros.img", std::vector<char>(imageSectors * 512));
  auto finds = [](const std::filesystem::path& image) {
    SourceWithVolume whole;
    // blankStart's mark in sector 2 passes locateWithoutBootSector and is found as the forced
    // kind; zeros has no mark, so nothing is found.
    return forcedKindFinds(whole.volume, {.imagePath = toUtf16(image)});
  };
  EXPECT_EQ(finds(blankStart), std::vector<std::u16string>{u"UNHEARD(-)"});
  EXPECT_EQ(finds(zeros), std::vector<std::u16string>{});
  // The found partitions' list takes the name for a whole-disk find.
  EXPECT_TRUE(isForcedKindFind(u"UNHEARD(-)"));
  // "UNHEARD" is the name describeVolume gives a recognised volume, not a forced-kind name.
  EXPECT_FALSE(isForcedKindFind(u"UNHEARD"));
}

}  // namespace
}  // namespace orvicel::test
