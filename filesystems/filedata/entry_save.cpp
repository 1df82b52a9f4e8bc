/*
 * Frames the reading of one entry's data. saveEntryData picks the destination: a created output
 * file, an exactly allocated buffer, or the search matcher. It brackets the read with the writer's
 * beginFile and endFile, and sends carved entries to the carving reader and others to the
 * DataPass. saveMadeBytes writes bytes already in memory the same way, in fixed chunks. Both
 * settle an output file through settleOutputFile, which folds the run's write-failure, abort and
 * skip flags into a final SaveEnd and then finishes or discards the file.
 */
#include "filesystems/filedata/entry_save.h"

#include <algorithm>
#include <array>

#include "core/path_display.h"
#include "filesystems/filedata/byte_buffer.h"
#include "filesystems/filedata/content_matcher.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/filedata/recovered_file.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// The end of a file saved into an output file of `run`, told apart by what
// the writer and the user did, and what is left of its output.
SaveOutcome settleOutputFile(RecoveryRun& run, OutputFile& file, SaveOutcome outcome) {
  // Only an end caused by the writer or a stop is read as Abort or Skip; a dataEnded or deviceLost
  // end keeps its own reason even when a flag is set.
  const bool endedEarly = outcome.end == SaveEnd::writerEnded || outcome.end == SaveEnd::stopped;
  // A failed write overrides every other end, complete included.
  if (run.currentFileWriteFailed) {
    outcome.end = SaveEnd::writeFailed;
  } else if (endedEarly && run.abortSaving.load()) {
    outcome.end = SaveEnd::stopped;  // an abort also skips the file, but leaves nothing of it
  } else if (endedEarly && run.skipCurrentFile.load()) {
    outcome.end = SaveEnd::skipped;
  }
  // A join file keeps only whole files: a skipped one is cut back out of it.
  const bool skippedFromJoin = outcome.end == SaveEnd::skipped && file.isJoinFile();
  if (outcome.end == SaveEnd::writeFailed || outcome.end == SaveEnd::stopped || outcome.end == SaveEnd::notSaved ||
      skippedFromJoin) {
    // A discard that fails turns the end into writeFailed.
    if (!file.discard()) outcome.end = SaveEnd::writeFailed;
    return outcome;
  }
  // A failed finish only downgrades complete; skipped, dataEnded or deviceLost ends keep their
  // reason.
  if (!file.finish() && outcome.end == SaveEnd::complete) outcome.end = SaveEnd::writeFailed;
  return outcome;
}

}  // namespace

SaveOutcome saveEntryData(const MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                          ScanEntry& entry, std::vector<std::byte>* memory, std::uint64_t size,
                          const OutputFileFacts& facts, const DataPass& pass) {
  // Search mode needs neither an output nor a buffer; a matcher without a limit keeps the whole
  // size.
  const bool searchMode = !output && memory == nullptr && saving.matcher != nullptr;
  if (searchMode) size = std::min(size, saving.matcher->perFileByteLimit().value_or(size));

  ChunkWriter& writer = saving.writer;
  ChunkDestination to;
  if (searchMode) to.matcher = saving.matcher;
  OutputFile file;
  if (output) {
    RecoveryRun& run = output->run;
    RecoveredFileCreation created = createRecoveredFile(*output, facts);
    if (!created.file.isOpen()) {
      // Creation failure returns before beginFile, so the writer sees no begin or end for this
      // file, only its size through fileNotCreated.
      writer.fileNotCreated(run, size);
      return {.end = created.nameTakenAndBlocked ? SaveEnd::nameTaken : SaveEnd::notCreated};
    }
    file = std::move(created.file);
    showOutputName(*output);
    to.file = &file;
    to.run = &run;
  }
  const bool carved = entry.kind == entryKindCarved;
  std::optional<MemoryCursor> cursor;
  // Carved entries place their own buffer through saveRawFile, so the exact allocation is made
  // only for other entries; a failed allocation returns before beginFile.
  if (!carved && !output && memory != nullptr) {
    if (!allocateExactly(*memory, size)) return {.end = SaveEnd::outOfMemory};
    cursor.emplace(*memory);
    to.memory = &*cursor;
  }
  writer.beginFile(to);
  // The buffer goes to the carving reader only when there is no output file.
  SaveOutcome outcome = carved ? saving.carved.saveRawFile(volume, saving, to, entry, output ? nullptr : memory) : pass(to, size);
  // Settled before endFile, so the writer hears the end once the file is already finished or
  // discarded.
  if (output) outcome = settleOutputFile(output->run, file, outcome);
  writer.endFile(to, size);
  // Example: a 10000-byte buffer whose data ended after 6144 bytes is cut to 6144.
  if (outcome.end == SaveEnd::dataEnded && cursor) memory->resize(static_cast<std::size_t>(outcome.bytesPassed));
  return outcome;
}

