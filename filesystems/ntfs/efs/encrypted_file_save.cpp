#include "filesystems/ntfs/efs/encrypted_file_save.h"

#include <algorithm>
#include <string>
#include <vector>

#include "filesystems/filedata/entry_save.h"
#include "filesystems/filedata/recovered_file.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/ntfs/efs/efs_clusters.h"
#include "filesystems/ntfs/efs/encrypted_file_import.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "platform/folders.h"

namespace orvicel {
namespace {

// The clusters read for one block of the stream at a time.
constexpr std::size_t ciphertextReadBytes = efsBlockDataBytes;

// The ciphertext as the run of the recovery sees it: the file bar follows
// the reads, and a skip or an abort fails the next read, which ends the
// import.
class RunWatchedCiphertext final : public EfsCiphertextSource {
 public:
  RunWatchedCiphertext(EfsCiphertextSource& source, RecoveryRun& run, std::uint64_t fileSize)
      : source_(source), run_(run), fileSize_(fileSize) {}

  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (run_.abortSaving.load() || run_.skipCurrentFile.load()) {
      stopped_ = true;
      return false;
    }
    if (!source_.read(offset, out)) return false;
    const std::uint64_t done = std::min(offset + out.size(), fileSize_);
    const auto percent = static_cast<std::uint32_t>(fileSize_ == 0 ? 100 : done * 100 / fileSize_);
    if (percent != run_.currentFilePercent) {
      run_.currentFilePercent = percent;
      run_.events.setFileProgress(percent);
    }
    return true;
  }

  bool stopped() const { return stopped_; }

 private:
  EfsCiphertextSource& source_;
  RecoveryRun& run_;
  std::uint64_t fileSize_;
  bool stopped_ = false;
};

}  // namespace

bool isEncryptedNtfsEntry(const ScanEntry& entry) {
  return entry.kind != entryKindCarved && (ntfsAttributes(entry) & ntfsAttributeEncrypted) != 0;
}

SaveOutcome saveEncryptedFile(const MountedVolume& volume, const SavingContext& saving,
                              std::optional<RecoveryOutput> output, const ScanEntry& entry) {
  if (!output) return {.end = SaveEnd::notSaved};
  RecoveryRun& run = output->run;
  const std::uint64_t size = entry.size.get();
  // The import writes no chunks: whatever the end, the file counts whole
  // for the overall bar, as one that was never created does.
  const auto movePastFile = [&] { saving.writer.fileNotCreated(run, size); };
  const auto notSaved = [&](std::u16string_view path, EncryptedSaveProblem problem) {
    run.events.encryptedNotSaved(path, problem);
    movePastFile();
    return SaveOutcome{.end = SaveEnd::notSaved};
  };
  EncryptedFileImport* const import = saving.encryptedImport;
  if (import == nullptr) return notSaved(output->path, EncryptedSaveProblem::noImport);
  if (run.options.joinMode) return notSaved(output->path, EncryptedSaveProblem::joinFile);
  if (!import->onNtfsVolume(output->path)) return notSaved(output->path, EncryptedSaveProblem::outputNotNtfs);

  const WorkBuffer work(std::max<std::size_t>(ciphertextReadBytes, volume.bytesPerCluster));
  if (work.empty()) return {.end = SaveEnd::outOfMemory};
  const std::optional<EncryptedPieces> pieces = readEncryptedPieces(volume, entry, work.bytes());
  if (!pieces) return notSaved(output->path, EncryptedSaveProblem::unreadable);

  // The name is made (numbered if taken) as for any file, then freed again:
  // the import creates the file itself.
  RecoveredFileCreation created = createRecoveredFile(*output, {});
  if (!created.file.isOpen()) {
    movePastFile();
    return {.end = created.nameTakenAndBlocked ? SaveEnd::nameTaken : SaveEnd::notCreated};
  }
  const std::u16string path = created.file.ownPath();
  if (!created.file.discard()) {
    movePastFile();
    return {.end = SaveEnd::notCreated};
  }
  showOutputName(*output);
  run.currentFilePercent = 0;

  RunCiphertextSource clusters(volume, pieces->runs, work.bytes());
  RunWatchedCiphertext watched(clusters, run, size);
  EfsImportStream stream(pieces->metadata, size, volume.source->sourceBytesPerSector(), watched);
  const bool imported = import->importFile(path, stream) && !stream.failed();
  SaveOutcome outcome{.end = SaveEnd::complete, .bytesPassed = size, .unreadableBytes = clusters.unreadableBytes()};
  if (!imported) {
    // Half an import is neither the file nor readable: nothing stays.
    (void)platform::removeFile(path);
    outcome.bytesPassed = 0;
    if (watched.stopped()) {
      outcome.end = run.abortSaving.load() ? SaveEnd::stopped : SaveEnd::skipped;
      run.skipCurrentFile.store(false);
      movePastFile();
    } else {
      return notSaved(path, stream.failed() ? EncryptedSaveProblem::unreadable : EncryptedSaveProblem::importFailed);
    }
    return outcome;
  }
  if (outcome.unreadableBytes != 0) run.events.unreadableData(entry, 0, outcome.unreadableBytes);
  movePastFile();
  return outcome;
}

}  // namespace orvicel
