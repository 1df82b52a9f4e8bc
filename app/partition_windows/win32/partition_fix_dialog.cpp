/*
 * Runs the partition repair dialog: a list of the volumes found on one disk beside a text plan of
 * the writes a repair would make. runPartitionFixDialog passes a request and an empty choice by
 * address, and the state keeps references to both, so they must outlive the modal loop. planText
 * opens the disk for reading, builds the FixDetails once and reuses them until a write, so edits
 * made in the details dialog survive each redraw. Restore opens the disk for writing, plans again,
 * prepares the automatic backup, asks, and carries out the repair; afterwards the details and
 * backup are reset and the plan is read afresh. Open ends the dialog with the picked volume
 * rebound to the disk.
 */
#include "app/partition_windows/win32/partition_fix_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>

#include "app/common/win32/system_error_text.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/drive_windows/win32/drive_settings_dialog.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/file_dialog_filter.h"
#include "app/layout/win32/file_dialogs.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/partition_windows/automatic_backup.h"
#include "app/partition_windows/found_partition_rows.h"
#include "app/partition_windows/partition_fix_details.h"
#include "app/partition_windows/partition_fix_texts.h"
#include "app/partition_windows/repaired_disk.h"
#include "app/partition_windows/win32/fix_details_dialog.h"
#include "app/partition_windows/win32/found_partition_list.h"
#include "disk/drives/output_target.h"
#include "platform/folders.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// Both members are references to the caller's frame in runPartitionFixDialog.
struct PartitionFixSetup {
  const PartitionFixRequest& request;
  std::optional<FoundPartitionsChoice>& chosen;
};

struct PartitionFixState {
  explicit PartitionFixState(const PartitionFixSetup& setup)
      : request(setup.request),
        chosen(setup.chosen),
        choice(setup.request.found),
        backup(prepareAutomaticBackup(setup.request.backupFolder, setup.request.diskName, u"repair")) {}
  const PartitionFixRequest& request;
  std::optional<FoundPartitionsChoice>& chosen;
  FoundPartitionChoice choice;
  FixDetails details;
  // False means the next planText rebuilds `details` from the disk, discarding any earlier choice.
  bool detailsRead = false;
  // Made ready as the window opens, so that its path is shown before the
  // user is asked; taken again after each write.
  AutomaticBackupPlace backup;

  FoundListContent content() const {
    // No statuses are given, so each row is judged by its own damage alone; the repair kind shows
    // free space and one row colour.
    return {.records = request.found, .statuses = {}, .groupHeader = request.groupHeader, .kind = FoundListKind::repair};
  }
};

using PartitionFixSlot = OwnedDialogState<PartitionFixState>;

HWND fixListOf(HWND dialog) { return GetDlgItem(dialog, IDC_PARTITION_FIX_LIST); }

void showFixMessage(HWND dialog, const std::u16string& text, UINT icon) {
  MessageBoxW(dialog, asWide(text.c_str()), L"Orvicel", MB_OK | icon);
}

std::u16string diskText(const PartitionFixState& state) { return state.request.diskName; }

// The backup's file, or why there is none.
std::u16string backupLine(const PartitionFixState& state) {
  // A ready backup shows its path; otherwise the line explains why there is none.
  if (state.backup.ready()) return state.backup.path;
  std::array<char16_t, 512> reason{};
  // A system message for the folder error goes into the buffer only when one was recorded.
  if (state.backup.folderError != 0) systemErrorText(state.backup.folderError, reason, false);
  return automaticBackupProblem(state.backup, reason.data());
}

// A found volume as a row of its disk: what imaging it reads.
VolumeRecord volumeOnDisk(const PartitionFixState& state, std::size_t index) {
  // The found record is copied and rebound to the request's disk and image, with wholeDisk
  // cleared. A blank label becomes the list's own label for that index.
  VolumeRecord row = state.request.found[index];
  row.diskIndex = state.request.disk.diskIndex;
  row.imagePath = state.request.disk.imagePath;
  row.wholeDisk.set(0);
  if (row.displayLabel.get().empty()) row.displayLabel.set(foundPartitionLabel(row, index));
  return row;
}

