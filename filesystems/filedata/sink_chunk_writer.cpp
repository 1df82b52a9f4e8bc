/*
 * Implements ChunkWriter for a destination that is an output file, a memory cursor or a content
 * matcher, checked in that order. File writes update the run's progress counters and report
 * through run.events. A failed write flags the file and asks the events whether to abort the whole
 * recovery. Holes are written as zero chunks from one shared static block.
 */
#include "filesystems/filedata/sink_chunk_writer.h"

#include <algorithm>
#include <array>

#include "filesystems/filedata/content_matcher.h"

namespace orvicel {
namespace {

// Holes are written from this block of zeros, a piece at a time, so a
// hole of any size needs no buffer of its size.
constexpr std::size_t zeroPieceBytes = 64 * 1024;
// Zero-initialised at compile time. Example: a 150 KiB hole is written as 64 KiB, 64 KiB and 22
// KiB pieces.
constinit const std::array<std::byte, zeroPieceBytes> zeroPiece{};

std::uint32_t percentOf(std::uint64_t done, std::uint64_t total) {
  if (total == 0 || done >= total) return 100;
  return static_cast<std::uint32_t>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

// Counts a written chunk for the saving dialog's bars.
void countWritten(RecoveryRun& run, std::uint64_t bytes, std::uint64_t fileSize) {
  run.currentFileDone += bytes;
  run.bytesWritten += static_cast<double>(bytes);
  const std::uint32_t percent = percentOf(run.currentFileDone, fileSize);
  if (percent != run.currentFilePercent) {
    run.currentFilePercent = percent;
    run.events.setFileProgress(percent);
  }
}

bool writeToFile(const ChunkDestination& to, std::span<const std::byte> chunk, std::uint64_t fileSize) {
  RecoveryRun& run = *to.run;
  // A skip asked before the write ends the file without writing the chunk.
  if (run.skipCurrentFile.load()) return false;
  const platform::SystemStatus written = to.file->write(chunk);
  if (!written.ok()) {
    run.currentFileWriteFailed = true;
    const bool diskFull = platform::kindOfSystemError(written.systemError) == platform::SystemErrorKind::diskFull;
    // Both answers end this file. Only abortRecovery also stops the files after it.
    if (run.events.outputWriteFailed(diskFull) == WriteFailureAnswer::abortRecovery) run.abortSaving = true;
    return false;
  }
  countWritten(run, chunk.size(), fileSize);
  // Checked again after counting, so a skip requested while the write ran ends the file with this
  // chunk included.
  return !run.skipCurrentFile.load();
}

}  // namespace

void SinkChunkWriter::beginFile(const ChunkDestination& to) {
  if (to.file != nullptr) {
    to.run->currentFileDone = 0;
    to.run->currentFilePercent = 0;
    // The failure flag is per file, so it is cleared here for the new one.
    to.run->currentFileWriteFailed = false;
  } else if (to.memory == nullptr && to.matcher != nullptr) {
    to.matcher->restartFile();
  }
}

bool SinkChunkWriter::writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk,
                                          std::uint64_t fileSize) {
  if (to.file != nullptr) return writeToFile(to, chunk, fileSize);
  if (to.memory != nullptr) return to.memory->write(chunk);
  if (to.matcher != nullptr) return to.matcher->feed(chunk);
  return true;
}

bool SinkChunkWriter::writeZeroChunk(const ChunkDestination& to, std::uint64_t bytes, std::uint64_t fileSize) {
  while (bytes > 0) {
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, zeroPieceBytes));
    // Any piece that is refused ends the hole. Pieces already written stay counted.
    if (!writeRecoveredChunk(to, std::span(zeroPiece).first(piece), fileSize)) return false;
    bytes -= piece;
  }
  return true;
}

bool SinkChunkWriter::restartFile(const ChunkDestination& to) {
  if (to.file != nullptr) {
    RecoveryRun& run = *to.run;
    // Takes back this file's bytes from the overall count before the output is rewound.
    run.bytesWritten -= static_cast<double>(run.currentFileDone);
    run.currentFileDone = 0;
    run.currentFilePercent = 0;
    run.events.setFileProgress(0);
    return to.file->rewind();
  }
  if (to.memory != nullptr) {
    to.memory->rewind();
  } else if (to.matcher != nullptr) {
    to.matcher->restartFile();
  }
  return true;
}

void SinkChunkWriter::endFile(const ChunkDestination& to, std::uint64_t fileSize) {
  if (to.file == nullptr) return;
  RecoveryRun& run = *to.run;
  // Clears the skip flag and counts a skipped file's unwritten remainder, so overall progress
  // reaches its total.
  if (run.skipCurrentFile.exchange(false) && fileSize > run.currentFileDone) {
    run.bytesWritten += static_cast<double>(fileSize - run.currentFileDone);
  }
}

// Counts the whole size, as if it had been written, so the overall count still reaches its end.
void SinkChunkWriter::fileNotCreated(RecoveryRun& run, std::uint64_t fileSize) {
  run.bytesWritten += static_cast<double>(fileSize);
}

}  // namespace orvicel
