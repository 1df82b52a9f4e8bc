// What the file-data tests share: recorders for the seams, scoped
// installers and a set chunk size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_disk.h"
#include "disk/sector_buffers.h"
#include "filesystems/filedata/recovery_hooks.h"

namespace orvicel::test {

class RecordingSavingEvents : public SavingEvents {
 public:
  struct Unreadable {
    std::uint64_t offset;
    std::uint64_t bytes;
    friend bool operator==(const Unreadable&, const Unreadable&) = default;
  };

  void showCurrentFile(std::u16string_view shownName) override { shown.emplace_back(shownName); }
  void unreadableData(const ScanEntry&, std::uint64_t fileOffset, std::uint64_t bytes) override {
    unreadable.push_back({fileOffset, bytes});
  }
  void notSaved(const ScanEntry&) override { ++notSavedCount; }

  std::vector<std::u16string> shown;
  std::vector<Unreadable> unreadable;
  int notSavedCount = 0;
};

// Installs a seam for the life of the object through its setter.
template <typename Seam>
class Installed {
 public:
  Installed(Seam* (*setter)(Seam*), Seam& seam) : setter_(setter), previous_(setter(&seam)) {}
  ~Installed() { setter_(previous_); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

 private:
  Seam* (*setter_)(Seam*);
  Seam* previous_;
};

// Recovery reads this many bytes at once for the life of the object.
class ChunkSize {
 public:
  explicit ChunkSize(std::size_t bytes) : previous_(std::exchange(testDisk().source.sectorBuffers().chunkBytes, bytes)) {}
  ~ChunkSize() { testDisk().source.sectorBuffers().chunkBytes = previous_; }
  ChunkSize(const ChunkSize&) = delete;
  ChunkSize& operator=(const ChunkSize&) = delete;

 private:
  std::size_t previous_;
};

std::vector<std::byte> fileBytes(const std::filesystem::path& path);

}  // namespace orvicel::test