// The plan as the disk reads now: a line per write, or why there is none.
std::u16string planText(PartitionFixState& state) {
  RepairedDisk disk(state.request.disk, state.request.diskName, RepairedDisk::Access::reading);
  // When the disk cannot be read, only a notice is shown and the details are left as they were.
  if (!disk.opened()) return uiStrings.szDeviceNotInitialized.data();
  // The details are read from the disk only once, so the user's choices from the details dialog
  // are kept across redraws.
  if (!state.detailsRead) {
    state.details = FixDetails(disk.disk(), state.request.found);
    state.detailsRead = true;
  }
  std::u16string text;
  // The plan comes from the chosen details; either its lines or the refusal text are shown.
  const PlanResult plan = planRepair(disk.disk(), state.details.chosen());
  if (const auto* made = std::get_if<RepairPlan>(&plan)) {
    for (const std::u16string& line : planLines(*made)) text += line + u"\r\n";
  } else {
    text = planRefusalText(std::get<PlanFailure>(plan)) + u"\r\n";
  }
  // Boot records with no usable copy are listed after the plan, even when the plan was refused.
  for (const std::u16string& volume : state.details.bootsWithoutCopy())
    text += std::u16string(uiStrings.szNoUsableCopy.data()) + u" " + volume + u"\r\n";
  return text;
}

void showPlan(HWND dialog, PartitionFixState& state) {
  const std::u16string plan = planText(state);
  SetDlgItemTextW(dialog, IDC_PARTITION_FIX_PLAN, asWide(plan.c_str()));
  const std::u16string backup = std::u16string(uiStrings.szAutoBackupIn.data()) + u" " + backupLine(state);
  SetDlgItemTextW(dialog, IDC_PARTITION_FIX_BACKUP_PATH, asWide(backup.c_str()));
  // Restore is enabled only while at least one row in the details is checked.
  EnableWindow(GetDlgItem(dialog, IDC_PARTITION_FIX_RESTORE), state.details.anythingChecked());
}

void showFixButtons(HWND dialog, const PartitionFixState& state) {
  const FoundPartitionButtons buttons = state.choice.buttons();
  EnableWindow(GetDlgItem(dialog, IDOK), buttons.open);
  EnableWindow(GetDlgItem(dialog, IDC_PARTITION_FIX_SETTINGS), buttons.settings);
}

void onPartitionFixInit(HWND dialog, const PartitionFixSetup& setup) {
  PartitionFixState* state = PartitionFixSlot::make(dialog, setup);
  // Without its state no button would answer, not even Cancel.
  if (state == nullptr) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  localizeWindow(dialog, u"WINDOW_PARTITIONFIX");
  applyUiFontToChildren(dialog);
  showFoundPartitions(fixListOf(dialog), state->content());
  showPlan(dialog, *state);
  showFixButtons(dialog, *state);
  centerWindow(dialog);
}

// Open explores the picked volume at once: the window ends with it.
void onFixOpen(HWND dialog, PartitionFixState& state) {
  const VolumeRecord* picked = state.choice.picked();
  DriveSettings* settings = state.choice.pickedSettings();
  if (picked == nullptr || settings == nullptr) return;
  const std::size_t index = *state.choice.pickedIndex();
  // The chosen volume is the copy rebound to the disk, not the found record as stored in the
  // request.
  state.chosen = FoundPartitionsChoice{.record = volumeOnDisk(state, index), .settings = *settings};
  EndDialog(dialog, IDOK);
}

void onFixSettings(HWND dialog, PartitionFixState& state) {
  if (!state.choice.buttons().settings) return;
  showDriveSettingsDialog(dialog, *state.choice.pickedSettings(), state.choice.picked()->foundLabel.get());
}

