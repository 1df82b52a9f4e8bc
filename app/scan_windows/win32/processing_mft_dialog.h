// Dialog 108, "Processing MFT": the window in front of the MFT pass. It
// starts the pass on a worker (readMftThread), shows its progress per mille,
// the sector being read and an animation, and offers Skip (explore what was
// read so far) and Abort. It closes with IDOK once the worker has ended, in
// every case; the caller opens the explorer when abortAll is clear.
#pragma once

#include <windows.h>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "scan/exploration.h"

namespace orvicel::win32 {

// What the pass reads and fills, and how it ended.
struct MftPassJob {
  const MountedVolume& volume;
  Exploration& exploration;
  MftPassOptions options{};
  MftPassEnd end = MftPassEnd::noMft;  // set by the worker before the window closes
};

// Resets the pass's counters and Skip, then shows the dialog modally until
// the pass has ended. Returns what DialogBoxParam returns: IDOK, or -1 when
// the dialog could not be made (nothing was read then).
INT_PTR showProcessingMftDialog(HINSTANCE instance, HWND owner, MftPassJob& job);

INT_PTR CALLBACK processingMftDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
