// The explorer's recovery commands (Recover, recover folder, Recover JOIN,
// Recover (DEFRAGMENTATION)) end here: the output-folder dialog, then the preparing dialog while the
// worker counts what is about to be saved, then the saving dialog with Skip
// and Abort while it saves. The call returns when the recovery has ended.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disk/drives/output_target.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/listing/folder_enumeration.h"
#include "recovery/recovery.h"
#include "recovery/recovery_walk.h"

namespace orvicel::win32 {

struct RecoveryRequest {
  // The volume the entries lie on and what its savers work with
  // (ProgramWiring::saving()).
  MountedVolume& volume;
  SavingContext saving;
  // What a checked folder holds, from the explorer's listings.
  FolderContents& folders;
  // The explorer's current listing. Its checked rows are recovered; the
  // checked flag of a row is cleared once it (and all it holds) was saved.
  std::span<RecoveryItem> items;
  // The display filter the statistics count by.
  ListingFilter displayFilter = {};
  // The row whose name is in the output-folder dialog's title when one is
  // recovered; with more, the title counts them.
  std::size_t namedRow = 0;
  std::size_t recoveredCount = 1;
  // With no row checked, the focused row the explorer's plan takes: it is
  // checked on the user's behalf, and unchecked again when the output
  // folder is not chosen.
  std::optional<std::size_t> checkOnUsersBehalf;
  // Recover (JOIN): every file is appended to one file of this name (the
  // first and the last checked entry's); empty for the other commands.
  std::u16string joinName;
  // Recover folder: the output folder proposed by Browse gets a subfolder
  // named after the current folder even when one row is recovered.
  bool folderRecovery = false;
  // The explorer's current folder ("C:\Photos\2019", "C:\"): names that
  // subfolder ("2019 (RECOVERY)", "C (RECOVERY)").
  std::u16string_view currentFolder;
  // What the output folder may not lie on (driveLetterSource,
  // physicalDiskSource; nothing for an image file).
  ProtectedSource source;
  // Where folders lie; null: the system's own answers.
  StorageQueries* storage = nullptr;
  // Saves every file in place of the file system's saver: Recover
  // (DEFRAGMENTATION), whose end tells how many files it put back
  // together, and Recover Miniature; null for the other commands.
  FileSaver* saver = nullptr;
};

// Runs one recovery modally over `owner`. Returns false when the user chose
// no output folder: nothing changed.
// True once an output folder was chosen, however the recovery then ended
// (saved, aborted, or unable to start): the explorer redraws its rows,
// whose checked flags may have changed, and refreshes its listing.
bool recoverEntries(HWND owner, RecoveryRequest& request);

}  // namespace orvicel::win32
