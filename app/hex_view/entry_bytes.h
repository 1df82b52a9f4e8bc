// The hex view's bytes of a found entry (existing, deleted, lost or
// carved), read through its volume's file-system object as the recovery
// would save them; an encrypted entry decrypted as the other viewers get
// it, or shown empty with a note that says why.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "app/hex_view/hex_page_cache.h"
#include "app/thumbnails/viewed_entry_bytes.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/readers/file_system.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

class EntryBytes final : public HexByteSource {
 public:
  EntryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved, EntryDecryption* decryption,
             const ScanEntry& entry, const std::atomic<bool>* stop = nullptr)
      : bytes_(fileSystem, volume, carved, decryption, entry, stop) {}

  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    return bytes_.read(offset, destination);
  }
  const std::optional<Decryption>& decryption() const { return bytes_.decryption(); }

 private:
  ViewedEntryBytes bytes_;
};

// The volume, carved-file reader and decryption (null: none here) must
// outlive the source; the entry is copied. An encrypted entry is decrypted
// here, on the caller's thread (the hex view's reading thread), until
// `stop` (may be null) is set.
std::unique_ptr<EntryBytes> entryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved,
                                       EntryDecryption* decryption, const ScanEntry& entry,
                                       const std::atomic<bool>* stop = nullptr);

// What the view says under the bytes of an encrypted entry: shown
// decrypted whole or in part, or why nothing is shown. Empty for other
// entries.
std::u16string_view decryptionNote(const std::optional<Decryption>& decryption);

}  // namespace orvicel
