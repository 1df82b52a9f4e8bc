// The preview of an encrypted NTFS file through a fake of the system's
// import: the file is imported into a temporary file of its own name in the
// temporary folder, read back and deleted; a folder on the source, off NTFS
// or missing is refused before anything is read; a refused or stopped
// import leaves nothing behind; two previews never import at once.
#include "filesystems/ntfs/efs/encrypted_file_preview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/efs/efs_clusters.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/efs/fake_encrypted_import.h"
#include "tests/filesystems/ntfs/efs/one_disk_machine.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_disk.h"
#include "platform/folders.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// The record number under which the fake volume stores the previewed file's record.
constexpr std::uint64_t previewedFileRecord = 41;

class EncryptedFilePreviewTest : public ::testing::Test {
 public:
  ScanEntry putEncryptedFile(std::uint64_t size) {
    // Each call puts the file on the fake volume in the two-run layout with the fixture's
    // metadata, so a test can call it again after changing the fixture's state.
    return test::putEncryptedFile(volume, previewedFileRecord, layout, size, metadata);
  }

  SavingContext context() {
    SavingContext made = saving.context();
    // Without an import the pointer is null, which the preview reports as noImport before anything
    // is imported.
    made.encryptedImport = withImport ? &importer : nullptr;
    return made;
  }

  EncryptedPreview preview(const ScanEntry& entry, std::span<std::byte> out, std::u16string_view where) {
    // The place names the folder, the disk the entry is read from, the machine queried about the
    // folder's disk, and the fixture's stop flag, which a case can set before the call.
    const EncryptedPreviewPlace place{.temporaryFolder = where, .source = source, .queries = machine, .stop = &stop};
    return readEncryptedFileForPreview(testDisk().volume, context(), entry, place, out);
  }
  EncryptedPreview preview(const ScanEntry& entry, std::span<std::byte> out) {
    // By default this is the scratch folder, which lies on disk 2 while the source is disk 1.
    return preview(entry, out, temporaryFolder());
  }
  std::u16string temporaryFolder() const { return toUtf16(scratch.path()); }
  bool folderEmpty() const { return std::filesystem::is_empty(scratch.path()); }

  // Two runs of 40 clusters, at LCN 700 and LCN 900.
  const std::vector<RunSpec> layout{{40, 700}, {40, 900}};
  const Bytes metadata = metadataOf(600, 0x5C);
  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  TestSaving saving;
  FakeNtfsVolume volume;
  FakeImport importer;
  ScratchFolder scratch{"efs-preview"};
  // The entry is read from disk 1; the temporary folder lies on disk 2.
  ProtectedSource source = physicalDiskSource(1);
  OneDiskMachine machine{2};
  std::atomic<bool> stop{false};
  bool withImport = true;
  // Only the refusal test sets this, once per row, and passes it as the folder.
  std::u16string folder;
};

TEST_F(EncryptedFilePreviewTest, TheImportedFileIsReadBackFromItsStartAndDeleted) {
  const ScanEntry entry = putEncryptedFile(70 * fakeNtfsClusterBytes + 10);
  std::vector<std::byte> out(5000);
  const EncryptedPreview got = preview(entry, out);
  ASSERT_FALSE(got.problem);
  // With a file far longer than 5000 bytes, the whole buffer is filled.
  EXPECT_EQ(got.bytes, out.size());
  // The fake "imports" the raw stream as it comes: what is read back is the
  // temporary file's start.
  ASSERT_GE(importer.received.size(), out.size());
  EXPECT_EQ(0, std::memcmp(out.data(), importer.received.data(), out.size()));
  // The import received the whole stream, headers included, even though only 5000 bytes were asked
  // for; 70 clusters and 10 bytes pad to 70 clusters and 512.
  EXPECT_EQ(importer.received.size(), efsRawStreamSize(70 * fakeNtfsClusterBytes + 512, 600));
  EXPECT_TRUE(importer.importedTo.starts_with(temporaryFolder()));
  EXPECT_TRUE(importer.importedTo.ends_with(u".tmp"));
  EXPECT_TRUE(folderEmpty()) << "the temporary file is deleted";
}

TEST_F(EncryptedFilePreviewTest, AFileShorterThanTheBufferFillsWhatItHas) {
  const ScanEntry entry = putEncryptedFile(100);
  std::vector<std::byte> out(1 << 20);
  const EncryptedPreview got = preview(entry, out);
  ASSERT_FALSE(got.problem);
  // A 100-byte file's stream is shorter than 1 MiB, so the count is the stream's length and not
  // the buffer's.
  EXPECT_EQ(got.bytes, importer.received.size());
  EXPECT_TRUE(folderEmpty());
}

TEST_F(EncryptedFilePreviewTest, EachImportTakesANameNoFileHas) {
  const ScanEntry entry = putEncryptedFile(100);
  std::vector<std::byte> out(16);
  ASSERT_FALSE(preview(entry, out).problem);
  const std::u16string first = importer.importedTo;
  // A file of ours, or another program's, now has the name used last.
  { std::ofstream(std::filesystem::path(first)) << "keep"; }
  ASSERT_FALSE(preview(entry, out).problem);
  // The second import must pick a different name rather than overwrite the file now standing at
  // the first one.
  EXPECT_NE(importer.importedTo, first);
  std::ifstream kept{std::filesystem::path(first)};
  std::string text;
  kept >> text;
  // The other file keeps its contents after the second preview.
  EXPECT_EQ(text, "keep");
}

