/*
 * Runs the modal dialog that picks the folder a recovery writes into. chooseOutputFolder shows it
 * with an OutputFolderJob on its own stack and hands that job to init and handle. OK fills the
 * job's chosen folder and ends the dialog with IDOK, so a folder comes back only on that path. OK
 * refuses a folder that judgeOutputTarget turns down or that cannot be created, and the dialog
 * stays open. Browse only proposes a path in the field. The two check boxes and the history live
 * in one settings object that is kept for the program's run.
 */
#include "app/recovery_windows/win32/output_folder_dialog.h"

#include <algorithm>
#include <array>
#include <span>

#include "app/common/win32/folders.h"
#include "app/common/win32/shell.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/language/ui_string_table.h"
#include "app/recovery_windows/win32/recovery_dialog_look.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// What one showing of the dialog works on. The request is held by reference, so it must outlive
// the dialog. The chosen folder stays empty unless OK accepts one.
struct OutputFolderJob {
  const RecoveryRequest& request;
  std::u16string chosen;
};

using JobSlot = BorrowedDialogState<OutputFolderJob>;

// The buffer is one longer than the reported length, to leave room for the terminating null. It is
// then cut to the count GetWindowTextW copied: a length of 5 makes a buffer of 6 and a result of
// 5. A return of 0 gives an empty string.
std::u16string windowText(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, asWide(text.data()), static_cast<int>(text.size()))));
  return text;
}

// The list is cleared first, so refilling it after a refusal does not stack the entries a second
// time.
void fillHistory(HWND combo) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& folder : outputFolderSettings().history.newestFirst()) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asWide(folder.c_str())));
  }
}

void setCheck(HWND dialog, int id, bool checked) { CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED); }
bool isChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void onOutputFolderInit(HWND dialog, const OutputFolderJob& job) {
  setThemeButtonIcons(dialog, IDOK, L"OK", L"OK");
  setThemeButtonIcons(dialog, IDCANCEL, L"CLOSE", L"CLOSE0");
  setThemeButtonIcons(dialog, IDC_OUTPUT_PATH_BROWSE, L"BROWSE", L"BROWSE");
  const OutputFolderSettings& settings = outputFolderSettings();
  setCheck(dialog, IDC_OUTPUT_PATH_EXPLORE_AFTER, settings.exploreResultsAfter);
  setCheck(dialog, IDC_OUTPUT_PATH_BLOCK_DUPLICATES, settings.blockDuplicates);
  finishRecoveryDialog(dialog, u"WINDOW_SELECT_PATH");
  HWND combo = GetDlgItem(dialog, IDC_OUTPUT_PATH_FOLDER);
  SendMessageW(combo, CB_LIMITTEXT, maxOutputFolderLength, 0);
  fillHistory(combo);
  // Selects the newest remembered folder. With an empty history nothing is selected.
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  const std::span<const RecoveryItem> items = job.request.items;
  // An out-of-range namedRow gives an empty name instead of reading past the span.
  const std::u16string_view named =
      job.request.namedRow < items.size() ? std::u16string_view(items[job.request.namedRow].name) : std::u16string_view();
  const std::u16string recovered = recoveredEntriesText(named, job.request.recoveredCount, uiStrings.szFilesWord.data());
  // The template's own caption is read here, before SetWindowTextW replaces it.
  const std::u16string title = outputDialogTitle(uiStrings.szRecover.data(), recovered, windowText(dialog));
  SetWindowTextW(dialog, asWide(title.c_str()));
}

void tell(HWND dialog, std::u16string_view text, std::u16string_view caption, UINT icon) {
  MessageBoxW(dialog, asWide(std::u16string(text).c_str()), asWide(std::u16string(caption).c_str()), MB_OK | icon);
}

