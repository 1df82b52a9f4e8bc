/*
 * Gives ChunkWriter's calls their behaviour and keeps the process-wide slots for the installed
 * ChunkWriter and SavingEvents. A chunk goes to the output file when there is one, else to the
 * memory cursor, else to the content matcher in search mode. File output updates the run's byte
 * counters and reports progress through savingEvents(). restartFile and endFile adjust the run's
 * overall count so it matches the bytes the run is meant to have covered.
 */
#include "filesystems/filedata/recovery_hooks.h"

#include "filesystems/filedata/content_matcher.h"
#include "filesystems/filedata/seam_slot.h"

namespace orvicel {
namespace {

std::uint32_t percentOf(std::uint64_t done, std::uint64_t total) {
  // An empty file or a finished one shows 100. Otherwise the value is truncated: 1 of 3 bytes
  // gives 33.
  if (total == 0 || done >= total) return 100;
  return static_cast<std::uint32_t>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

// Counts a written chunk for the saving dialog's bars.
void countWritten(RecoveryRun& run, std::uint64_t bytes, std::uint64_t fileSize) {
  run.currentFileDone += bytes;
  run.bytesWritten += static_cast<double>(bytes);
  const std::uint32_t percent = percentOf(run.currentFileDone, fileSize);
  // Reports only when the whole percent changes, not once per chunk.
  if (percent != run.currentFilePercent) {
    run.currentFilePercent = percent;
    savingEvents().setFileProgress(percent);
  }
}

}  // namespace

void ChunkWriter::beginFile(const ChunkDestination& to) {
  if (to.file != nullptr) {
    to.run->currentFileDone = 0;
    to.run->currentFilePercent = 0;
  } else if (to.memory == nullptr && to.searchMode) {
    contentMatcher().restartFile();
  }
}

bool ChunkWriter::writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk,
                                      std::uint64_t fileSize) {
  if (to.file != nullptr) {
    // A skip requested for the current file ends it before the chunk is written.
    if (to.run->skipCurrentFile.load() || !to.file->write(chunk)) return false;
    countWritten(*to.run, chunk.size(), fileSize);
    return true;
  }
  if (to.memory != nullptr) return to.memory->write(chunk);
  if (to.searchMode) return contentMatcher().feed(chunk);
  return true;
}

bool ChunkWriter::restartFile(const ChunkDestination& to) {
  if (to.file != nullptr) {
    RecoveryRun& run = *to.run;
    // Takes back what the file had added to the overall count, so a re-read does not count its
    // bytes twice.
    run.bytesWritten -= static_cast<double>(run.currentFileDone);
    run.currentFileDone = 0;
    run.currentFilePercent = 0;
    savingEvents().setFileProgress(0);
    return to.file->rewind();
  }
  if (to.memory != nullptr) {
    to.memory->rewind();
  } else if (to.searchMode) {
    contentMatcher().restartFile();
  }
  return true;
}

void ChunkWriter::endFile(const ChunkDestination& to, std::uint64_t fileSize) {
  if (to.file == nullptr) return;
  RecoveryRun& run = *to.run;
  // exchange clears the skip flag for the next file. Example: a 10 MB file skipped at 4 MB adds
  // the missing 6 MB, so the overall bar still reaches its end.
  if (run.skipCurrentFile.exchange(false) && fileSize > run.currentFileDone) {
    run.bytesWritten += static_cast<double>(fileSize - run.currentFileDone);
  }
}

void ChunkWriter::fileNotCreated(RecoveryRun& run, std::uint64_t fileSize) {
  run.bytesWritten += static_cast<double>(fileSize);
}

// install returns the writer it replaced. Null brings back the slot's default.
ChunkWriter* setChunkWriter(ChunkWriter* writer) { return seamSlot<ChunkWriter>().install(writer); }
ChunkWriter& chunkWriter() { return seamSlot<ChunkWriter>().get(); }
SavingEvents* setSavingEvents(SavingEvents* events) { return seamSlot<SavingEvents>().install(events); }
SavingEvents& savingEvents() { return seamSlot<SavingEvents>().get(); }

}  // namespace orvicel