void onDetails(HWND dialog, PartitionFixState& state) {
  // The details dialog needs the module handle, taken here from the dialog window itself.
  if (editFixDetails(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), dialog, diskText(state),
                     state.details)) {
    showPlan(dialog, state);
  }
}

// The sectors the plan would change, as the disk holds them now, in a file
// of the user's choice.
void onMakeBackup(HWND dialog, PartitionFixState& state) {
  // The proposed file name is built without a folder and ends in .ovb; the file dialog supplies
  // the folder.
  const std::u16string proposed = automaticBackupBase(u"", state.request.diskName, u"backup") + u".ovb";
  const std::optional<std::u16string> path =
      state.request.chooseBackupFile ? state.request.chooseBackupFile(dialog, proposed) : std::nullopt;
  if (!path) return;
  // An existing file is refused rather than overwritten.
  if (platform::pathExists(*path)) {
    showFixMessage(dialog, uiStrings.szBackupFileExists.data(), MB_ICONERROR);
    return;
  }
  RepairedDisk disk(state.request.disk, state.request.diskName, RepairedDisk::Access::reading);
  SystemStorageQueries queries;
  FileBackupStore store(*path, disk.place(), queries);
  // The store refuses a file placed on the disk being repaired.
  if (store.onChangedDisk()) {
    showFixMessage(dialog, uiStrings.szBackupOnRepairedDisk.data(), MB_ICONERROR);
    return;
  }
  std::optional<PartitionBackup> backup;
  // If the disk cannot be opened, `backup` stays empty and the "not created" message follows.
  if (disk.opened()) {
    const PlanResult plan = planRepair(disk.disk(), state.details.chosen());
    const auto* made = std::get_if<RepairPlan>(&plan);
    // A refused plan still yields a backup, taken for an empty RepairPlan.
    backup = backupBeforeRepair(disk.disk(), made != nullptr ? *made : RepairPlan{});
  }
  // The backup counts as saved only when it was built and the store wrote its encoding.
  const bool saved = backup && store.save(encodePartitionBackup(*backup));
  showFixMessage(dialog, saved ? uiStrings.szBackupCreated.data() : uiStrings.szBackupNotCreated.data(),
       saved ? MB_ICONINFORMATION : MB_ICONERROR);
}

// Whether the details should open after the plan was refused: the user
// can change what makes it fail there.
bool refusalMendedInDetails(PlanRefusal refusal) {
  // Only these two refusals depend on choices the details dialog offers; any other refusal is
  // simply reported.
  return refusal == PlanRefusal::notEnoughSlots || refusal == PlanRefusal::twoExtended;
}

