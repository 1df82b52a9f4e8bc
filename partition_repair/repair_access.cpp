/*
 * Provides the repair's contact with files and the source. A backup is created only as a new file,
 * and it is removed when any step of writing it fails; a backup file is read back whole, and only
 * up to the size the largest backup can have. Sectors are written through the opened source. On a
 * physical disk with known volumes, beginWrites holds the volumes over the spans to write, and
 * endWrites releases them.
 */
#include "partition_repair/repair_access.h"

#include <string>

#include "platform/file.h"
#include "platform/folders.h"
#include "platform/utf.h"

namespace orvicel {
namespace {

// A header plus the most records allowed, each with its head and a full area; no backup can be
// larger.
constexpr std::uint64_t largestBackupBytes =
    sizeof(PartitionBackupHeader) + std::uint64_t{maxBackupRecords} * (backupRecordHeadBytes + backupAreaBytes);

std::u16string folderOf(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  // The trailing separator is kept: "D:\b\x.ovb" gives "D:\b\", and a bare name gives ".".
  return std::u16string(slash == std::u16string_view::npos ? u"." : path.substr(0, slash + 1));
}

}  // namespace

bool FileBackupStore::onChangedDisk() {
  // true means the backup would land on the disk being changed; for an image, that is when the
  // backup path is the image file itself.
  if (place_.imagePath) return platform::sameExistingFile(path_, *place_.imagePath);
  // With neither an image nor a disk number the place is unknown, so it counts as the changed
  // disk.
  if (!place_.diskNumber) return true;
  return judgeOutputTarget(physicalDiskSource(*place_.diskNumber), folderOf(path_), queries_) != TargetVerdict::allowed;
}

bool FileBackupStore::save(std::span<const std::uint8_t> bytes) {
  auto created = platform::File::createNew(path_, {.attributes = 0, .exclusive = true, .longPathForm = true});
  if (!created.ok()) return false;
  platform::File& file = created.value();
  const platform::IoStatus written = file.write(std::as_bytes(bytes));
  // Short-circuiting means flush runs only after a full write and close only after a good flush.
  const bool whole = written.ok() && written.transferred == bytes.size() && file.flush().ok() && file.close().ok();
  if (!whole) {
    file = platform::File();
    // A part of a backup must not pass for one later; if even the removal
    // fails, the file's size gives it away to the checks.
    static_cast<void>(platform::removeFile(path_));
  }
  return whole;
}

std::u16string unusedBackupPath(std::u16string_view base) {
  // Suffixes run from 1 to 999. The check and the creation are separate steps, so save's exclusive
  // create still refuses a path taken in between.
  for (int n = 1; n < 1000; ++n) {
    std::u16string name = std::u16string(base) + u"-" + platform::utf8ToUtf16(std::to_string(n)) + u".ovb";
    if (!platform::pathExists(name)) return name;
  }
  return {};
}

std::optional<std::vector<std::uint8_t>> readBackupFile(std::u16string_view path) {
  auto opened = platform::File::open(path, platform::FileOpenMode::readExisting);
  if (!opened.ok()) return std::nullopt;
  platform::File& file = opened.value();
  const auto size = file.size();
  // The size is checked before the buffer is allocated, so an oversized file never gets one.
  if (!size.ok() || size.value() > largestBackupBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.value()));
  const platform::IoStatus read = file.readAt(0, std::as_writable_bytes(std::span<std::uint8_t>(bytes)));
  // A short read fails rather than return part of a backup.
  if (!read.ok() || read.transferred != bytes.size()) return std::nullopt;
  return bytes;
}

bool SourceRepairDisk::write(std::uint64_t first, std::uint32_t count, std::span<const std::uint8_t> data) {
  return source_.writeSectors(first, std::as_bytes(data), count) == WriteOutcome::written;
}

std::optional<std::u16string> SourceRepairDisk::beginWrites(std::span<const SectorSpan> spans) {
  // Without known volumes, as for an image, nothing is held and nothing is returned.
  if (!mounted_) return std::nullopt;
  return holdVolumesOver(mounted_->volumes, mounted_->diskNumber, spans, sectorBytes());
}

void SourceRepairDisk::endWrites() {
  if (mounted_) mounted_->volumes.releaseAll();
}

}  // namespace orvicel
