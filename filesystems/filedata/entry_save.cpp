#include "filesystems/filedata/entry_save.h"

#include <algorithm>
#include <array>

#include "core/path_display.h"
#include "filesystems/filedata/byte_buffer.h"
#include "filesystems/filedata/content_matcher.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/filedata/recovered_file.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

constexpr std::size_t shownNameLength = 80;

void showCurrentFile(std::u16string_view path) {
  std::array<char16_t, shownNameLength + 1> shown{};
  const std::size_t length = shortenPathForDisplay(path, shownNameLength, shown);
  savingEvents().showCurrentFile({shown.data(), std::min(length, shownNameLength)});
}

}  // namespace

SaveOutcome saveEntryData(const MountedVolume& volume, std::optional<RecoveryOutput> output, ScanEntry& entry,
                          std::vector<std::byte>* memory, bool searchMode, std::uint64_t size, const DataPass& pass) {
  const ContentMatcher& matcher = contentMatcher();
  if (searchMode && matcher.active()) size = std::min(size, matcher.perFileByteLimit().value_or(size));

  ChunkWriter& writer = chunkWriter();
  ChunkDestination to{.searchMode = searchMode};
  OutputFile file;
  if (output) {
    RecoveryRun& run = output->run;
    file = createRecoveredFile(volume, *output, entry);
    if (!file.isOpen()) {
      writer.fileNotCreated(run, size);
      return {.end = SaveEnd::notCreated};
    }
    showCurrentFile(run.madeName.empty() ? output->path : std::u16string_view(run.madeName));
    to.file = &file;
    to.run = &run;
  }
  if (entry.kind == entryKindCarved) {
    return carvedFileData().saveRawFile(to, entry, output ? nullptr : memory);
  }

  std::optional<MemoryCursor> cursor;
  if (!output && memory != nullptr) {
    if (!allocateExactly(*memory, size)) return {.end = SaveEnd::outOfMemory};
    cursor.emplace(*memory);
    to.memory = &*cursor;
  }
  writer.beginFile(to);
  SaveOutcome outcome = pass(to, size);
  writer.endFile(to, size);
  if (!file.finish() && outcome.end == SaveEnd::complete) outcome.end = SaveEnd::writerEnded;
  if (outcome.end == SaveEnd::dataEnded && cursor) memory->resize(static_cast<std::size_t>(outcome.bytesPassed));
  return outcome;
}

bool savingStopRequested(const ChunkDestination& to) {
  const ContentMatcher& matcher = contentMatcher();
  return (to.run != nullptr && to.run->abortSaving.load()) || (matcher.active() && matcher.stopRequested());
}

}  // namespace orvicel
