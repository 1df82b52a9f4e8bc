/*
 * Drives one recovery from the request to its end. It chooses the output folder, builds a
 * RecoveryWorker from the request and that folder, runs the preparing and saving dialogs, then
 * reports. A cancelled folder choice unchecks any row that was checked on the user's behalf and
 * returns false. Afterwards, when a saver is set, a summary is shown, and the folder is opened in
 * the shell unless the recovery was aborted.
 */
#include "app/recovery_windows/win32/recover_entries.h"

#include <shellapi.h>

#include "app/common/win32/wide_chars.h"
#include "app/recovery_windows/recovery_texts.h"
#include "app/recovery_windows/win32/output_folder_dialog.h"
#include "app/recovery_windows/win32/preparing_dialog.h"
#include "app/recovery_windows/win32/recovery_worker.h"
#include "app/recovery_windows/win32/saving_dialog.h"

namespace orvicel::win32 {
namespace {

// Copies the request's references and settings into the worker's order. Only the folder is moved
// in.
RecoveryOrder orderOf(RecoveryRequest& request, std::u16string outputFolder) {
  return {.volume = request.volume,
          .saving = request.saving,
          .folders = request.folders,
          .items = request.items,
          .outputFolder = std::move(outputFolder),
          .joinName = request.joinName,
          .displayFilter = request.displayFilter,
          .saver = request.saver};
}

// The preparing dialog, then the saving dialog unless the recovery was
// aborted in front of the first; the worker is joined whichever way it
// ended.
void runDialogs(HWND owner, RecoveryWorker& worker) {
  // The worker was never started here, so abort is enough and there is nothing to join.
  if (showPreparingDialog(owner, worker) == -1) {
    worker.abort();
    return;
  }
  // An abort during preparing skips the saving dialog. abort releases a worker that is still
  // waiting for that dialog, and join then waits for the worker to finish.
  if (worker.recovery.aborted() || showSavingDialog(owner, worker) == -1) worker.abort();
  worker.join();
}

}  // namespace

bool recoverEntries(HWND owner, RecoveryRequest& request) {
  const std::optional<std::size_t> onUsersBehalf = request.checkOnUsersBehalf;
  // An index past the items is ignored rather than checked.
  const bool checksOne = onUsersBehalf && *onUsersBehalf < request.items.size();
  if (checksOne) request.items[*onUsersBehalf].checked = true;
  const std::optional<std::u16string> folder = chooseOutputFolder(owner, request);
  if (!folder) {
    if (checksOne) request.items[*onUsersBehalf].checked = false;
    return false;
  }
  const OutputFolderSettings& settings = outputFolderSettings();
  const RecoveryOptions options{.joinMode = !request.joinName.empty(), .blockDuplicates = settings.blockDuplicates};
  RecoveryWorker worker(options, orderOf(request, *folder));
  runDialogs(owner, worker);
  const RecoveryTotals& totals = worker.totals();
  // The summary appears when any count is non-zero. For example, 0 reassembled, 2 as found and 0
  // not reassembled shows it with the information icon; any not-reassembled file makes it a
  // warning.
  const bool anyLookedAt = totals.reassembled + totals.asFound + totals.notReassembled != 0;
  if (request.saver != nullptr && anyLookedAt) {
    MessageBoxW(owner, asWide(reassemblySummaryText(totals).c_str()), L"Orvicel",
                MB_OK | (totals.notReassembled != 0 ? MB_ICONWARNING : MB_ICONINFORMATION));
  }
  if (!worker.recovery.aborted() && settings.exploreResultsAfter) {
    ShellExecuteW(owner, L"explore", asWide(folder->c_str()), nullptr, nullptr, SW_SHOWNORMAL);
  }
  return true;
}

}  // namespace orvicel::win32
