// How the viewers (tiles, hover preview, video frames, hex view) get the
// readable bytes of an entry its file system keeps encrypted: the system
// re-creates the file from its raw form in a temporary file, which is read
// back and deleted (filesystems/ntfs/efs/encrypted_file_preview.h). The
// temporary file goes into the folder the user configured for temporary
// files, which must lie on NTFS and off the source being explored.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "disk/drives/output_target.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/ntfs/efs/encrypted_file_preview.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

class EntryDecryption {
 public:
  virtual ~EntryDecryption() = default;
  // Fills `out` with the first bytes of `entry` as the system decrypts
  // them (all of them when the file is shorter). `stop`, when set, ends a
  // long import early. Called on any viewer's thread.
  virtual EncryptedPreview decrypt(const MountedVolume& volume, const ScanEntry& entry, std::span<std::byte> out,
                                   const std::atomic<bool>* stop) = 0;
};

// The system's decryption through the temporary folder. The window's
// thread sets the folder and the explored source; viewers decrypt on
// their own threads meanwhile.
class TemporaryFolderDecryption final : public EntryDecryption {
 public:
  // `folderUnusable` is told, once in the object's life and on the thread
  // that decrypts, that an entry could not be shown because the temporary
  // folder is missing, off NTFS, on the source or takes no file: the user
  // is to be asked for another. It must not block.
  TemporaryFolderDecryption(const SavingContext& saving, StorageQueries& queries,
                            std::function<void()> folderUnusable);

  // The folder the temporary files go into (empty: none is set).
  void useTemporaryFolder(std::u16string_view folder);
  // What the temporary files must stay off: the source explored now.
  void protect(ProtectedSource source);

  EncryptedPreview decrypt(const MountedVolume& volume, const ScanEntry& entry, std::span<std::byte> out,
                           const std::atomic<bool>* stop) override;

 private:
  const SavingContext saving_;
  StorageQueries& queries_;
  std::function<void()> folderUnusable_;
  std::atomic<bool> told_{false};
  std::mutex placeLock_;
  std::u16string folder_;
  ProtectedSource source_;
};

}  // namespace orvicel
