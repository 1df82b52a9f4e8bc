// What the file savers share with the recovery that drives them: its
// options, the join file, the progress counters, the stop requests and the
// events of its saving dialog (RecoveryRun, one per recovery, owned by
// whoever runs it and handed to the savers with each output file); and the
// writer every chunk goes through (ChunkWriter, handed to the savers in
// their SavingContext).
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "filesystems/filedata/next_numbers.h"
#include "filesystems/filedata/output_file.h"
#include "filesystems/store/scan_entry.h"
#include "platform/file.h"

namespace orvicel {

class ContentMatcher;

struct RecoveryOptions {
  bool joinMode = false;         // every file is appended to one join file
  bool blockDuplicates = false;  // a taken output name skips the file instead of numbering it
  bool keepFolderStructure = true;  // the folders of the walk are made under the output folder, else every file goes into it
};

// What the user answers when the output cannot be written.
enum class WriteFailureAnswer : std::uint8_t {
  skipFile,       // the current file is given up (its partial output removed); the recovery goes on
  abortRecovery,  // no further file is saved
};

// Why an encrypted NTFS file was not re-created.
enum class EncryptedSaveProblem : std::uint8_t {
  outputNotNtfs,  // the output folder is not on an NTFS volume
  joinFile,       // a join file cannot hold an encrypted file
  noImport,       // this system cannot re-create encrypted files
  unreadable,     // its record, key records or clusters could not be read
  importFailed,   // the system refused the import
};

// What the recovery's saving dialog is told. Calls come from the recovery
// worker; an implementation that shows them posts them to its window.
class SavingEvents {
 public:
  virtual ~SavingEvents() = default;
  // A new output file: the name to show (at most 80 characters); the file
  // bar starts at 0.
  virtual void showCurrentFile(std::u16string_view shownName) = 0;
  virtual void setFileProgress(std::uint32_t percent) = 0;
  // Bytes of the entry the device could not deliver; zeros stand in their place.
  virtual void unreadableData(const ScanEntry& entry, std::uint64_t fileOffset, std::uint64_t bytes) = 0;
  // An entry whose data nothing here reads (an encrypted NTFS file, a file
  // system without a data reader, data that cannot be found again).
  virtual void notSaved(const ScanEntry& entry) = 0;
  // An encrypted NTFS file was not re-created at `path`: the user is told
  // which and why, file by file, since each is counted as not saved.
  virtual void encryptedNotSaved(std::u16string_view path, EncryptedSaveProblem problem) = 0;
  // A write to the output failed; `diskFull` when the medium has no room
  // left. The answer decides whether the recovery goes on.
  virtual WriteFailureAnswer outputWriteFailed(bool diskFull) = 0;
};

// The state of one recovery run. Only the recovery worker touches the
// options, the join file and the counters (savers touch them only when they
// write to an output file of the run); the flags are set from the windows.
struct RecoveryRun {
  explicit RecoveryRun(SavingEvents& savingEvents) : events(savingEvents) {}
  RecoveryRun(const RecoveryRun&) = delete;
  RecoveryRun& operator=(const RecoveryRun&) = delete;

  SavingEvents& events;
  RecoveryOptions options;
  // In join mode: the file every recovered file is appended to, open once
  // the first file was created.
  platform::File joinFile;
  // The numbered name createRecoveredFile made for the current file, if any.
  std::u16string madeName;
  // Where the numbering of each taken output name goes on.
  NextNumbers nextNumbers;
  double bytesWritten = 0;            // of the whole recovery, for the overall bar
  std::uint64_t currentFileDone = 0;  // bytes of the current file written
  std::uint32_t currentFilePercent = 0;
  // The current file's output could not be written whole; set by the
  // writer, cleared when the next file begins.
  bool currentFileWriteFailed = false;
  std::atomic<bool> abortSaving{false};
  std::atomic<bool> skipCurrentFile{false};
};

// An output file of a recovery run: the path it is made at and the run
// whose options, join file, counters, stop requests and events it follows.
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
  ContentMatcher* matcher = nullptr;
};

// Takes the chunks of each file, in the file's order.
class ChunkWriter {
 public:
  virtual ~ChunkWriter() = default;
  // A file starts: its progress counters (file output) or the matcher's
  // count of bytes fed (search) start from 0.
  virtual void beginFile(const ChunkDestination& to) = 0;
  // Passes one chunk of a file of `fileSize` bytes on. False ends the file:
  // a failed write, a full buffer, a skip of the file, or a matcher that
  // has seen enough.
  virtual bool writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk, std::uint64_t fileSize) = 0;
  // As writeRecoveredChunk for `bytes` zeros: a hole in the file's data.
  virtual bool writeZeroChunk(const ChunkDestination& to, std::uint64_t bytes, std::uint64_t fileSize) = 0;
  // The file is read again from its first byte: what was passed on of it is
  // dropped (the output cut back, the cursor and the matcher restarted, the
  // progress taken back). False when the output cannot be cut back.
  virtual bool restartFile(const ChunkDestination& to) = 0;
  // The file ends. A file the user skipped still counts whole for the
  // overall progress.
  virtual void endFile(const ChunkDestination& to, std::uint64_t fileSize) = 0;
  // A file whose output could not be created counts as written in its run,
  // so that the overall progress still reaches its end.
  virtual void fileNotCreated(RecoveryRun& run, std::uint64_t fileSize) = 0;
};

}  // namespace orvicel
