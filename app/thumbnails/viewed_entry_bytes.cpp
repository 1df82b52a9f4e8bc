#include "app/thumbnails/viewed_entry_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

ViewedEntryBytes::ViewedEntryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved,
                                   EntryDecryption* decryption, const ScanEntry& entry,
                                   const std::atomic<bool>* stop)
    : fileSystem_(fileSystem), volume_(volume), carved_(carved), entry_(entry) {
  if (entry_.kind != entryKindCarved && fileSystem_.keepsDataEncrypted(entry_)) decrypt(decryption, stop);
}

void ViewedEntryBytes::decrypt(EntryDecryption* decryption, const std::atomic<bool>* stop) {
  Decryption& made = decryption_.emplace();
  made.fileSize = fileSystem_.dataSize(entry_);
  if (decryption == nullptr) return;
  if (made.fileSize > largestDecryptedEntry) {
    made.view = DecryptedView::tooLarge;
    return;
  }
  const std::size_t held = static_cast<std::size_t>(std::min<std::uint64_t>(made.fileSize, decryptedViewBytes));
  // A 32-bit program may find no room for the buffer beside the other
  // viewers' work; the entry then shows as not decrypted.
  try {
    decrypted_.resize(held);
  } catch (const std::bad_alloc&) {
    return;
  }
  const EncryptedPreview got = decryption->decrypt(volume_, entry_, decrypted_, stop);
  made.problem = got.problem;
  if (got.problem) {
    std::vector<std::byte>().swap(decrypted_);
    return;
  }
  // The system's file may be shorter than the entry says (a size damaged
  // in the record): what it gave is what there is.
  decrypted_.resize(std::min(got.bytes, held));
  made.view = made.fileSize > held && decrypted_.size() == held ? DecryptedView::firstPart : DecryptedView::whole;
}

std::uint64_t ViewedEntryBytes::size() const {
  if (decryption_) return decrypted_.size();
  // A carved entry's size is the carving's, whatever the volume's file
  // system keeps for its own entries.
  if (entry_.kind == entryKindCarved) return entry_.size.get();
  return fileSystem_.dataSize(entry_);
}

std::size_t ViewedEntryBytes::read(std::uint64_t offset, std::span<std::byte> destination, std::span<std::byte> work) {
  if (!decryption_) return fileSystem_.readRange(volume_, carved_, entry_, offset, destination, work);
  if (offset >= decrypted_.size()) return 0;
  const std::size_t count = std::min(destination.size(), decrypted_.size() - static_cast<std::size_t>(offset));
  std::memcpy(destination.data(), decrypted_.data() + offset, count);
  return count;
}

}  // namespace orvicel