TEST_F(EncryptedFilePreviewTest, RefusalsLeaveNothingBehindAndSayWhy) {
  struct Case {
    const char* what;
    std::function<void(EncryptedFilePreviewTest&)> arrange;
    EncryptedPreviewProblem problem;
    bool imported;  // whether the import was tried
  };
  // Only the last two rows reach the import; the first five are refused before any import, which
  // is why imported is false for them.
  const Case cases[] = {
      {"no import on this system", [](auto& t) { t.withImport = false; }, EncryptedPreviewProblem::noImport, false},
      {"no temporary folder", [](auto& t) { t.folder = u""; }, EncryptedPreviewProblem::noTemporaryFolder, false},
      {"the folder on the source's disk", [](auto& t) { t.machine = OneDiskMachine(1); },
       EncryptedPreviewProblem::folderOnSource, false},
      {"the folder off NTFS", [](auto& t) { t.importer.ntfs = false; }, EncryptedPreviewProblem::folderNotNtfs, false},
      {"a folder that takes no new file", [](auto& t) { t.folder = toUtf16(t.scratch.path() / "missing"); },
       EncryptedPreviewProblem::noTemporaryName, false},
      {"the import refused midway", [](auto& t) { t.importer.refuseAfter = 3000; }, EncryptedPreviewProblem::importFailed,
       true},
      {"the caller stopped it", [](auto& t) { t.stop = true; }, EncryptedPreviewProblem::stopped, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // The fixture persists across rows, so each row starts from a fresh fake import, a machine
    // with the folder on disk 2, an import present, the scratch folder and no stop request, before
    // its arrange changes one thing.
    importer = FakeImport();
    machine = OneDiskMachine(2);
    withImport = true;
    folder = temporaryFolder();
    stop = false;
    row.arrange(*this);
    const ScanEntry entry = putEncryptedFile(70 * fakeNtfsClusterBytes + 10);
    // The buffer is prefilled with 0xEE and the reported count must be zero, so a refused preview
    // claims no bytes.
    std::vector<std::byte> out(16, std::byte{0xEE});
    const EncryptedPreview got = preview(entry, out, folder);
    EXPECT_EQ(got.problem, row.problem);
    EXPECT_EQ(got.bytes, 0u);
    EXPECT_EQ(importer.imports, row.imported ? 1 : 0);
    // Even after an import that was refused midway or stopped, no temporary file remains.
    EXPECT_TRUE(folderEmpty());
  }
}

// Counts the imports under way at once; each waits a moment inside.
class OverlapCountingImport final : public EncryptedFileImport {
 public:
  bool onNtfsVolume(std::u16string_view) override { return true; }
  bool importFile(std::u16string_view path, EfsImportStream& stream) override {
    // Counts this import as under way before touching the file, so an overlapping import from the
    // other thread sees it.
    const int now = ++underWay;
    int seen = most.load();
    // Raises most to the current count when that count is larger; a failed compare_exchange_weak
    // reloads seen, so the loop ends once most is at least now.
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    std::ofstream out(std::filesystem::path(std::u16string(path)), std::ios::binary);
    Bytes piece(4096);
    while (const std::size_t got = stream.read(piece)) out.write(reinterpret_cast<const char*>(piece.data()), got);
    // Holding the import open for 20 ms after writing widens the window in which a second import
    // would overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    --underWay;
    // Reports failure when the stream failed partway.
    return !stream.failed();
  }
  std::atomic<int> underWay{0};
  std::atomic<int> most{0};
};

TEST_F(EncryptedFilePreviewTest, TwoPreviewsNeverImportAtOnce) {
  // Three clusters keep each import short, so any overlap comes from the sleep.
  const ScanEntry entry = putEncryptedFile(3 * fakeNtfsClusterBytes);
  OverlapCountingImport counting;
  SavingContext with = saving.context();
  with.encryptedImport = &counting;
  const std::u16string where = temporaryFolder();
  const auto one = [&] {
    for (int i = 0; i < 4; ++i) {
      std::vector<std::byte> out(64);
      // No stop flag is given, since these previews run to their end.
      const EncryptedPreviewPlace place{.temporaryFolder = where, .source = source, .queries = machine, .stop = nullptr};
      EXPECT_FALSE(readEncryptedFileForPreview(testDisk().volume, with, entry, place, out).problem);
    }
  };
  std::thread a(one);
  std::thread b(one);
  a.join();
  b.join();
  // With eight previews across two threads, a most of 1 means no two imports were ever under way
  // together.
  EXPECT_EQ(counting.most.load(), 1);
  EXPECT_TRUE(folderEmpty());
}

TEST(EncryptedPreviewPath, GoesIntoTheFolderWithOneSeparator) {
  const std::u16string separator(1, platform::pathSeparator);
  // One separator is added when the folder has none, and none when it already ends with one; the
  // next two lines check this for both kinds of separator. The number appears in the name, as in
  // orvicel-efs-7.tmp.
  EXPECT_EQ(encryptedPreviewPath(u"C:\\Temp", 7), u"C:\\Temp" + separator + u"orvicel-efs-7.tmp");
  EXPECT_EQ(encryptedPreviewPath(u"C:\\Temp\\", 7), u"C:\\Temp\\orvicel-efs-7.tmp");
  EXPECT_EQ(encryptedPreviewPath(u"/tmp/", 12), u"/tmp/orvicel-efs-12.tmp");
}

}  // namespace
}  // namespace orvicel::test
