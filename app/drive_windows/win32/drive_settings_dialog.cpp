/*
 * Runs the advanced drive settings dialog as a modal box over a DriveSettingsForm.
 * showDriveSettingsDialog builds a DriveSettingsState on its stack and passes its address to
 * DialogBoxParamW, and the procedure hands messages to dialogProcedure through the
 * DriveSettingsDialog traits (init, handle, destroy). Each button click goes through the form and
 * is then shown again by showButtons. OK reads the raw-analysis box and the three lists into the
 * form, which applies itself to the caller's record, while Cancel ends the dialog without calling
 * apply.
 */
#include "app/drive_windows/win32/drive_settings_dialog.h"

#include <array>
#include <optional>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/drive_windows/drive_settings_form.h"
#include "app/drive_windows/win32/choice_list.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

// Pixel size of the icon loaded for IDC_DRIVE_ICON.
constexpr int largeIconSize = 48;
// GetWindowTextW truncates a longer localised caption to fit this buffer.
constexpr std::size_t captionCapacity = 128;

struct ButtonControl {
  FileSystemButton button;
  int id;
};
// Maps each form button to its check box. showButtons and the command handler both walk this
// table.
constexpr ButtonControl buttonControls[] = {
    {FileSystemButton::untouched, IDC_DRIVE_UNTOUCHED},
    {FileSystemButton::anotherSystem, IDC_DRIVE_ANOTHER_SYSTEM},
    {FileSystemButton::damaged, IDC_DRIVE_DAMAGED},
    {FileSystemButton::reverseMode, IDC_DRIVE_REVERSE_MODE},
};

// The lists and their labels, live only for "another system".
constexpr int overrideControls[] = {IDC_DRIVE_FILE_SYSTEM,        IDC_DRIVE_CLUSTER_SIZE,
                                    IDC_DRIVE_FAT_COPY,           IDC_DRIVE_CLUSTER_SIZE_LABEL,
                                    IDC_DRIVE_FAT_COPY_LABEL,     IDC_DRIVE_FILE_SYSTEM_LABEL};

// settings is declared before form because form is initialised from it. The record is written only
// through form.apply on OK.
struct DriveSettingsState {
  DriveSettings& settings;
  std::u16string_view driveTitle;
  DriveSettingsForm form{settings};
  // The state owns this icon, and destroyIcon releases it.
  HICON largeIcon = nullptr;
};

using DriveSettingsSlot = BorrowedDialogState<DriveSettingsState>;

void showButtons(HWND dialog, const DriveSettingsForm& form) {
  for (const ButtonControl& control : buttonControls) {
    CheckDlgButton(dialog, control.id, form.checked(control.button) ? BST_CHECKED : BST_UNCHECKED);
  }
  // The lists and labels are enabled only while "another system" is checked.
  const BOOL live = form.overrideChoicesEnabled() ? TRUE : FALSE;
  for (const int id : overrideControls) EnableWindow(GetDlgItem(dialog, id), live);
}

// "Advanced drive settings - DATA (E:)", from the localised caption.
void captionWithTitle(HWND dialog, std::u16string_view driveTitle) {
  std::array<wchar_t, captionCapacity> localised{};
  // Reads the caption already set by localizeWindow, since initializeDriveSettings calls this
  // after it. Calling this a second time would append the title twice.
  GetWindowTextW(dialog, localised.data(), static_cast<int>(localised.size()));
  const std::u16string caption = std::u16string(asUtf16(localised.data())) + u" - " + std::u16string(driveTitle);
  SetWindowTextW(dialog, asWide(caption.c_str()));
}

