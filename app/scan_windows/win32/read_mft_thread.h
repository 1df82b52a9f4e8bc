// The worker behind dialog 108 and the private messages it posts to it. It
// never calls the dialog synchronously: progress and the sector line wait in
// mailboxes and a message says "look"; the end is one message, after which
// the dialog joins the worker and closes.
#pragma once

#include <windows.h>

#include <atomic>

#include "app/scan_windows/latest_value_mailbox.h"
#include "app/scan_windows/win32/processing_mft_dialog.h"

namespace orvicel::win32 {

inline constexpr UINT msgMftPassProgress = 0x530;  // MftPassMail::perMille waits
inline constexpr UINT msgMftPassSector = 0x531;    // MftPassMail::sector waits
inline constexpr UINT msgMftPassEnded = 0x532;     // job.end is set; the worker is ending

struct MftPassMail {
  LatestValueMailbox perMille;
  LatestValueMailbox sector;
  std::atomic<bool> passEnded{false};  // set as the worker's last step
};

// Thread routine: reads the MFT of the job into its lists, sets job.end and
// mail.passEnded and posts msgMftPassEnded to the dialog.
void readMftThread(HWND dialog, MftPassJob& job, MftPassMail& mail);

}  // namespace orvicel::win32
