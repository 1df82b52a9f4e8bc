// The explorer's recovery commands (Recover, recover folder, Recover JOIN)
// end here: the output-folder dialog, then the preparing dialog while the
// worker counts what is about to be saved, then the saving dialog with Skip
// and Abort while it saves. The call returns when the recovery has ended.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "disk/drives/output_target.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/saving_context.h"
#include "scan/recovery/recovery_walk.h"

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
  // The focused row: recovered when no row is checked (checked on the
  // user's behalf, and unchecked again when the output folder is not
  // chosen); its name is in the output-folder dialog's title.
  std::optional<std::size_t> focusedRow;
  // Recover (JOIN): every file is appended to one file named after the
  // first and the last checked entry.
  bool joinMode = false;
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
};

// Runs one recovery modally over `owner`. Returns false when no row is
// checked or focused, or the user chose no output folder: nothing changed.
// True once an output folder was chosen, however the recovery then ended
// (saved, aborted, or unable to start): the explorer redraws its rows,
// whose checked flags may have changed, and refreshes its listing.
bool recoverEntries(HWND owner, RecoveryRequest& request);

}  // namespace orvicel::win32