// Writes the plan, with the disk held for writing alone until it is done.
// Returns the refusal the details can mend, if that was what stopped it.
std::optional<PlanRefusal> writeRepair(HWND dialog, PartitionFixState& state) {
  // The disk stays open for writing for the whole function, covering plan, question and write.
  RepairedDisk disk(state.request.disk, state.request.diskName, RepairedDisk::Access::writing);
  if (!disk.opened()) {
    showFixMessage(dialog, uiStrings.szDiskNotWritable.data(), MB_ICONERROR);
    return std::nullopt;
  }
  const PlanResult result = planRepair(disk.disk(), state.details.chosen());
  if (const auto* failure = std::get_if<PlanFailure>(&result)) {
    // Nothing to do is an information message; every other refusal is an error prefixed with "not
    // written".
    const bool nothing = failure->refusal == PlanRefusal::nothingToDo;
    showFixMessage(dialog,
         nothing ? planRefusalText(*failure)
                 : std::u16string(uiStrings.szRepairNotWritten.data()) + u"\r\n\r\n" + planRefusalText(*failure),
         nothing ? MB_ICONINFORMATION : MB_ICONERROR);
    // The refusal goes back to onRestore, which decides whether to open the details.
    return failure->refusal;
  }
  const RepairPlan& plan = std::get<RepairPlan>(result);
  // Without a place for the backup nothing is asked, and nothing written.
  state.backup = prepareAutomaticBackup(state.request.backupFolder, state.request.diskName, u"repair");
  if (!state.backup.ready()) {
    showFixMessage(dialog, std::u16string(uiStrings.szRepairNotWritten.data()) + u"\r\n\r\n" + backupLine(state), MB_ICONERROR);
    return std::nullopt;
  }
  const std::u16string backupPath = state.backup.path;
  SystemStorageQueries queries;
  ExplainedBackupStore store(state.backup, disk.place(), queries);
  const std::u16string question = repairQuestion(disk.disk().identity(), plan, backupPath);
  // No is the default button; any answer but Yes returns without writing.
  if (MessageBoxW(dialog, asWide(question.c_str()), L"Orvicel", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return std::nullopt;
  const DiskWriteOutcome outcome = carryOutRepair(disk.disk(), plan, store);
  if (outcome.result == DiskWriteResult::done) {
    showFixMessage(dialog, std::u16string(uiStrings.szPartitionFixDone.data()) + u"\r\n" + backupPath, MB_ICONINFORMATION);
  } else {
    std::u16string why = diskWriteFailureText(outcome);
    // When only the backup failed, the store's own reason is added after the general failure text.
    if (outcome.result == DiskWriteResult::backupNotSaved && !store.why().empty()) why += u"\r\n" + store.why();
    showFixMessage(dialog, std::u16string(uiStrings.szRepairFailed.data()) + u"\r\n\r\n" + why, MB_ICONERROR);
  }
  // After the question, a write or a failed write, no refusal is returned, so onRestore refreshes
  // the plan from the disk.
  return std::nullopt;
}

void onRestore(HWND dialog, PartitionFixState& state) {
  // With nothing checked there is nothing to write, and the disk is not opened.
  if (!state.details.anythingChecked()) {
    showFixMessage(dialog, uiStrings.szNothingToRestore.data(), MB_ICONINFORMATION);
    return;
  }
  const std::optional<PlanRefusal> refused = writeRepair(dialog, state);
  // The disk is closed again: the details and the plan read it afresh.
  if (refused && refusalMendedInDetails(*refused)) {
    onDetails(dialog, state);
    return;
  }
  // Cleared so that planText reads the details from the disk as it is after the write.
  state.detailsRead = false;
  // A fresh backup place is prepared before the plan text shows its path.
  state.backup = prepareAutomaticBackup(state.request.backupFolder, state.request.diskName, u"repair");
  showPlan(dialog, state);
}

void onFixSelection(HWND dialog, PartitionFixState& state) {
  // Records beyond the request's found list are treated as no selection.
  state.choice.pick(selectedFoundRecord(fixListOf(dialog), state.request.found.size()));
  showFixButtons(dialog, state);
}

void showFixRowMenu(HWND dialog, const PartitionFixState& state, LPARAM at) {
  if (state.choice.picked() == nullptr) return;
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  AppendMenuW(menu, MF_STRING, IDM_PARTITION_FIX_OPEN, asWide(uiStrings.szOpenDisk.data()));
  AppendMenuW(menu, state.choice.buttons().settings ? MF_STRING : MF_STRING | MF_GRAYED, IDC_PARTITION_FIX_SETTINGS,
              asWide(uiStrings.szDiskAdvanced.data()));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // Create image stays greyed when the request gave no callback for it.
  AppendMenuW(menu, state.request.createImage ? MF_STRING : MF_STRING | MF_GRAYED, IDM_PARTITION_FIX_CREATE_IMAGE,
              asWide(uiStrings.szCreateImage.data()));
  SetMenuDefaultItem(menu, IDM_PARTITION_FIX_OPEN, FALSE);
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (point.x == -1 && point.y == -1) GetCursorPos(&point);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, dialog, nullptr);
  DestroyMenu(menu);
}

void onPartitionFixCommand(HWND dialog, PartitionFixState& state, int id) {
  switch (id) {
    case IDC_PARTITION_FIX_MAKE_BACKUP:
      onMakeBackup(dialog, state);
      return;
    case IDC_PARTITION_FIX_DETAILS:
      onDetails(dialog, state);
      return;
    case IDC_PARTITION_FIX_RESTORE:
      onRestore(dialog, state);
      return;
    case IDM_PARTITION_FIX_CREATE_IMAGE:
      if (state.choice.pickedIndex() && state.request.createImage)
        state.request.createImage(dialog, volumeOnDisk(state, *state.choice.pickedIndex()));
      return;
    case IDOK:
    case IDM_PARTITION_FIX_OPEN:
      onFixOpen(dialog, state);
      return;
    case IDC_PARTITION_FIX_SETTINGS:
      onFixSettings(dialog, state);
      return;
    // Cancel ends the dialog and leaves `chosen` empty.
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return;
    default:
      return;
  }
}

std::optional<INT_PTR> onPartitionFixNotify(HWND dialog, PartitionFixState& state, NMHDR& header) {
  if (header.idFrom != IDC_PARTITION_FIX_LIST) return std::nullopt;
  // Every item change re-picks, not only state changes, so the buttons follow each notification.
  if (header.code == LVN_ITEMCHANGED) onFixSelection(dialog, state);
  if (header.code == NM_DBLCLK) onFixOpen(dialog, state);
  if (header.code == NM_CUSTOMDRAW) {
    auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, drawFoundPartitionRow(draw, state.content()));
    // The draw result goes through DWLP_MSGRESULT, and TRUE tells the dialog manager to use it.
    return TRUE;
  }
  return std::nullopt;
}

