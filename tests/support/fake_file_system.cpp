/*
 * An in-memory FileSystem. addFolder and addFile take references from one counter starting at
 * rootReference + 1, so each folder and file gets its own cluster. folders_ maps a reference to
 * its entries, and files_ maps a first cluster to its bytes. openFolder walks a folder's entries
 * through FakeEnumeration, while save and readEntryRange find a file's bytes by its record's
 * firstCluster. A folder's record has no bytes, so saving it is reported as not saved.
 */
#include "tests/support/fake_file_system.h"

#include <algorithm>
#include <cstring>

#include "filesystems/filedata/entry_save.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::test {
namespace {

// Walks a folder's entries in the order they were added. It refers to the vector inside folders_,
// so it must not outlive the FakeFileSystem, and that folder must not grow while it is used, since
// push_back may move the entries.
class FakeEnumeration final : public FolderEnumeration {
 public:
  FakeEnumeration(const std::vector<FakeFileSystem::Entry>& entries, std::uint32_t folder)
      : entries_(entries), folder_(folder) {
    // openFolder never builds one for an empty folder, so front() always has an entry.
    record_ = entries_.front().record;
  }

  std::u16string_view readerName() const override { return entries_[at_].name; }
  std::uint32_t folderId() const override { return folder_; }
  bool advance() override {
    // At the last entry it returns false and stays there; otherwise it moves on and sets record_
    // to the new entry's record.
    if (at_ + 1 >= entries_.size()) return false;
    record_ = entries_[++at_].record;
    return true;
  }
  // Counts the current entry as done: with 4 entries, the first passes 1 and 4 to percentOf.
  std::uint32_t percentDone() const override { return percentOf(at_ + 1, entries_.size()); }
  std::size_t announcedRows() const override { return entries_.size(); }

 private:
  const std::vector<FakeFileSystem::Entry>& entries_;
  std::uint32_t folder_;
  std::size_t at_ = 0;
};

// A deleted record is marked not allocated; a folder gets attributeFolder.
ScanEntry fakeRecordAt(std::uint32_t cluster, std::uint64_t size, bool folder, bool deleted) {
  ScanEntry record;
  record.firstCluster.set(cluster);
  record.size.set(size);
  record.allocated = deleted ? 0 : 1;
  record.deleted = deleted ? 1 : 0;
  record.attribute = folder ? attributeFolder : 0x20;
  return record;
}

}  // namespace

std::uint32_t FakeFileSystem::addFolder(std::uint32_t parent, std::u16string_view name) {
  // On a new fake, the first addFolder returns 3 and a following addFile takes cluster 4.
  const std::uint32_t reference = nextCluster_++;
  folders_[parent].push_back({fakeRecordAt(reference, 0, true, false), std::u16string(name)});
  // Creates the new folder's empty list; openFolder still returns null for it until an entry is
  // added.
  folders_[reference];
  return reference;
}

void FakeFileSystem::addFile(std::uint32_t parent, std::u16string_view name, std::string_view text, bool deleted) {
  const std::uint32_t cluster = nextCluster_++;
  std::vector<std::byte>& bytes = files_[cluster];
  bytes.resize(text.size());
  std::memcpy(bytes.data(), text.data(), text.size());
  folders_[parent].push_back({fakeRecordAt(cluster, text.size(), false, deleted), std::u16string(name)});
}

std::unique_ptr<FolderEnumeration> FakeFileSystem::openFolder(const FolderSource&, const FolderToList& folder,
                                                              const ListingFilter&) const {
  // Counted before the lookup, so opens that find nothing are counted too.
  ++foldersOpened;
  const auto found = folders_.find(folder.reference);
  if (found == folders_.end() || found->second.empty()) return nullptr;
  return std::make_unique<FakeEnumeration>(found->second, folder.reference);
}

const std::vector<std::byte>* FakeFileSystem::bytesOf(const ScanEntry& entry) const {
  const auto found = files_.find(entry.firstCluster.get());
  return found == files_.end() ? nullptr : &found->second;
}

SaveOutcome FakeFileSystem::save(MountedVolume& volume, const SavingContext& saving,
                                 std::optional<RecoveryOutput> output, ScanEntry& entry,
                                 std::vector<std::byte>* memory) const {
  const std::vector<std::byte>* bytes = bytesOf(entry);
  // No bytes under the entry's first cluster, as for a folder.
  if (bytes == nullptr) return reportNotSaved(output, entry);
  return saveEntryData(volume, saving, output, entry, memory, bytes->size(), {},
                       [&](const ChunkDestination& to, std::uint64_t size) {
                         const bool written = saving.writer.writeRecoveredChunk(to, *bytes, size);
                         // The whole file goes in one chunk: a write that succeeds counts its full
                         // size, and a failed one counts 0 bytes.
                         return SaveOutcome{.end = written ? SaveEnd::complete : SaveEnd::writeFailed,
                                            .bytesPassed = written ? size : 0};
                       });
}

bool FakeFileSystem::keepsDataEncrypted(const ScanEntry& entry) const {
  return encryptsFiles && entry.kind != entryKindCarved;
}

std::size_t FakeFileSystem::readEntryRange(MountedVolume&, const ScanEntry& entry, std::uint64_t offset,
                                           std::span<std::byte> destination, std::span<std::byte>) const {
  const std::vector<std::byte>* bytes = bytesOf(entry);
  if (bytes == nullptr || offset >= bytes->size()) return 0;
  // Clamped to the bytes left: with 10 bytes, offset 6 and an 8-byte destination, 4 bytes are
  // copied.
  const std::size_t count = std::min<std::size_t>(destination.size(), bytes->size() - static_cast<std::size_t>(offset));
  std::memcpy(destination.data(), bytes->data() + offset, count);
  return count;
}

bool FakeFileSystem::passesDisplayFilter(const ScanEntry&, std::u16string_view name, const StatisticsFilter&) const {
  // Only an exact match of hiddenByFilter is hidden.
  return name != hiddenByFilter;
}

EntryDeletion FakeFileSystem::deletionOf(const ScanEntry& entry) const {
  return entry.deleted != 0 ? EntryDeletion::detected : EntryDeletion::present;
}

}  // namespace orvicel::test
