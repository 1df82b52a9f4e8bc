// What the file savers share with the recovery that drives them: its
// options, the join file, the progress counters and the stop requests
// (RecoveryRun, one per recovery, owned by whoever runs it and handed to
// the savers with each output file); the writer every chunk goes through
// (ChunkWriter); and
// what the saving dialog is told (SavingEvents). The recovery installs its
// writer and events; until it does, the default writer puts chunks into
// the output file, the memory buffer or the content matcher, and nothing
// is shown.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "filesystems/filedata/output_file.h"
#include "filesystems/store/scan_entry.h"
#include "platform/file.h"

namespace orvicel {

struct RecoveryOptions {
  bool joinMode = false;         // every file is appended to one join file
  bool blockDuplicates = false;  // a taken output name skips the file instead of numbering it
};

// The state of one recovery run. Only the recovery worker touches the
// options, the join file and the counters (savers touch them only when they
// write to an output file of the run); the flags are set from the windows.
struct RecoveryRun {
  RecoveryOptions options;
  // In join mode: the file every recovered file is appended to, open once
  // the first file was created.
  platform::File joinFile;
  // The numbered name createRecoveredFile made for the current file, if any.
  std::u16string madeName;
  double bytesWritten = 0;            // of the whole recovery, for the overall bar
  std::uint64_t currentFileDone = 0;  // bytes of the current file written
  std::uint32_t currentFilePercent = 0;
  std::atomic<bool> abortSaving{false};
  std::atomic<bool> skipCurrentFile{false};
};

// An output file of a recovery run: the path it is made at and the run
// whose options, join file, counters and stop requests it follows.
struct RecoveryOutput {
  RecoveryRun& run;
  std::u16string_view path;
};

// Where the chunks of the current file go: the output file (of `run`),
// else the memory buffer, else (search mode) the content matcher.
struct ChunkDestination {
  OutputFile* file = nullptr;
  RecoveryRun* run = nullptr;  // set with file
  MemoryCursor* memory = nullptr;
  bool searchMode = false;
};

// Takes the chunks of each file. The default writes them to the output
// file (counting them for the saving dialog), copies them to the memory
// cursor, or feeds them to the content matcher.
class ChunkWriter {
 public:
  virtual ~ChunkWriter() = default;
  // A file starts: its progress counters (file output) or the matcher's
  // count of bytes fed (search) start from 0.
  virtual void beginFile(const ChunkDestination& to);
  // Passes one chunk of a file of `fileSize` bytes on. False ends the file:
  // a failed write, a full buffer, a skip of the file, or a matcher that
  // has seen enough.
  virtual bool writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk,
                                   std::uint64_t fileSize);
  // The file is read again from its first byte: what was passed on of it is
  // dropped (the output cut back, the cursor and the matcher restarted, the
  // progress taken back). False when the output cannot be cut back.
  virtual bool restartFile(const ChunkDestination& to);
  // The file ends. A file the user skipped still counts whole for the
  // overall progress.
  virtual void endFile(const ChunkDestination& to, std::uint64_t fileSize);
  // A file whose output could not be created counts as written in its run,
  // so that the overall progress still reaches its end.
  virtual void fileNotCreated(RecoveryRun& run, std::uint64_t fileSize);
};

class SavingEvents {
 public:
  virtual ~SavingEvents() = default;
  // A new output file: the name to show (at most 80 characters); the file
  // bar starts at 0.
  virtual void showCurrentFile(std::u16string_view /*shownName*/) {}
  virtual void setFileProgress(std::uint32_t /*percent*/) {}
  // Bytes of the entry the device could not deliver; zeros stand in their place.
  virtual void unreadableData(const ScanEntry& /*entry*/, std::uint64_t /*fileOffset*/, std::uint64_t /*bytes*/) {}
  // An entry whose data nothing here reads (a carved file without the
  // carving saver, an NTFS or exFAT file without their readers).
  virtual void notSaved(const ScanEntry& /*entry*/) {}
};

// Install (null: the default); each returns the one replaced.
ChunkWriter* setChunkWriter(ChunkWriter* writer);
ChunkWriter& chunkWriter();
SavingEvents* setSavingEvents(SavingEvents* events);
SavingEvents& savingEvents();

}  // namespace orvicel