struct PartitionFixDialog {
  using Slot = PartitionFixSlot;

  static constexpr auto init = onPartitionFixInit;

  static std::optional<INT_PTR> handle(HWND dialog, PartitionFixState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND:
        onPartitionFixCommand(dialog, state, LOWORD(wParam));
        return TRUE;
      case WM_NOTIFY:
        return onPartitionFixNotify(dialog, state, *reinterpret_cast<NMHDR*>(lParam));
      case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == fixListOf(dialog)) showFixRowMenu(dialog, state, lParam);
        return TRUE;
      default:
        return std::nullopt;
    }
  }
};

INT_PTR CALLBACK partitionFixDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<PartitionFixDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace

std::optional<FoundPartitionsChoice> runPartitionFixDialog(HINSTANCE instance, HWND owner,
                                                           const PartitionFixRequest& request) {
  std::optional<FoundPartitionsChoice> chosen;
  const PartitionFixSetup setup{request, chosen};
  // `request` and `chosen` are held by reference in the state, so they live on this frame until
  // the modal loop returns.
  DialogBoxParamW(instance, L"PARTITIONFIXDLG", owner, partitionFixDialogProc, reinterpret_cast<LPARAM>(&setup));
  return chosen;
}

std::optional<std::u16string> askBackupFile(HWND owner, std::u16string_view proposed) {
  std::array<char16_t, MAX_PATH * 2> file{};
  // The buffer is zero-filled and the copy stops one short of its end, so the name stays
  // terminated. For example, with MAX_PATH at 260 the buffer holds 520 characters and at most 519
  // are copied.
  proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
  const std::u16string filter = fileDialogFilter(uiStrings.szOVB);
  FileDialogRequest request;
  request.owner = owner;
  request.file = file;
  request.title = uiStrings.szSaveBackupFile.data();
  request.filter = filter;
  request.defaultExtension = u"ovb";
  OPENFILENAMEW record{};
  if (!showFileDialog(request, record, GetSaveFileNameW)) return std::nullopt;
  // The file dialog writes the chosen path back into `file`, which is read up to its terminator.
  return std::u16string(file.data());
}

}  // namespace orvicel::win32
