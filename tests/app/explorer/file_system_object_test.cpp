// The explorer's listing and the recovery of checked rows run against a
// file system held in memory: whatever they show and save comes through
// the FileSystem object they are handed, with no disk image behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/explorer/cell_texts.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/listing_folder_contents.h"
#include "recovery/recovery.h"
#include "tests/app/explorer/explored_image.h"
#include "tests/app/explorer/fake_folder_listing.h"
#include "tests/app/explorer/listing_rows.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Widens each char to one byte, so that expected contents can be compared with bytes read back
// from files.
std::vector<std::byte> bytesOfText(std::string_view text) {
  std::vector<std::byte> bytes(text.size());
  std::transform(text.begin(), text.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
  return bytes;
}

// Keeps only the last statistics reported; progress and per-entry reports are dropped.
class CountingRecoveryEvents final : public SavingEventsRecorder<RecoveryEvents> {
 public:
  void statisticsCounted(const RecoveryStatistics& counted) override { statistics = counted; }
  void setOverallProgress(std::uint32_t) override {}
  void entryDone(const RecoveredEntry&) override {}

  RecoveryStatistics statistics;
};

class FileSystemObject : public ::testing::Test {
 protected:
  // The root holds Docs, b.txt and a.txt, and Docs holds three files. gone.bin is the only file
  // added with the extra true argument, and hidden.bin is the name set in hiddenByFilter.
  FileSystemObject() {
    volume.fsKind = FsKind::fat32;
    // The binding follows the kind set just before it, as in the NTFS test below, which rebinds
    // after changing the kind.
    test::bindFileSystemOfKind(volume);
    volume.rootCluster = FakeFileSystem::rootReference;
    docs = fileSystem.addFolder(FakeFileSystem::rootReference, u"Docs");
    fileSystem.addFile(FakeFileSystem::rootReference, u"b.txt", "bee");
    fileSystem.addFile(FakeFileSystem::rootReference, u"a.txt", "a");
    fileSystem.addFile(docs, u"inner.bin", "inner bytes");
    fileSystem.addFile(docs, u"gone.bin", "still here", true);
    fileSystem.addFile(docs, u"hidden.bin", "hid");
    fileSystem.hiddenByFilter = u"hidden.bin";
  }

  ListingOutcome list(std::uint32_t reference) { return listFakeFolder(explored, reference); }

  MountedVolume volume;
  Exploration exploration;
  FakeFileSystem fileSystem;
  // This member is declared after volume, exploration and fileSystem, which it refers to, so they
  // are constructed before it.
  const ExploredVolume explored{volume, exploration, noContentChecks(), fileSystem};
  std::uint32_t docs = 0;
};

TEST_F(FileSystemObject, TheListingShowsWhatTheFileSystemEnumerates) {
  const ListingOutcome root = list(FakeFileSystem::rootReference);
  EXPECT_TRUE(root.root);
  const std::vector<std::u16string> names = namesOf(*root.listing);
  // The root's first three rows are fixed virtual folders, so its entries start at index 3. They
  // are sorted here so that the check does not depend on the listing's order.
  ASSERT_EQ(root.listing->fixedCount(), 3u);
  std::vector<std::u16string> entries(names.begin() + 3, names.end());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"Docs", u"a.txt", u"b.txt"}));

  const ListingOutcome inner = list(docs);
  EXPECT_FALSE(inner.root);
  // Both hidden.bin and gone.bin are listed; the filter and the flag show only in the recovery
  // statistics of a later test.
  EXPECT_EQ(namesOf(*inner.listing),
            (std::vector<std::u16string>{u"..", u"gone.bin", u"hidden.bin", u"inner.bin"}));
  // Two listings open two folders, one enumeration per listFolder call.
  EXPECT_EQ(fileSystem.foldersOpened, 2);
}

