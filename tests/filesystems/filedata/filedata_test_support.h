// What the file-data tests share: a recorder of saving events, the savers'
// context, scoped installers and a set chunk size.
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
#include "filesystems/filedata/saving_context.h"
#include "filesystems/filedata/sink_chunk_writer.h"

namespace orvicel::test {

// Records what a recovery's saving dialog is told; a failed write is
// answered with `writeFailureAnswer`. `Events` is SavingEvents or an
// interface that extends it.
template <typename Events>
class SavingEventsRecorder : public Events {
 public:
  struct Unreadable {
    std::uint64_t offset;
    std::uint64_t bytes;
    friend bool operator==(const Unreadable&, const Unreadable&) = default;
  };

  void showCurrentFile(std::u16string_view shownName) override { shown.emplace_back(shownName); }
  void setFileProgress(std::uint32_t percent) override { percents.push_back(percent); }
  void unreadableData(const ScanEntry&, std::uint64_t fileOffset, std::uint64_t bytes) override {
    unreadable.push_back({fileOffset, bytes});
  }
  void notSaved(const ScanEntry&) override { ++notSavedCount; }
  void encryptedNotSaved(std::u16string_view path, EncryptedSaveProblem problem) override {
    encryptedNotSavedAt.emplace_back(path, problem);
  }
  WriteFailureAnswer outputWriteFailed(bool diskFull) override {
    writeFailures.push_back(diskFull);
    return writeFailureAnswer;
  }

  std::vector<std::u16string> shown;
  std::vector<std::uint32_t> percents;
  std::vector<Unreadable> unreadable;
  int notSavedCount = 0;
  std::vector<std::pair<std::u16string, EncryptedSaveProblem>> encryptedNotSavedAt;
  std::vector<bool> writeFailures;  // diskFull of each
  WriteFailureAnswer writeFailureAnswer = WriteFailureAnswer::skipFile;
};

using RecordingSavingEvents = SavingEventsRecorder<SavingEvents>;

// Carved entries as a build without the carving saver sees them: their
// data starts at the sector the entry records, and saving them is not done.
class CarvedFromEntrySector final : public CarvedFileData {
 public:
  SaveOutcome saveRawFile(const MountedVolume&, const SavingContext&, const ChunkDestination& to, ScanEntry& entry,
                          std::vector<std::byte>*) override {
    if (to.run != nullptr) to.run->events.notSaved(entry);
    return {.end = SaveEnd::notSaved};
  }
  std::uint64_t rawEntryStartSector(const ScanEntry& entry) override { return entry.sector.get(); }
};

// The program's chunk writer with the carved-file reader above, for savers
// under test.
struct TestSaving {
  SavingContext context(ContentMatcher* matcher = nullptr) { return {.writer = writer, .carved = carved, .matcher = matcher}; }

  SinkChunkWriter writer;
  CarvedFromEntrySector carved;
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

// `size` bytes of the volume's clusters from `first` on, one straight run
// whatever the file system says of them; empty when they cannot be read.
std::vector<std::byte> straightRunFrom(const MountedVolume& volume, std::uint64_t first, std::uint64_t size);

}  // namespace orvicel::test
