// The system's decryption for the viewers through the configured temporary
// folder, with a fake of the system's import: the viewers get the file as
// the import made it, and a folder the import cannot use is told once for
// the user to choose another, while other failures are not.
#include "app/thumbnails/entry_decryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/thumbnails/viewed_entry_bytes.h"
#include "filesystems/ntfs/attributes.h"
#include "tests/support/listing_file_systems.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/efs/fake_encrypted_import.h"
#include "tests/filesystems/ntfs/efs/one_disk_machine.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Every test puts its one encrypted file under this record number on the fake NTFS volume.
constexpr std::uint64_t fileRecord = 41;

// Each test builds a TemporaryFolderDecryption with context(), protects disk 1 and then sets the
// temporary folder. The fake import records the bytes it received and the path it imported to, and
// `told` counts calls of the callback that reports an unusable folder.
class EntryDecryptionTest : public ::testing::Test {
 public:
  // Puts an encrypted file of `size` bytes at fileRecord, laid out over the two runs of `layout`,
  // and returns its scan entry.
  ScanEntry putEncryptedFile(std::uint64_t size) {
    return test::putEncryptedFile(volume, fileRecord, layout, size, metadataOf(600, 0x5C));
  }

  // Copies the saving context and sets only its import; passing nullptr stands for a system with
  // no import.
  SavingContext context(EncryptedFileImport* import) {
    SavingContext made = saving.context();
    made.encryptedImport = import;
    return made;
  }
  std::u16string temporaryFolder() const { return toUtf16(scratch.path()); }

  const std::vector<RunSpec> layout{{40, 700}, {40, 900}};
  RecordingEvents diskEvents;
  // Members are built in declaration order and destroyed in reverse, so the scope that routes disk
  // events to diskEvents starts after it and ends before it.
  ScopedEvents scopedDiskEvents{diskEvents};
  TestSaving saving;
  FakeNtfsVolume volume;
  FakeImport importer;
  ScratchFolder scratch{"efs-viewing"};
  // The entry is read from disk 1; the temporary folder lies on disk 2.
  OneDiskMachine machine{2};
  int told = 0;
};

TEST_F(EntryDecryptionTest, TheViewersReadTheFileAsTheSystemImportedItAndNothingIsLeftBehind) {
  // Seventy clusters plus 10 bytes, so the file's last cluster is only partly used and the size is
  // not a whole number of clusters.
  const std::uint64_t size = 70 * fakeNtfsClusterBytes + 10;
  const ScanEntry entry = putEncryptedFile(size);
  TemporaryFolderDecryption decryption(context(&importer), machine, [this] { ++told; });
  // Disk 1 holds the entry and the temporary folder is on disk 2, so protecting disk 1 gives no
  // folderOnSource problem.
  decryption.protect(physicalDiskSource(1));
  decryption.useTemporaryFolder(temporaryFolder());

  ViewedEntryBytes bytes(test::fileSystemOfKind(FsKind::ntfs), testDisk().volume, saving.carved, &decryption, entry);
  ASSERT_TRUE(bytes.decryption());
  EXPECT_EQ(bytes.decryption()->view, DecryptedView::whole);
  ASSERT_EQ(bytes.size(), size);
  // The fake "imports" the raw stream as the file's content.
  std::vector<std::byte> page(4096);
  // The read covers the last 4096 bytes, ending exactly at `size` inside the partial last cluster,
  // and is compared with the same range of what the import received.
  ASSERT_EQ(bytes.read(size - page.size(), page), page.size());
  EXPECT_EQ(0, std::memcmp(page.data(), importer.received.data() + (size - page.size()), page.size()));
  EXPECT_TRUE(importer.importedTo.starts_with(temporaryFolder()));
  // The folder must be empty afterwards, so the decrypted copy was removed once it had been read.
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  EXPECT_EQ(told, 0);
}

TEST_F(EntryDecryptionTest, AnUnusableTemporaryFolderIsToldOnceAndOtherFailuresNever) {
  struct Case {
    const char* what;
    std::function<void(EntryDecryptionTest&, TemporaryFolderDecryption&)> arrange;
    bool withImport;
    EncryptedPreviewProblem problem;
    bool tells;
  };
  const Case cases[] = {
      {"no folder set", [](auto&, auto& d) { d.useTemporaryFolder(u""); }, true,
       EncryptedPreviewProblem::noTemporaryFolder, true},
      {"the folder off NTFS", [](auto& t, auto&) { t.importer.ntfs = false; }, true,
       EncryptedPreviewProblem::folderNotNtfs, true},
      {"the folder on the source's disk", [](auto&, auto& d) { d.protect(physicalDiskSource(2)); }, true,
       EncryptedPreviewProblem::folderOnSource, true},
      {"a folder that takes no file", [](auto& t, auto& d) { d.useTemporaryFolder(toUtf16(t.scratch.path() / "gone")); },
       true, EncryptedPreviewProblem::noTemporaryName, true},
      {"no import on this system", [](auto&, auto&) {}, false, EncryptedPreviewProblem::noImport, false},
      {"the import refused (no key)", [](auto& t, auto&) { t.importer.refuseAfter = 100; }, true,
       EncryptedPreviewProblem::importFailed, false},
  };
  const ScanEntry entry = putEncryptedFile(3 * fakeNtfsClusterBytes);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // Both the fake and the counter are reset for each row, so a setting such as ntfs = false or
    // refuseAfter does not carry into the next case.
    importer = FakeImport();
    told = 0;
    TemporaryFolderDecryption decryption(context(row.withImport ? &importer : nullptr), machine, [this] { ++told; });
    decryption.protect(physicalDiskSource(1));
    decryption.useTemporaryFolder(temporaryFolder());
    // Arrange runs after the usual setup, so it can replace the folder or the protected disk.
    row.arrange(*this, decryption);
    std::vector<std::byte> out(64);
    // Three decrypts stand for three viewers meeting the same failure; `told` must still count at
    // most one.
    for (int viewer = 0; viewer < 3; ++viewer) {
      const EncryptedPreview got = decryption.decrypt(testDisk().volume, entry, out, nullptr);
      EXPECT_EQ(got.problem, row.problem);
      EXPECT_EQ(got.bytes, 0u);
    }
    EXPECT_EQ(told, row.tells ? 1 : 0) << "once in a run, however many viewers meet it";
    // Even a failed decrypt leaves no file in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  }
}

TEST_F(EntryDecryptionTest, AFolderChosenLaterIsUsedAtOnce) {
  const ScanEntry entry = putEncryptedFile(100);
  TemporaryFolderDecryption decryption(context(&importer), machine, [this] { ++told; });
  decryption.protect(physicalDiskSource(1));
  std::vector<std::byte> out(64);
  // With no folder set yet, the first decrypt fails and tells once.
  EXPECT_EQ(decryption.decrypt(testDisk().volume, entry, out, nullptr).problem,
            EncryptedPreviewProblem::noTemporaryFolder);
  decryption.useTemporaryFolder(temporaryFolder());
  // The same object, now given a folder, decrypts at once: the 100-byte file fills all 64 bytes of
  // `out`.
  const EncryptedPreview got = decryption.decrypt(testDisk().volume, entry, out, nullptr);
  EXPECT_FALSE(got.problem);
  EXPECT_EQ(got.bytes, out.size());
  // Still one: the only telling came from the first failure.
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace orvicel::test
