// A session file kept in memory, and lists to fill one with.
#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"
#include "scan/session/session_file.h"

namespace orvicel::test {

class MemorySessionFile final : public SessionFileBytes {
 public:
  explicit MemorySessionFile(std::vector<std::uint8_t> fileBytes) : bytes(std::move(fileBytes)) {}
  std::uint64_t size() const override { return bytes.size(); }
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset > bytes.size() || out.size() > bytes.size() - offset) return false;
    std::memcpy(out.data(), bytes.data() + offset, out.size());
    return true;
  }
  std::vector<std::uint8_t> bytes;
};

class SilentProgress final : public SessionProgress {
 public:
  void step(SessionStep step) override { steps.push_back(step); }
  std::vector<SessionStep> steps;
};

// Result lists created, re-created and freed under their walk lock, as the
// explorer does.
struct SessionLists {
  SessionLists() {
    const std::lock_guard walk(lists.resultsWalkLock);
    createResultLists(lists);
  }
  ~SessionLists() {
    const std::lock_guard walk(lists.resultsWalkLock);
    freeResultLists(lists);
  }
  // For a session to be loaded into them.
  bool recreate() {
    const std::lock_guard walk(lists.resultsWalkLock);
    return recreateSessionLists(lists) == 1;
  }
  ResultLists lists;
};

// A record of list `list` with the name `name` stored in `names` (no name
// when empty; the generated-name marker when `generated`).
inline void appendEntry(DynList& list, NameStore& names, std::uint32_t cluster, std::u16string_view name,
                        bool generated = false) {
  ScanEntry entry;
  entry.firstCluster.set(cluster);
  entry.size.set(cluster * 3ull);
  entry.name.set(generated ? 1u : (name.empty() ? 0u : names.add(name)));
  dynListAppendBytes(list, &entry, sizeof entry);
}

}  // namespace orvicel::test
