// Saving an encrypted NTFS file through a fake of the system's import: the
// whole raw stream reaches the import and the file counts as saved only
// when it succeeded; a refused import, a skip under way and every reason
// not to try leave no output file, count as not saved and say why.
#include "filesystems/ntfs/efs/encrypted_file_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/efs/efs_clusters.h"
#include "filesystems/ntfs/efs/encrypted_file_import.h"
#include "tests/support/listing_file_systems.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/efs/fake_encrypted_import.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The record number under which the fake volume stores the file, and also the number the builder
// writes into the record.
constexpr std::uint64_t savedFileRecord = 41;

class EncryptedFileSaveTest : public ::testing::Test {
 protected:
  // An encrypted file of `size` bytes in two fragments, with resident key
  // records; `withMetadata` false leaves its $EFS out.
  ScanEntry putEncryptedFile(std::uint64_t size, bool withMetadata = true) {
    RecordBuilder builder(1024, static_cast<std::uint32_t>(savedFileRecord));
    builder.standardInformation().fileName(u"secret.docx");
    // The metadata goes in resident, so a save needs no cluster read for it; leaving it out
    // produces the unreadable refusal.
    if (withMetadata) builder.resident(attributeLoggedUtilityStream, metadata, u"$EFS");
    builder.nonResident(attributeData, makeRunList(layout), size);
    // The entry carries ntfsAttributeEncrypted and the given size, the size against which
    // bytesPassed and bytesWritten are checked.
    return ntfsEntry(savedFileRecord, volume.putRecord(savedFileRecord, builder.build()), size, ntfsAttributeEncrypted);
  }

  SavingContext context() {
    SavingContext withImport = saving.context();
    // Every save through this context reaches the fixture's fake import unless a test clears the
    // pointer.
    withImport.encryptedImport = &importer;
    return withImport;
  }

  SaveOutcome save(const SavingContext& with, ScanEntry& entry) {
    // Saves into the scratch folder under the file's own name; the last argument is null here,
    // unlike the in-memory save at the end.
    return test::fileSystemOfKind(FsKind::ntfs).save(testDisk().volume, with, RecoveryOutput{recovery, target()}, entry, nullptr);
  }
  std::u16string target() const { return toUtf16(scratch / "secret.docx"); }

  // The stream the import must see: built here over the same clusters.
  Bytes expectedStream(std::uint64_t size) {
    // Four clusters of scratch for the source.
    std::vector<std::byte> work(4 * fakeNtfsClusterBytes);
    const std::vector<RunExtent> runs = runExtents(makeRunList(layout));
    RunCiphertextSource source(testDisk().volume, runs, work);
    // 512-byte sectors, which the save must also use for the import's bytes to equal this stream.
    EfsImportStream stream(metadata, size, 512, source);
    Bytes whole;
    Bytes piece(1000);
    while (const std::size_t got = stream.read(piece)) whole.insert(whole.end(), piece.begin(), piece.begin() + got);
    return whole;
  }

  // Two fragments of 40 clusters, at LCN 700 and LCN 900.
  const std::vector<RunSpec> layout{{40, 700}, {40, 900}};
  const Bytes metadata = metadataOf(600, 0x5C);
  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  RecordingSavingEvents events;
  TestSaving saving;
  // The run reports to events, where encryptedNotSavedAt collects each refusal with its path and
  // reason.
  RecoveryRun recovery{events};
  FakeNtfsVolume volume;
  FakeImport importer;
  ScratchFolder scratch{"efs-save"};
};

TEST_F(EncryptedFileSaveTest, TheWholeStreamIsImportedAndTheFileCountsAsSaved) {
  const std::uint64_t size = 70 * fakeNtfsClusterBytes + 10;  // two blocks, the last one padded to its sector
  ScanEntry entry = putEncryptedFile(size);
  const SaveOutcome outcome = save(context(), entry);
  EXPECT_EQ(outcome.end, SaveEnd::complete);
  // bytesPassed counts the file's size, not the longer raw stream's.
  EXPECT_EQ(outcome.bytesPassed, size);
  // The fake records one query, for the target path itself.
  EXPECT_EQ(importer.asked, std::vector<std::u16string>{target()});
  EXPECT_EQ(importer.importedTo, target());
  EXPECT_EQ(importer.received, expectedStream(size));
  // 70 clusters and 10 bytes pad to 70 clusters and 512, with 600 bytes of metadata.
  EXPECT_EQ(importer.received.size(), efsRawStreamSize(70 * fakeNtfsClusterBytes + 512, 600));
  EXPECT_TRUE(std::filesystem::exists(scratch / "secret.docx"));
  EXPECT_TRUE(events.encryptedNotSavedAt.empty());
  EXPECT_EQ(events.shown.size(), 1u) << "the file's name is shown";
  EXPECT_EQ(events.percents.back(), 100u);
  // The overall progress counts the file's bytes once.
  EXPECT_DOUBLE_EQ(recovery.bytesWritten, static_cast<double>(size));
}

TEST_F(EncryptedFileSaveTest, ATakenNameIsNumberedAndTheImportMadeUnderTheNewOne) {
  std::ofstream(scratch / "secret.docx") << "an earlier file";
  ScanEntry entry = putEncryptedFile(3000);
  EXPECT_EQ(save(context(), entry).end, SaveEnd::complete);
  // The taken name gets the suffix [001] before its extension, and the import is made under that
  // numbered path.
  EXPECT_EQ(importer.importedTo, toUtf16(scratch / "secret[001].docx"));
  // 15 is the length of "an earlier file", so the earlier file was neither overwritten nor
  // appended to.
  EXPECT_EQ(std::filesystem::file_size(scratch / "secret.docx"), 15u) << "the earlier file is left alone";
}

