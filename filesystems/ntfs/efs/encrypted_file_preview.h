// The readable bytes of an encrypted NTFS file, for a preview (a thumbnail,
// the hex view). Its clusters hold ciphertext, so the file is re-created
// by the system's import in a temporary file, read back and deleted: the
// user's keys decide whether that succeeds. The temporary file never lies
// on the volume or disk being read from (it could overwrite what is being
// recovered), each import takes a name no other file has, and one import
// runs at a time in the process.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disk/drives/output_target.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class EncryptedPreviewProblem : std::uint8_t {
  noImport,            // the system has no raw import
  noTemporaryFolder,   // none is set
  folderOnSource,      // it lies on the volume or disk being read (or the system cannot say)
  folderNotNtfs,       // only NTFS holds encrypted files
  unreadable,          // the key records or the runs cannot be read
  noTemporaryName,     // no new file could be made in the folder
  importFailed,        // the system refused the stream (a missing key among others)
  notReadBack,         // the imported file could not be opened or read
  stopped,             // the caller's stop flag was set
};

// Where the temporary file goes, and what it must stay off.
struct EncryptedPreviewPlace {
  std::u16string_view temporaryFolder;
  const ProtectedSource& source;
  StorageQueries& queries;
  // Set by the caller to end an import of a large file early.
  const std::atomic<bool>* stop = nullptr;
};

struct EncryptedPreview {
  std::size_t bytes = 0;  // of `out`, from the file's start
  std::optional<EncryptedPreviewProblem> problem;
};

// Fills `out` with the file's first bytes as the system decrypts them (all
// of them when the file is shorter). The temporary file is gone again when
// this returns, whatever happened.
EncryptedPreview readEncryptedFileForPreview(const MountedVolume& volume, const SavingContext& saving,
                                             const ScanEntry& entry, const EncryptedPreviewPlace& place,
                                             std::span<std::byte> out);

// The temporary file's name for the `attempt`th try in `folder` (with or
// without its separator; the system's is added when it has none).
std::u16string encryptedPreviewPath(std::u16string_view folder, std::uint32_t attempt);

}  // namespace orvicel
