// Folders for the recovery's walk without a file system: each folder key
// lists the entries a test gives it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "filesystems/store/scan_entry_codes.h"
#include "recovery/recovery_walk.h"

namespace orvicel::test {

struct FakeEntry {
  ScanEntry record;
  std::u16string name;
  bool folder = false;
};

// A folder is a record whose first cluster is its key.
class FakeFolders final : public FolderContents {
 public:
  void listFolder(const ScanEntry& folder, const Found& found) override {
    ++listings;
    const auto contents = folders.find(folder.firstCluster.get());
    if (contents == folders.end()) return;
    for (const FakeEntry& entry : contents->second) found(entry.record, entry.name, entry.folder);
  }
  std::uint64_t folderKey(const ScanEntry& folder) const override { return folder.firstCluster.get(); }

  std::map<std::uint64_t, std::vector<FakeEntry>> folders;
  int listings = 0;
};

inline ScanEntry folderRecord(std::uint32_t key) {
  ScanEntry record;
  record.firstCluster.set(key);
  record.allocated = 1;
  record.attribute = attributeFolder;
  return record;
}

}  // namespace orvicel::test
