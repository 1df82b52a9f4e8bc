// The system's raw EFS import as this system runs it. Made-up key records
// are refused everywhere: Windows cannot take them in, and Wine does not
// carry out the raw routines at all. So these tests hold the failure path
// (no file left, counted as not saved, the user told; a preview refused
// with its temporary file gone); the success path is held with a fake
// import in encrypted_file_save_test and encrypted_file_preview_test.
#include "app/recovery_windows/win32/system_encrypted_file_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/efs/encrypted_file_preview.h"
#include "filesystems/ntfs/efs/encrypted_file_save.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes madeUpKeyRecords() {
  Bytes metadata(600, 0x5C);
  storeLittleEndian<std::uint32_t>(metadata.data(), 600);
  return metadata;
}

// A 3,000-byte encrypted file with made-up key records, in record 41.
ScanEntry encryptedEntry(test::FakeNtfsVolume& volume, std::u16string_view name) {
  test::RecordBuilder builder(1024, 41);
  builder.standardInformation().fileName(name).resident(attributeLoggedUtilityStream, madeUpKeyRecords(), u"$EFS");
  builder.nonResident(attributeData, test::makeRunList({{4, 700}}), 3000);
  return test::ntfsEntry(41, volume.putRecord(41, builder.build()), 3000, ntfsAttributeEncrypted);
}

// Ciphertext of a fixed pattern, counting what the system pulled.
class PatternCiphertext final : public EfsCiphertextSource {
 public:
  bool read(std::uint64_t, std::span<std::uint8_t> out) override {
    std::memset(out.data(), 0xA7, out.size());
    bytesRead += out.size();
    return true;
  }
  std::uint64_t bytesRead = 0;
};

TEST(SystemEncryptedFileImport, TheRawRoutinesAreFoundInAdvapi32) {
  EXPECT_NE(SystemEncryptedFileImport::load(), nullptr);
}

TEST(SystemEncryptedFileImport, AStreamTheSystemCannotTakeInIsAFailedImport) {
  const auto import = SystemEncryptedFileImport::load();
  ASSERT_NE(import, nullptr);
  const test::ScratchFolder scratch("efs-import");
  const std::u16string path = test::toUtf16(scratch / "secret.docx");
  std::cout << "output on NTFS: " << import->onNtfsVolume(path) << "\n";
  const Bytes metadata = madeUpKeyRecords();
  PatternCiphertext ciphertext;
  EfsImportStream stream(metadata, 3000, 512, ciphertext);
  EXPECT_FALSE(import->importFile(path, stream));
  std::cout << "ciphertext bytes the system pulled: " << ciphertext.bytesRead << "\n";
}

// The whole saver over the system's import: whatever the import leaves
// behind is removed, the file is not counted as saved, and the user is told.
TEST(SystemEncryptedFileImport, AFailedImportLeavesNoFileAndIsCountedAsNotSaved) {
  const auto import = SystemEncryptedFileImport::load();
  ASSERT_NE(import, nullptr);
  test::RecordingEvents diskEvents;
  const test::ScopedEvents scopedDiskEvents{diskEvents};
  test::FakeNtfsVolume volume;
  ScanEntry entry = encryptedEntry(volume, u"secret.docx");

  test::RecordingSavingEvents events;
  RecoveryRun recovery{events};
  test::TestSaving saving;
  SavingContext context = saving.context();
  context.encryptedImport = import.get();
  const test::ScratchFolder scratch("efs-import-save");
  const std::u16string path = test::toUtf16(scratch / "secret.docx");
  const SaveOutcome outcome =
      saveEncryptedFile(test::testDisk().volume, context, RecoveryOutput{recovery, path}, entry);
  EXPECT_EQ(outcome.end, SaveEnd::notSaved);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  ASSERT_EQ(events.encryptedNotSavedAt.size(), 1u);
  EXPECT_EQ(events.encryptedNotSavedAt[0].first, path);
  const EncryptedSaveProblem problem = events.encryptedNotSavedAt[0].second;
  EXPECT_TRUE(problem == EncryptedSaveProblem::importFailed || problem == EncryptedSaveProblem::outputNotNtfs);
  std::cout << "told: " << (problem == EncryptedSaveProblem::importFailed ? "import failed" : "output not NTFS") << "\n";
}

// A preview over the system's import: refused (the folder is not NTFS
// here, or the system does not take the stream), nothing read, and the
// temporary folder holds nothing afterwards.
TEST(SystemEncryptedFileImport, APreviewTheSystemCannotImportReadsNothingAndLeavesNoFile) {
  const auto import = SystemEncryptedFileImport::load();
  ASSERT_NE(import, nullptr);
  test::RecordingEvents diskEvents;
  const test::ScopedEvents scopedDiskEvents{diskEvents};
  test::FakeNtfsVolume volume;
  const ScanEntry entry = encryptedEntry(volume, u"secret.jpg");

  test::TestSaving saving;
  SavingContext context = saving.context();
  context.encryptedImport = import.get();
  const test::ScratchFolder scratch("efs-preview");
  SystemStorageQueries queries;
  const ProtectedSource imageSource;  // read from an image: nothing to keep off
  const std::u16string folder = test::toUtf16(scratch.path());
  const EncryptedPreviewPlace place{.temporaryFolder = folder, .source = imageSource, .queries = queries, .stop = nullptr};
  std::vector<std::byte> out(4096);
  const EncryptedPreview preview = readEncryptedFileForPreview(test::testDisk().volume, context, entry, place, out);
  ASSERT_TRUE(preview.problem);
  EXPECT_TRUE(*preview.problem == EncryptedPreviewProblem::folderNotNtfs ||
              *preview.problem == EncryptedPreviewProblem::importFailed);
  EXPECT_EQ(preview.bytes, 0u);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  std::cout << "preview refused: "
            << (*preview.problem == EncryptedPreviewProblem::importFailed ? "import failed" : "folder not NTFS") << "\n";
}

}  // namespace
}  // namespace orvicel::win32