void initializeDriveSettings(HWND dialog, DriveSettingsState& state) {
  // Kept first so that destroyIcon can find the state when the dialog closes.
  DriveSettingsSlot::keep(dialog, state);
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  // Loaded at 48 by 48 pixels. The handle is released in destroyIcon.
  state.largeIcon =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"AAA", IMAGE_ICON, largeIconSize, largeIconSize, 0));
  if (state.largeIcon != nullptr) {
    SendDlgItemMessageW(dialog, IDC_DRIVE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(state.largeIcon), 0);
  }
  applyUiFontToChildren(dialog);
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  setDialogButtonIcon(dialog, IDCANCEL, ButtonIcon::cancel);
  const DriveSettingsForm& form = state.form;
  CheckDlgButton(dialog, IDC_DRIVE_RAW_ANALYSIS, form.rawAnalysis ? BST_CHECKED : BST_UNCHECKED);
  // An index the list does not offer leaves the list unselected, and acceptDriveSettings then
  // keeps the record's value.
  fillChoiceList(dialog, IDC_DRIVE_FILE_SYSTEM, fileSystemChoices, form.fileSystemIndex);
  fillChoiceList(dialog, IDC_DRIVE_CLUSTER_SIZE, clusterSizeChoices, form.clusterSizeIndex);
  fillChoiceList(dialog, IDC_DRIVE_FAT_COPY, fatCopyChoices, form.fatCopy);
  // Must run before captionWithTitle so that the title is appended to the localised caption.
  localizeWindow(dialog, u"WINDOW_DRIVE_SETTINGS");
  captionWithTitle(dialog, state.driveTitle);
  showButtons(dialog, form);
  centerWindow(dialog);
}

void acceptDriveSettings(HWND dialog, DriveSettingsState& state) {
  DriveSettingsForm& form = state.form;
  form.rawAnalysis = IsDlgButtonChecked(dialog, IDC_DRIVE_RAW_ANALYSIS) == BST_CHECKED;
  // A list left without a pick keeps the record's value.
  form.fileSystemIndex = pickedChoice(dialog, IDC_DRIVE_FILE_SYSTEM).value_or(form.fileSystemIndex);
  // pickedChoice also gives none for positions above 255, which keeps the record's value.
  form.clusterSizeIndex = pickedChoice(dialog, IDC_DRIVE_CLUSTER_SIZE).value_or(form.clusterSizeIndex);
  form.fatCopy = pickedChoice(dialog, IDC_DRIVE_FAT_COPY).value_or(form.fatCopy);
  // Writes only the fields apply lists, then closes with IDOK, the one path that makes
  // showDriveSettingsDialog return true.
  form.apply(state.settings);
  EndDialog(dialog, IDOK);
}

bool onDriveSettingsCommand(HWND dialog, DriveSettingsState& state, int id, int notice) {
  for (const ButtonControl& control : buttonControls) {
    // Only BN_CLICKED from the four buttons changes the form. Other notices reach the switch and
    // return false unless the id is OK or Cancel.
    if (control.id != id || notice != BN_CLICKED) continue;
    state.form.click(control.button);
    showButtons(dialog, state.form);
    return true;
  }
  switch (id) {
    case IDOK:
      acceptDriveSettings(dialog, state);
      return true;
    case IDCANCEL:
      // The form was never applied, so the caller's record is unchanged.
      EndDialog(dialog, IDCANCEL);
      return true;
    default:
      return false;
  }
}

// Clearing the handle after destroying it means a second call does nothing.
void destroyIcon(HWND dialog) {
  DriveSettingsState* state = DriveSettingsSlot::of(dialog);
  if (state == nullptr || state->largeIcon == nullptr) return;
  DestroyIcon(state->largeIcon);
  state->largeIcon = nullptr;
}

struct DriveSettingsDialog {
  using Slot = DriveSettingsSlot;
  static constexpr auto init = initializeDriveSettings;

  static std::optional<INT_PTR> handle(HWND dialog, DriveSettingsState& state, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return std::nullopt;
    // Only WM_COMMAND is handled here. Every other message returns nullopt and is left to
    // dialogProcedure.
    return onDriveSettingsCommand(dialog, state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
  }

  static constexpr auto destroy = destroyIcon;
};

}  // namespace

bool showDriveSettingsDialog(HWND owner, DriveSettings& settings, std::u16string_view driveTitle) {
  DriveSettingsState state{settings, driveTitle};
  // False both on Cancel and when DialogBoxParamW fails and returns -1.
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DRIVE_SETTINGS), owner,
                         driveSettingsDialogProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

INT_PTR CALLBACK driveSettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<DriveSettingsDialog, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