TEST_F(EncryptedFileSaveTest, AnImportRefusedMidwayLeavesNoFileAndCountsAsNotSaved) {
  ScanEntry entry = putEncryptedFile(70 * fakeNtfsClusterBytes);
  // The fake stops accepting after 40000 bytes, well inside the first 64 KiB block.
  importer.refuseAfter = 40000;
  const SaveOutcome outcome = save(context(), entry);
  EXPECT_EQ(outcome.end, SaveEnd::notSaved);
  // No bytes count as passed for a file that was not saved.
  EXPECT_EQ(outcome.bytesPassed, 0u);
  EXPECT_FALSE(std::filesystem::exists(scratch / "secret.docx")) << "the partial import is removed";
  ASSERT_EQ(events.encryptedNotSavedAt.size(), 1u);
  EXPECT_EQ(events.encryptedNotSavedAt[0].first, target());
  EXPECT_EQ(events.encryptedNotSavedAt[0].second, EncryptedSaveProblem::importFailed);
  EXPECT_DOUBLE_EQ(recovery.bytesWritten, static_cast<double>(70 * fakeNtfsClusterBytes)) << "the overall bar still moves past it";
}

TEST_F(EncryptedFileSaveTest, ASkipUnderWayEndsTheImportAndLeavesNoFile) {
  ScanEntry entry = putEncryptedFile(70 * fakeNtfsClusterBytes);
  // The fake raises a skip on this recovery run after it takes its first piece.
  importer.skipAfterFirstPiece = &recovery;
  EXPECT_EQ(save(context(), entry).end, SaveEnd::skipped);
  EXPECT_FALSE(std::filesystem::exists(scratch / "secret.docx"));
  // Fewer bytes than the whole stream reach the import.
  EXPECT_LT(importer.received.size(), efsRawStreamSize(70 * fakeNtfsClusterBytes, 600));
  EXPECT_FALSE(recovery.skipCurrentFile.load()) << "the next file is not skipped too";
  EXPECT_TRUE(events.encryptedNotSavedAt.empty()) << "the user asked for it";
}

// The four flags set the output's file system, the presence of an import, join mode and the $EFS
// stream; each case departs from the usual setting in exactly one of them.
struct RefusalCase {
  const char* name;
  bool ntfsOutput;
  bool withImport;
  bool joinMode;
  bool withMetadata;
  EncryptedSaveProblem problem;
};

class EncryptedFileRefusal : public EncryptedFileSaveTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each reason is told with the file's path; nothing is imported or left.
TEST_P(EncryptedFileRefusal, NothingIsWrittenAndTheUserIsToldWhy) {
  const RefusalCase& refusal = GetParam();
  importer.ntfs = refusal.ntfsOutput;
  recovery.options.joinMode = refusal.joinMode;
  ScanEntry entry = putEncryptedFile(3000, refusal.withMetadata);
  SavingContext with = context();
  // Clearing the pointer leaves the save without an import.
  if (!refusal.withImport) with.encryptedImport = nullptr;
  EXPECT_EQ(save(with, entry).end, SaveEnd::notSaved);
  EXPECT_EQ(importer.imports, 0);
  // The scratch folder stays empty, so not even an empty placeholder is created.
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << "no empty or ciphertext file stands for it";
  ASSERT_EQ(events.encryptedNotSavedAt.size(), 1u);
  EXPECT_EQ(events.encryptedNotSavedAt[0].first, target());
  EXPECT_EQ(events.encryptedNotSavedAt[0].second, refusal.problem);
  // Progress still moves past the 3000 bytes of a refused file.
  EXPECT_DOUBLE_EQ(recovery.bytesWritten, 3000.0);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncryptedFileRefusal,
    ::testing::Values(RefusalCase{"OutputNotNtfs", false, true, false, true, EncryptedSaveProblem::outputNotNtfs},
                      RefusalCase{"NoImportOnThisSystem", true, false, false, true, EncryptedSaveProblem::noImport},
                      RefusalCase{"JoinFile", true, true, true, true, EncryptedSaveProblem::joinFile},
                      RefusalCase{"NoKeyRecords", true, true, false, false, EncryptedSaveProblem::unreadable}),
    [](const auto& p) { return std::string(p.param.name); });

// Every later file on the same non-NTFS output is told as well, never
// written empty.
TEST_F(EncryptedFileSaveTest, EveryFileOnANonNtfsOutputIsTold) {
  importer.ntfs = false;
  ScanEntry entry = putEncryptedFile(3000);
  // The outcomes of both saves are ignored; only the count of notices and the empty folder matter.
  save(context(), entry);
  save(context(), entry);
  // The second file gets its own notice rather than being refused silently after the first.
  EXPECT_EQ(events.encryptedNotSavedAt.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(EncryptedFileSaveTest, PreviewsAndSearchesReadNothingOfIt) {
  ScanEntry entry = putEncryptedFile(3000);
  std::vector<std::byte> memory;
  // With no output place and a memory buffer instead, the save refuses the encrypted file.
  EXPECT_EQ(test::fileSystemOfKind(FsKind::ntfs).save(testDisk().volume, context(), std::nullopt, entry, &memory).end,
            SaveEnd::notSaved);
  // Nothing lands in the buffer, and the import is never called.
  EXPECT_TRUE(memory.empty());
  EXPECT_EQ(importer.imports, 0);
}

}  // namespace
}  // namespace orvicel::test
