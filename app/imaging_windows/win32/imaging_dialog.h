// SAVINGIMAGEDLG, the window in front of an imaging job: the progress, the
// read errors and the data skipped, Pause and Abort, the skip settings
// (with a click when skipping is switched), and the event log, which can be
// saved as text. The job runs on its own thread from the dialog's start;
// the dialog ends when the job has ended (finished, stopped, or failed).
// The job reaches the window only through posted messages.
#pragma once

#include <windows.h>

#include <string>

#include "imaging/imaging_job.h"

namespace orvicel::win32 {

// Everything the dialog shows the job with. `job` is complete but for its
// control, counters, log and events, which the dialog gives it.
struct ImagingDialogJob {
  ImagingJob job;
  std::u16string sourceLine;  // what is imaged
  std::u16string imageName;   // the file's name, for the caption
  std::u16string logName;     // the volume's name, for the saved log's proposed name
  ImagingResult result;       // out: how the job ended
};

INT_PTR runImagingDialog(HINSTANCE instance, HWND owner, ImagingDialogJob& dialogJob);

INT_PTR CALLBACK imagingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
