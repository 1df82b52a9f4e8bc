// The program's chunk writer: chunks go to the output file of a recovery
// run (counted for its saving dialog's bars), to a memory buffer, or to a
// running content search's matcher.
#pragma once

#include "filesystems/filedata/recovery_hooks.h"

namespace orvicel {

class SinkChunkWriter : public ChunkWriter {
 public:
  void beginFile(const ChunkDestination& to) override;
  // A write the system cannot complete asks the run's events whether to
  // skip the file or abort the recovery, and marks the file failed.
  bool writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk, std::uint64_t fileSize) override;
  bool writeZeroChunk(const ChunkDestination& to, std::uint64_t bytes, std::uint64_t fileSize) override;
  bool restartFile(const ChunkDestination& to) override;
  void endFile(const ChunkDestination& to, std::uint64_t fileSize) override;
  void fileNotCreated(RecoveryRun& run, std::uint64_t fileSize) override;
};

}  // namespace orvicel
