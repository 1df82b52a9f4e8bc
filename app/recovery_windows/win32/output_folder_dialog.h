// Dialog 105, "Select output path": the folder the recovery writes into.
// A folder on the source (by volume and disk identity) is refused, one that
// cannot be made is refused; the dialog stays open for another choice.
// Every folder tried is remembered for the next time.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/recovery_windows/output_folder_choice.h"
#include "app/recovery_windows/win32/recover_entries.h"

namespace orvicel::win32 {

// The dialog's choices, kept for the program's run.
struct OutputFolderSettings {
  OutputFolderHistory history;
  bool exploreResultsAfter = true;
  bool blockDuplicates = true;
};
OutputFolderSettings& outputFolderSettings();

// Shows the dialog modally. The chosen folder (made, ending in "\"), or
// nothing when the user cancelled.
std::optional<std::u16string> chooseOutputFolder(HWND owner, const RecoveryRequest& request);

INT_PTR CALLBACK outputFolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