SaveOutcome saveMadeBytes(const SavingContext& saving, const RecoveryOutput& output, const OutputFileFacts& facts,
                          std::span<const std::byte> bytes) {
  // Chunks of the size the savers pass on, so the file bar moves and a
  // Skip or Abort is seen between them.
  constexpr std::size_t chunkBytes = 256 * 1024;
  ChunkWriter& writer = saving.writer;
  RecoveryRun& run = output.run;
  RecoveredFileCreation created = createRecoveredFile(output, facts);
  if (!created.file.isOpen()) {
    writer.fileNotCreated(run, bytes.size());
    return {.end = created.nameTakenAndBlocked ? SaveEnd::nameTaken : SaveEnd::notCreated};
  }
  OutputFile file = std::move(created.file);
  showOutputName(output);
  const ChunkDestination to{.file = &file, .run = &run};
  writer.beginFile(to);
  SaveOutcome outcome;
  for (std::size_t at = 0; at < bytes.size(); at += chunkBytes) {
    const std::span<const std::byte> chunk = bytes.subspan(at, std::min(chunkBytes, bytes.size() - at));
    // A stop request and a refused chunk both end as writerEnded. settleOutputFile then maps that
    // end to stopped, skipped or writeFailed from the run's flags. Empty bytes write nothing and
    // settle as complete.
    if (savingStopRequested(to) || !writer.writeRecoveredChunk(to, chunk, bytes.size())) {
      outcome.end = SaveEnd::writerEnded;
      break;
    }
    outcome.bytesPassed += chunk.size();
  }
  outcome = settleOutputFile(run, file, outcome);
  writer.endFile(to, bytes.size());
  return outcome;
}

namespace {

constexpr std::size_t shownNameLength = 80;

}  // namespace

void showOutputName(const RecoveryOutput& output) {
  const RecoveryRun& run = output.run;
  // The numbered name, when one was made, is shown instead of the requested path.
  const std::u16string_view path = run.madeName.empty() ? output.path : std::u16string_view(run.madeName);
  // The extra unit leaves room for a terminator; the display length is still clamped to 80 below.
  std::array<char16_t, shownNameLength + 1> shown{};
  const std::size_t length = shortenPathForDisplay(path, shownNameLength, shown);
  run.events.showCurrentFile({shown.data(), std::min(length, shownNameLength)});
}

bool savingStopRequested(const ChunkDestination& to) {
  // A Skip is not a stop here: only the run's abort or the matcher's stop ends the file at once.
  return (to.run != nullptr && to.run->abortSaving.load()) || (to.matcher != nullptr && to.matcher->stopRequested());
}

SaveOutcome reportNotSaved(const std::optional<RecoveryOutput>& output, const ScanEntry& entry) {
  if (output) output->run.events.notSaved(entry);
  return {.end = SaveEnd::notSaved};
}

void reportUnreadable(const ChunkDestination& to, const ScanEntry& entry, std::uint64_t fileOffset, std::uint64_t bytes) {
  if (to.run != nullptr) to.run->events.unreadableData(entry, fileOffset, bytes);
}

}  // namespace orvicel