// The folder is judged before anything is made, so that not even an empty
// folder lands on the source.
void onOk(HWND dialog, OutputFolderJob& job) {
  HWND combo = GetDlgItem(dialog, IDC_OUTPUT_PATH_FOLDER);
  const std::u16string folder = outputFolderFromTyped(windowText(combo));
  // A typed text that yields no folder does nothing: there is no message and the dialog stays
  // open.
  if (folder.empty()) return;
  SystemStorageQueries system;
  // A request without its own storage queries uses the system's, which live only for this call.
  StorageQueries& storage = job.request.storage != nullptr ? *job.request.storage : system;
  OutputFolderSettings& settings = outputFolderSettings();
  // The folder is remembered before it is judged, so even a refused folder joins the history.
  settings.history.remember(folder);
  if (const auto refusal = refusalOf(judgeOutputTarget(job.request.source, folder, storage))) {
    tell(dialog, refusal->text, refusal->caption, MB_ICONWARNING);
  } else if (const std::u16string made = outputFolderFromTyped(storage.absolutePath(folder).value_or(folder));
             !createFolderPath(made)) {
    // The accepted folder is made absolute through the storage queries, or kept as typed when no
    // absolute path comes back, and normalised again. Failing to create it is shown as an error,
    // not a warning.
    tell(dialog, uiStrings.szCantCreateOpenDirectory.data(), uiStrings.szPathError.data(), MB_ICONERROR);
  } else {
    // The check boxes are stored only on success. A refusal or Cancel leaves the previous
    // settings.
    settings.exploreResultsAfter = isChecked(dialog, IDC_OUTPUT_PATH_EXPLORE_AFTER);
    settings.blockDuplicates = isChecked(dialog, IDC_OUTPUT_PATH_BLOCK_DUPLICATES);
    // Made absolute as judged: the worker's current folder is no part of it.
    job.chosen = made;
    EndDialog(dialog, IDOK);
    return;
  }
  // Refused: the list offers the folder again, the field keeps it.
  fillHistory(combo);
  SetWindowTextW(combo, asWide(folder.c_str()));
}

void onBrowse(HWND dialog, const OutputFolderJob& job) {
  // One slot beyond the combo's text limit, for the terminating null.
  std::array<char16_t, maxOutputFolderLength + 1> chosen{};
  const std::u16string caption = windowText(dialog);
  // On a zero return the field is left unchanged.
  if (browseForFolder(dialog, caption, chosen, {}) == 0) return;
  const auto checkedRows = static_cast<std::size_t>(
      std::count_if(job.request.items.begin(), job.request.items.end(), [](const RecoveryItem& item) { return item.checked; }));
  // The proposed subfolder depends on how many rows are checked and on folderRecovery.
  const bool withSubfolder = proposesRecoverySubfolder(checkedRows, job.request.folderRecovery);
  const ProposedFolder proposed = proposeBrowsedFolder(chosen.data(), job.request.currentFolder, withSubfolder);
  HWND combo = GetDlgItem(dialog, IDC_OUTPUT_PATH_FOLDER);
  SetWindowTextW(combo, asWide(proposed.folder.c_str()));
  SetFocus(combo);
  // Selects from appendedFrom to the end, so only the appended part is highlighted and typing
  // replaces just that part.
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(proposed.appendedFrom, proposed.folder.size()));
}

// The job is the caller's: nothing is let go with the window.
struct OutputFolderDialog {
  using Slot = JobSlot;

  // The job is kept with the window through JobSlot::keep, and initialisation works on the
  // reference keep returns.
  static void init(HWND dialog, OutputFolderJob& job) { onOutputFolderInit(dialog, JobSlot::keep(dialog, job)); }

  static std::optional<INT_PTR> handle(HWND dialog, OutputFolderJob& job, UINT message, WPARAM wParam, LPARAM) {
    // Any message other than a command returns nullopt to dialogProcedure.
    if (message != WM_COMMAND) return std::nullopt;
    switch (LOWORD(wParam)) {
      case IDOK:
        onOk(dialog, job);
        // Returns TRUE even when onOk refused the folder: the command was handled and the dialog
        // stays open.
        return TRUE;
      case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      case IDC_OUTPUT_PATH_BROWSE:
        onBrowse(dialog, job);
        return TRUE;
      default:
        return std::nullopt;
    }
  }
};

}  // namespace

// A function-local static. It is created on the first call and shared by every showing of the
// dialog.
OutputFolderSettings& outputFolderSettings() {
  static OutputFolderSettings settings;
  return settings;
}

std::optional<std::u16string> chooseOutputFolder(HWND owner, const RecoveryRequest& request) {
  OutputFolderJob job{request, {}};
  // A dialog that could not be created (-1) counts as cancelled too.
  if (showRecoveryDialog(owner, IDD_OUTPUT_PATH, outputFolderDialogProc, &job) != IDOK) return std::nullopt;
  return job.chosen;
}

INT_PTR CALLBACK outputFolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<OutputFolderDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
