/*
 * Runs the NTFS mount dialog modally, with a MountNtfsState on the caller's stack. The drive list
 * holds one item per volume row in table order, so a picked position indexes tables.volumes
 * directly. The start and count fields are read as text and handed to ntfs_mount_form for parsing
 * and range checks. MAX fills the count to the row's end. OK either resets both fields when the
 * range leaves the row, or writes the settings and records the row index, which is what
 * showMountNtfsDialog returns.
 */
#include "app/drive_windows/win32/mount_ntfs_dialog.h"

#include <array>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/drive_windows/drive_settings_form.h"
#include "app/drive_windows/ntfs_mount_form.h"
#include "app/drive_windows/win32/choice_list.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

// Used both as the edit controls' text limit and as the read buffer's size, with one more unit for
// the terminator.
constexpr std::size_t fieldCapacity = 64;

// chosen stays empty unless OK succeeds. tables and settings are borrowed from the caller for the
// dialog's life.
struct MountNtfsState {
  const DriveTables& tables;
  std::optional<std::size_t> selectedRow;
  DriveSettings& settings;
  std::optional<std::size_t> chosen;
};

using MountNtfsSlot = BorrowedDialogState<MountNtfsState>;

std::u16string fieldText(HWND dialog, int id) {
  std::array<wchar_t, fieldCapacity + 1> text{};
  GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
  // Texts longer than fieldCapacity units are cut to that length.
  return std::u16string(asUtf16(text.data()));
}

void setField(HWND dialog, int id, std::uint64_t value) {
  SetDlgItemTextW(dialog, id, std::to_wstring(value).c_str());
}

// The row picked in the drive list; none while nothing is.
const VolumeRecord* pickedRow(HWND dialog, const MountNtfsState& state) {
  const LRESULT picked = SendDlgItemMessageW(dialog, IDC_MOUNT_NTFS_DRIVE, CB_GETCURSEL, 0, 0);
  // Item positions equal row indexes, so checking the position against the table size is enough to
  // index it.
  if (picked < 0 || static_cast<std::size_t>(picked) >= state.tables.volumes.size()) return nullptr;
  return &state.tables.volumes[static_cast<std::size_t>(picked)];
}

void initializeMountNtfs(HWND dialog, MountNtfsState& state) {
  MountNtfsSlot::keep(dialog, state);
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  applyUiFontToChildren(dialog);
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  setDialogButtonIcon(dialog, IDCANCEL, ButtonIcon::cancel);
  centerWindow(dialog);
  // One item per row, so that item n is row n.
  for (std::size_t row = 0; row < state.tables.volumes.size(); ++row) {
    const std::u16string text = baseDriveItemText(row + 1, state.tables.volumes[row]);
    SendDlgItemMessageW(dialog, IDC_MOUNT_NTFS_DRIVE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asWide(text.c_str())));
  }
  // A selectedRow outside the table leaves nothing picked. OK then does nothing until the user
  // picks a row.
  if (state.selectedRow && *state.selectedRow < state.tables.volumes.size()) {
    SendDlgItemMessageW(dialog, IDC_MOUNT_NTFS_DRIVE, CB_SETCURSEL, *state.selectedRow, 0);
  }
  for (const int field : {IDC_MOUNT_NTFS_START, IDC_MOUNT_NTFS_COUNT}) {
    SendDlgItemMessageW(dialog, field, EM_LIMITTEXT, fieldCapacity, 0);
  }
  fillChoiceList(dialog, IDC_MOUNT_NTFS_CLUSTER_SIZE, clusterSizeChoices, proposedNtfsClusterSizeIndex);
  // Raw analysis starts unchecked every time, whatever the record holds.
  CheckDlgButton(dialog, IDC_MOUNT_NTFS_RAW_ANALYSIS, BST_UNCHECKED);
  localizeWindow(dialog, u"WINDOW_DRIVE_MOUNTNTFS");
}

void acceptMountNtfs(HWND dialog, MountNtfsState& state) {
  const VolumeRecord* row = pickedRow(dialog, state);
  // OK with no row picked leaves the dialog open without any change.
  if (row == nullptr) return;
  const std::optional<NtfsPlacement> placement = ntfsPlacementOnRow(
      fieldText(dialog, IDC_MOUNT_NTFS_START), fieldText(dialog, IDC_MOUNT_NTFS_COUNT), row->sectorCount.get());
  if (!placement) {
    // Not on the row: the user starts again from nothing.
    setField(dialog, IDC_MOUNT_NTFS_START, 0);
    setField(dialog, IDC_MOUNT_NTFS_COUNT, 0);
    return;
  }
  const std::uint8_t clusterSize =
      pickedChoice(dialog, IDC_MOUNT_NTFS_CLUSTER_SIZE).value_or(proposedNtfsClusterSizeIndex);
  placeNtfsVolume(state.settings, *placement, clusterSize,
                  IsDlgButtonChecked(dialog, IDC_MOUNT_NTFS_RAW_ANALYSIS) == BST_CHECKED);
  // row points into tables.volumes, so the pointer difference is its index.
  state.chosen = static_cast<std::size_t>(row - state.tables.volumes.data());
  EndDialog(dialog, IDOK);
}

bool onMountNtfsCommand(HWND dialog, MountNtfsState& state, int id) {
  switch (id) {
    case IDC_MOUNT_NTFS_MAX:
      // With no row picked, MAX does nothing. An unparsable start counts as 0, so the count
      // becomes the whole row.
      if (const VolumeRecord* row = pickedRow(dialog, state)) {
        setField(dialog, IDC_MOUNT_NTFS_COUNT,
                 sectorsToRowEnd(fieldText(dialog, IDC_MOUNT_NTFS_START), row->sectorCount.get()));
      }
      return true;
    case IDOK:
      acceptMountNtfs(dialog, state);
      return true;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return true;
    default:
      return false;
  }
}

struct MountNtfsDialog {
  using Slot = MountNtfsSlot;
  static constexpr auto init = initializeMountNtfs;

  static std::optional<INT_PTR> handle(HWND dialog, MountNtfsState& state, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return std::nullopt;
    // There is no destroy member because this dialog owns no resources.
    return onMountNtfsCommand(dialog, state, LOWORD(wParam)) ? TRUE : FALSE;
  }
};

}  // namespace

std::optional<std::size_t> showMountNtfsDialog(HWND owner, const DriveTables& tables,
                                               std::optional<std::size_t> selectedRow, DriveSettings& settings) {
  MountNtfsState state{tables, selectedRow, settings, std::nullopt};
  // The return value is ignored. The outcome is read only from state.chosen, which stays empty on
  // Cancel or failure.
  DialogBoxParamW(GetModuleHandleW(nullptr), L"MOUNTNTFSDLG", owner, mountNtfsDialogProc,
                  reinterpret_cast<LPARAM>(&state));
  return state.chosen;
}

INT_PTR CALLBACK mountNtfsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<MountNtfsDialog, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
