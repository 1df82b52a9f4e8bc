// The results of start-cluster validations, one 13-byte record per deleted
// FAT32 entry validated, kept in the exploration's StartClusterCache list
// (saved with the session as it stands) so that listing a folder again
// repeats no search. Looked up by the entry's place (the folder that lists
// it, the offset of its first slot) through an index built beside the list;
// a list replaced or reloaded is indexed again. Lookups and appends may come
// from several threads: a lock guards the list and the index.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

inline constexpr std::size_t startClusterRecordBytes = 13;

struct StartClusterRecord {
  std::uint32_t firstCluster = 0;  // low and high word as decided
  std::uint32_t folderId = 0;
  std::uint32_t slotOffset = 0;
  std::uint8_t kind = 0;
  // A checker confirmed the file's end when it was validated. Not stored in
  // the record: known for validations of this session only.
  bool endVerified = false;
};

class StartClusterCache {
 public:
  explicit StartClusterCache(DynList& records) : records_(records) {}
  StartClusterCache(const StartClusterCache&) = delete;
  StartClusterCache& operator=(const StartClusterCache&) = delete;

  // The first record of the entry's place, if any.
  std::optional<StartClusterRecord> find(const ScanEntry& entry);
  // Records the entry's first cluster and kind as decided. False when the
  // list could not grow (its warning is reported by the list).
  bool append(const ScanEntry& entry);

 private:
  void indexNewRecords();

  DynList& records_;
  std::mutex lock_;
  struct Indexed {
    std::uint64_t offset = 0;  // of the place's first record in the list
    bool endVerified = false;
  };
  // Place (folder id, slot offset) to its first record.
  std::unordered_map<std::uint64_t, Indexed> index_;
  std::uint64_t indexedBytes_ = 0;
  std::uint64_t indexedGeneration_ = 0;
};

}  // namespace orvicel
