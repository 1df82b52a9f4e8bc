// The recovery of checked entries: the worker that counts what is about to
// be saved, then saves every file of the walk (recovery_walk.h) into the
// output folder through the savers of the volume's file system, with the
// progress of each file and of the whole recovery, Skip and Abort, and an
// account of how every file ended.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/filedata/saving_context.h"
#include "recovery/recovery_statistics.h"
#include "recovery/recovery_walk.h"

namespace orvicel {

// How one entry of the walk ended.
struct RecoveredEntry {
  const WalkStep& step;
  // Where it went: the folder made, the file made (its numbered name when
  // the name was taken), or the join file; empty when nothing is written.
  std::u16string_view output;
  // Folders: whether the output folder exists. Files: how the saving ended.
  bool folderMade = false;
  SaveOutcome outcome;
};

// How the files of a recovery ended.
struct RecoveryTotals {
  std::uint32_t saved = 0;       // complete
  std::uint32_t cutShort = 0;    // saved as far as the entry's data goes
  std::uint32_t failed = 0;      // not saved: a write failed, the output or a folder could not be made, no memory
  std::uint32_t notSaved = 0;    // nothing here reads the entry's data
  std::uint32_t skipped = 0;     // by the user, or for a name taken while duplicates are blocked
  std::uint32_t unreached = 0;   // not saved because the recovery was aborted or the device lost
  std::uint64_t unreadableBytes = 0;
  // Folders whose contents were not saved: their paths were longer than
  // any system takes.
  std::uint32_t foldersNotEntered = 0;
  // Of the files a reassembling recovery looked at (FileSaver): put back
  // together, saved as found because their order held, and saved as found
  // because no order could be established.
  std::uint32_t reassembled = 0;
  std::uint32_t asFound = 0;
  std::uint32_t notReassembled = 0;
  friend bool operator==(const RecoveryTotals&, const RecoveryTotals&) = default;
};

// What the preparing and saving dialogs are told, besides the savers'
// events. Calls come from the recovery worker.
class RecoveryEvents : public SavingEvents {
 public:
  // The counting is done; the saving starts (unless aborted).
  virtual void statisticsCounted(const RecoveryStatistics& statistics) = 0;
  // The whole recovery's bar, by bytes.
  virtual void setOverallProgress(std::uint32_t percent) = 0;
  virtual void entryDone(const RecoveredEntry& entry) = 0;
};

// Saves the files of a recovery in place of the file system's own saver:
// Recover (DEFRAGMENTATION) puts files back together through one, Recover
// Miniature writes each file's picture. It is handed the output the file's
// own data would go to, and works through the same run (numbering,
// progress, Skip and Abort). Called on the recovery worker, file after file.
class FileSaver {
 public:
  virtual ~FileSaver() = default;
  // As FileSystem::save with an output (or none: a read test), for the
  // file of that name.
  virtual SaveOutcome save(MountedVolume& volume, const FileSystem& fileSystem, const SavingContext& saving,
                           std::optional<RecoveryOutput> output, ScanEntry& entry, std::u16string_view name) = 0;
};

struct RecoveryOrder {
  MountedVolume& volume;
  // Whose rules count the entries and whose saver reads them (unless
  // handed, the one of the volume's kind).
  const FileSystem& fileSystem = fileSystemOf(volume);
  SavingContext saving;
  FolderContents& folders;
  // The explorer's listing; the checked flag of a row is cleared when it
  // (and, for a folder, everything it holds) was saved.
  std::span<RecoveryItem> items;
  // Made when missing. Empty: every file is read through the savers and
  // counted, and nothing is written (a read test).
  std::u16string outputFolder;
  // The name of the join file ("first - last"), in join mode.
  std::u16string joinName;
  // The display filter of the listing the items come from: the statistics
  // count what it lets through.
  ListingFilter displayFilter = {};
  // Saves every file in place of the file system's saver; null: the file
  // system's.
  FileSaver* saver = nullptr;
};

// One recovery: its run (options, join file, counters, Skip and Abort) and
// the worker routine. Skip and Abort may be requested from any thread;
// they take effect at the next chunk.
class Recovery {
 public:
  Recovery(RecoveryEvents& events, const RecoveryOptions& options) : events_(events), run_(events) { run_.options = options; }

  void skipCurrentFile() { run_.skipCurrentFile = true; }
  void abort() {
    run_.abortSaving = true;
    run_.skipCurrentFile = true;
  }
  bool aborted() const { return run_.abortSaving.load(); }

  // The worker: counts the walk (statisticsCounted), then, unless aborted
  // by then, saves it. Folders are recreated under the output folder
  // (unless the options flatten them); names from the disk are made safe
  // one component at a time, so none climbs out of the output folder; a
  // taken name is numbered. In join mode every file is appended to one
  // file named by the join name (made safe), a file skipped or failed is
  // cut back out of it, and the join file is closed at the end.
  RecoveryTotals runRecoveryThread(const RecoveryOrder& order);

  const RecoveryRun& run() const { return run_; }

 private:
  RecoveryEvents& events_;
  RecoveryRun run_;
};

}  // namespace orvicel
