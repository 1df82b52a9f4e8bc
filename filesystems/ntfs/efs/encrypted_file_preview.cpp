/*
 * Decrypts an encrypted file for preview by having the system import its raw stream into a
 * temporary file, then reading that file back into `out`. Cheap checks come first: an importer, a
 * temporary folder judged allowed for the source, on NTFS. The pieces are then read, and only
 * after that is the import turn taken. From the reserved name on, TemporaryFile removes the file
 * on every way out. The stop flag reaches the import through StoppableCiphertext, which makes the
 * next ciphertext read fail.
 */
#include "filesystems/ntfs/efs/encrypted_file_preview.h"

#include <mutex>
#include <string>

#include "filesystems/filedata/work_buffer.h"
#include "filesystems/ntfs/efs/efs_clusters.h"
#include "filesystems/ntfs/efs/encrypted_file_import.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/utf.h"

namespace orvicel {
namespace {

// Names tried before the folder is taken for one that makes no files.
constexpr std::uint32_t nameAttempts = 100;

// The system's raw import keeps state of its own per call, but two previews
// importing at once would double the disk reads for no gain, and the
// temporary folder would hold two decrypted copies.
std::mutex& importTurn() {
  // A function-local static, built once even when the first calls come from several threads at the
  // same time.
  static std::mutex turn;
  return turn;
}

// The ciphertext, ending the import once the caller asks to stop.
class StoppableCiphertext final : public EfsCiphertextSource {
 public:
  StoppableCiphertext(EfsCiphertextSource& source, const std::atomic<bool>* stop) : source_(source), stop_(stop) {}

  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Checked before each block read, so a stop takes effect at the next 64 KiB block, not inside
    // one.
    if (stop_ != nullptr && stop_->load()) {
      stopped_ = true;
      return false;
    }
    return source_.read(offset, out);
  }
  bool stopped() const { return stopped_; }

 private:
  EfsCiphertextSource& source_;
  const std::atomic<bool>* stop_;
  bool stopped_ = false;
};

// A name in the folder that no file had: made as a new file (never
// replacing one), then freed for the import, which creates it itself.
std::optional<std::u16string> reserveTemporaryName(std::u16string_view folder) {
  // Shared by all calls, so each preview goes on with numbers not tried before.
  static std::atomic<std::uint32_t> next{0};
  for (std::uint32_t i = 0; i < nameAttempts; ++i) {
    std::u16string path = encryptedPreviewPath(folder, next.fetch_add(1));
    auto created = platform::File::createNew(path, {.attributes = 0, .exclusive = true, .longPathForm = true});
    // Any failure to create, an existing file included, moves on to the next number. After 100
    // failures the folder is given up.
    if (!created.ok()) continue;
    // Drops the created file object before the name is removed.
    created.value() = platform::File();
    if (!platform::removeFile(path).ok()) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

// Removes the temporary file however the preview ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::u16string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // The result is ignored: the import may never have created the file.
  ~TemporaryFile() { static_cast<void>(platform::removeFile(path_)); }
  const std::u16string& path() const { return path_; }

 private:
  std::u16string path_;
};

std::optional<std::size_t> readBack(std::u16string_view path, std::span<std::byte> out) {
  auto opened = platform::File::open(path, platform::FileOpenMode::readExisting);
  if (!opened.ok()) return std::nullopt;
  std::size_t filled = 0;
  while (filled < out.size()) {
    const platform::IoStatus read = opened.value().readAt(filled, out.subspan(filled));
    if (!read.ok()) return std::nullopt;
    // Stops at the file's end. A file longer than `out` is cut to its size.
    if (read.transferred == 0) break;
    filled += read.transferred;
  }
  return filled;
}

EncryptedPreview refused(EncryptedPreviewProblem problem) { return {.bytes = 0, .problem = problem}; }

}  // namespace

std::u16string encryptedPreviewPath(std::u16string_view folder, std::uint32_t attempt) {
  std::u16string path(folder);
  // The separator is added only when the folder lacks a trailing one. With an empty folder, the
  // name stands alone.
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += platform::pathSeparator;
  return path + u"orvicel-efs-" + platform::utf8ToUtf16(std::to_string(attempt)) + u".tmp";
}

EncryptedPreview readEncryptedFileForPreview(const MountedVolume& volume, const SavingContext& saving,
                                             const ScanEntry& entry, const EncryptedPreviewPlace& place,
                                             std::span<std::byte> out) {
  EncryptedFileImport* const import = saving.encryptedImport;
  if (import == nullptr) return refused(EncryptedPreviewProblem::noImport);
  if (place.temporaryFolder.empty()) return refused(EncryptedPreviewProblem::noTemporaryFolder);
  if (judgeOutputTarget(place.source, place.temporaryFolder, place.queries) != TargetVerdict::allowed)
    return refused(EncryptedPreviewProblem::folderOnSource);
  // Attempt 0 only names a path to ask about the volume; no file is made for it.
  const std::u16string probe = encryptedPreviewPath(place.temporaryFolder, 0);
  if (!import->onNtfsVolume(probe)) return refused(EncryptedPreviewProblem::folderNotNtfs);

  // At least one 64 KiB block or one cluster, whichever is larger. The same buffer serves the
  // metadata reads and then the ciphertext reads, one after the other.
  const WorkBuffer work(std::max<std::size_t>(efsBlockDataBytes, volume.bytesPerCluster));
  if (work.empty()) return refused(EncryptedPreviewProblem::unreadable);
  const std::optional<EncryptedPieces> pieces = readEncryptedPieces(volume, entry, work.bytes());
  if (!pieces) return refused(EncryptedPreviewProblem::unreadable);

  // Declared before `temporary`, so the lock is released only after the temporary file has been
  // removed.
  const std::lock_guard turn(importTurn());
  const std::optional<std::u16string> name = reserveTemporaryName(place.temporaryFolder);
  if (!name) return refused(EncryptedPreviewProblem::noTemporaryName);
  const TemporaryFile temporary(*name);
  RunCiphertextSource clusters(volume, pieces->runs, work.bytes());
  StoppableCiphertext watched(clusters, place.stop);
  EfsImportStream stream(pieces->metadata, entry.size.get(), volume.source->sourceBytesPerSector(), watched);
  if (!import->importFile(temporary.path(), stream) || stream.failed()) {
    // stream.failed() catches an import that reported success without reading the stream through.
    // The stop flag decides which problem is reported.
    return refused(watched.stopped() ? EncryptedPreviewProblem::stopped : EncryptedPreviewProblem::importFailed);
  }
  const std::optional<std::size_t> bytes = readBack(temporary.path(), out);
  if (!bytes) return refused(EncryptedPreviewProblem::notReadBack);
  return {.bytes = *bytes, .problem = std::nullopt};
}

}  // namespace orvicel
