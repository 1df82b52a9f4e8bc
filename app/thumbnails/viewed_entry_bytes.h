// An entry's bytes as the viewers show them (tiles, hover preview, video
// frames, hex view), read by range: through its file system, or, for an
// entry whose file system keeps it encrypted, its first bytes as the
// system decrypts them, read once into memory when the reader is made.
// An encrypted entry that cannot be decrypted reads as empty: its
// ciphertext is never shown as its content.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/thumbnails/entry_decryption.h"
#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The system re-creates the whole file to decrypt any of it: larger files
// are not decrypted for viewing at all.
inline constexpr std::uint64_t largestDecryptedEntry = std::uint64_t{256} << 20;
// What a viewer holds of a decrypted file: its first 64 MiB (as much as a
// video frame is ever decoded from).
inline constexpr std::size_t decryptedViewBytes = std::size_t{64} << 20;

enum class DecryptedView : std::uint8_t {
  whole,         // every byte of the file is held
  firstPart,     // the file is longer than decryptedViewBytes: its first bytes are held
  tooLarge,      // over largestDecryptedEntry: nothing is held
  notDecrypted,  // no decryption, or the system's failed or was stopped (see problem): nothing is held
};

struct Decryption {
  DecryptedView view = DecryptedView::notDecrypted;
  std::optional<EncryptedPreviewProblem> problem;
  std::uint64_t fileSize = 0;
};

class ViewedEntryBytes {
 public:
  // `decryption` may be null (nothing decrypts here: encrypted entries
  // read as empty). Everything handed in must outlive the reader except
  // the entry, which is copied.
  ViewedEntryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved,
                   EntryDecryption* decryption, const ScanEntry& entry, const std::atomic<bool>* stop = nullptr);

  // How many bytes can be read: the entry's data size, or what is held of
  // a decrypted entry.
  std::uint64_t size() const;
  // Copies the bytes from `offset` on into `destination` and returns how
  // many are valid: fewer at the end or before a read that fails. `work`
  // is handed to the file system's reads.
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination, std::span<std::byte> work = {});

  // How an encrypted entry was decrypted; none for any other entry.
  const std::optional<Decryption>& decryption() const { return decryption_; }

 private:
  void decrypt(EntryDecryption* decryption, const std::atomic<bool>* stop);

  const FileSystem& fileSystem_;
  MountedVolume& volume_;
  CarvedFileData& carved_;
  const ScanEntry entry_;
  std::optional<Decryption> decryption_;
  std::vector<std::byte> decrypted_;
};

}  // namespace orvicel