TEST_F(FileSystemObject, TheRowsFollowTheRulesOfTheFileSystemListedNotTheVolumesKind) {
  // A volume that says NTFS, listed through a file system that names its
  // folders by cluster: the rows the explorer makes are the file system's.
  volume.fsKind = FsKind::ntfs;
  test::bindFileSystemOfKind(volume);
  const ListingOutcome root = list(FakeFileSystem::rootReference);
  // The listing reports the FakeFileSystem it was handed, not the one bound for the NTFS kind.
  EXPECT_EQ(&root.listing->fileSystem(), &fileSystem);
  EXPECT_TRUE(root.root);
  ASSERT_GE(root.listing->size(), 3u);
  const VirtualFolderId virtualFolders[] = {VirtualFolderId::lostFiles, VirtualFolderId::rebuild,
                                            VirtualFolderId::rawFiles};
  for (std::size_t row = 0; row < 3; ++row) {
    // The folder reference of each virtual row is its VirtualFolderId, in Lost files, Rebuild, RAW
    // files order.
    EXPECT_EQ(rowFolderReference(root.listing->record(row)), static_cast<std::uint32_t>(virtualFolders[row])) << row;
  }
  const ListingOutcome inner = list(docs);
  // The '..' row of Docs leads back to the fake root reference.
  EXPECT_EQ(rowFolderReference(inner.listing->record(0)), FakeFileSystem::rootReference);
  // The record-number cell of row 1 in Docs stays empty for this file system.
  EXPECT_EQ(cellText(*inner.listing, 1, ListColumn::recordNumber), u"");
}

TEST_F(FileSystemObject, ARecoveryOfListedRowsSavesTheFileSystemsBytesByItsRules) {
  const std::shared_ptr<const Listing> root = list(FakeFileSystem::rootReference).listing;
  std::vector<RecoveryItem> items;
  // Every row past the fixed ones, file or folder, is queued for recovery, with the folder flag
  // read from its attribute bits.
  for (std::size_t row = root->fixedCount(); row < root->size(); ++row) {
    const bool folder = (root->record(row).attribute & attributeFolder) != 0;
    items.push_back({root->record(row), std::u16string(root->name(row)), folder, true});
  }
  // Folders among the items are listed through this object, and it reads them through explored.
  ListingFolderContents folders(explored);
  TestSaving saving;
  CountingRecoveryEvents events;
  Recovery recovery(events, {});
  const ScratchFolder scratch("file-system-object");
  const std::filesystem::path output = scratch / "out";
  const RecoveryTotals totals =
      recovery.runRecoveryThread({.volume = volume, .fileSystem = fileSystem, .saving = saving.context(),
                                  .folders = folders, .items = items, .outputFolder = toUtf16(output), .joinName = {}});

  // The fixture holds five files in all: two in the root and three in Docs.
  EXPECT_EQ(totals.saved, 5u);
  EXPECT_EQ(fileBytes(output / "a.txt"), bytesOfText("a"));
  EXPECT_EQ(fileBytes(output / "Docs" / "inner.bin"), bytesOfText("inner bytes"));
  EXPECT_EQ(fileBytes(output / "Docs" / "gone.bin"), bytesOfText("still here"));
  // The statistics follow the file system's display filter and its
  // judgement of what is deleted.
  EXPECT_EQ(events.statistics.files.total, 4u);
  // Four files are counted, since hidden.bin is the name set in hiddenByFilter; only one of them
  // counts as deleted.
  EXPECT_EQ(events.statistics.files.deleted, 1u);
  EXPECT_EQ(events.statistics.files.detected, 1u);
  // Docs is the only folder in the fixture.
  EXPECT_EQ(events.statistics.folders.total, 1u);
}

TEST_F(FileSystemObject, ARangeOfAListedRowIsReadThroughTheFileSystem) {
  const ListingOutcome inner = list(docs);
  TestSaving saving;
  // The buffer is filled with 0xEE so that any byte the read does not write stays visible.
  std::vector<std::byte> destination(32, std::byte{0xEE});
  // Row 3 comes after '..', gone.bin and hidden.bin in the listing's order.
  ASSERT_EQ(inner.listing->name(3), u"inner.bin");
  // Reading from offset 6 of the 11-byte "inner bytes" returns the 5 bytes "bytes".
  EXPECT_EQ(fileSystem.readRange(volume, saving.carved, inner.listing->record(3), 6, destination), 5u);
  // The sixth byte still holds 0xEE, so the read wrote no more than it returned.
  EXPECT_EQ(std::vector<std::byte>(destination.begin(), destination.begin() + 6), bytesOfText("bytes\xEE"));
}

}  // namespace
}  // namespace orvicel::test
