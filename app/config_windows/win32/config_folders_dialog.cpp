/*
 * Runs the modal dialog for the settings and temporary folders. On WM_INITDIALOG it keeps a
 * borrowed reference to the caller's ConfigFolders, fills the two edits from the registry, and
 * limits their text to what a FolderText holds. The browse buttons fill an edit from the folder
 * browser. OK runs applyFolder for the settings folder, then for the temporary one. applyFolder
 * judges, creates and write-tests the path, then copies it into the ConfigFolders span and the
 * registry, and the dialog closes only when both folders pass. Messages reach these steps through
 * dialogProcedure, with paintDialogButtons as its tail.
 */
#include "app/config_windows/win32/config_folders_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <tuple>

#include "app/common/win32/folders.h"
#include "app/common/win32/shell.h"
#include "app/common/win32/wide_chars.h"
#include "app/config/config_folders.h"
#include "app/config/win32/folder_write_test.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "core/path_names.h"
#include "core/text_writer.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

using FolderText = std::array<char16_t, 512>;

// One of the two folders: its edit, where it goes, and what the user is
// told when it cannot be used.
struct FolderField {
  int editId;
  // A member pointer, so one applyFolder can write whichever span of ConfigFolders the field
  // names.
  std::span<char16_t> ConfigFolders::*target;
  std::u16string_view registryValue;
  // The four texts are the messages shown for each refusal in applyFolder, in the order its checks
  // run.
  const char16_t* enterFullPath;
  const char16_t* onOpenedDrive;
  const char16_t* cannotCreate;
  const char16_t* accessDenied;
};

// Built once on first use, after which the same record is returned.
const FolderField& settingsField() {
  static const FolderField field{IDC_SETTINGS_SETTINGS_FOLDER,
                                 &ConfigFolders::settings,
                                 settingsFolderValue,
                                 uiStrings.szPleaseEnterFullPathSettings.data(),
                                 uiStrings.szSettingsFolderErr.data(),
                                 uiStrings.szCantCreateAccessFolderSettings.data(),
                                 uiStrings.szAccessDeniedFolderSettings.data()};
  return field;
}

const FolderField& temporaryField() {
  static const FolderField field{IDC_SETTINGS_TEMPORARY_FOLDER,
                                 &ConfigFolders::temporary,
                                 temporaryFolderValue,
                                 uiStrings.szPleaseEnterFullPathTemp.data(),
                                 uiStrings.szTemporaryFolderErr.data(),
                                 uiStrings.szCantCreateAccessFolderTemp.data(),
                                 uiStrings.szAccessDeniedFolderTemp.data()};
  return field;
}

using FoldersSlot = BorrowedDialogState<ConfigFolders>;

// Returns false so that applyFolder can refuse and report in one statement.
bool refuse(HWND dialog, const char16_t* text, const char16_t* caption, UINT icon) {
  MessageBoxW(dialog, asWide(text), asWide(caption), MB_OK | icon);
  return false;
}

// An empty target span gets nothing.
void copyText(std::span<char16_t> target, std::u16string_view text) {
  if (target.empty()) return;
  TextWriter writer(target);
  writer.append(text);
}

// Checks the folder the user typed, creates it, tests that files can be
// made in it, and applies and stores it; false, with the user told why,
// when it cannot be used.
bool applyFolder(HWND dialog, ConfigFolders& folders, const FolderField& field) {
  FolderText path{};
  // Text longer than the array is cut by the system; EM_LIMITTEXT in initialize keeps typed text
  // within it.
  GetDlgItemTextW(dialog, field.editId, asWide(path.data()), static_cast<int>(path.size()));
  // The system takes "/" as well; the checks and the stored path use "\".
  std::replace(path.begin(), path.end(), u'/', u'\\');
  // An empty edit is judged as cleared and skips every check, so an empty path is stored and
  // applied.
  switch (judgeFolderChoice(path.data(), folders.openedDrive)) {
    case FolderChoice::notFullPath:
      return refuse(dialog, field.enterFullPath, u"Orvicel", MB_ICONINFORMATION);
    case FolderChoice::onOpenedDrive:
      return refuse(dialog, field.onOpenedDrive, uiStrings.szOverwriteProtection.data(), MB_ICONWARNING);
    case FolderChoice::acceptable:
      // The backslash is added before creating, so the stored path always ends in one.
      if (!ensureTrailingBackslash(path) || !createFolderPath(path.data())) {
        return refuse(dialog, field.cannotCreate, uiStrings.szFolderAccessProblem.data(), MB_ICONWARNING);
      }
      if (!folderAcceptsNewFiles(path.data())) {
        return refuse(dialog, field.accessDenied, uiStrings.szPermissionsProblem.data(), MB_ICONWARNING);
      }
      break;
    case FolderChoice::cleared:
      break;
  }
  // The path is copied into the span only after every check has passed, so a refused folder leaves
  // the applied value as it was.
  copyText(folders.*field.target, path.data());
  writeRegistryText(folders.registry, field.registryValue, path.data());
  return true;
}

// The folder browser, starting in the program's folder; the choice with a
// trailing backslash, or nothing when the user cancels.
bool browse(HWND dialog, FolderText& chosen) {
  FolderText start{};
  programFolder(start);
  // Fails when the browser returns nothing or the backslash no longer fits in the array.
  return browseForFolder(dialog, u"Select folder", chosen, start.data()) > 0 && ensureTrailingBackslash(chosen);
}

void browseSettingsFolder(HWND dialog) {
  FolderText chosen{};
  if (browse(dialog, chosen)) SetDlgItemTextW(dialog, IDC_SETTINGS_SETTINGS_FOLDER, asWide(chosen.data()));
}

// Proposes a new folder inside the chosen one, its name selected so that
// typing replaces it.
void browseTemporaryFolder(HWND dialog) {
  FolderText chosen{};
  if (!browse(dialog, chosen)) return;
  // The browsed folder's length, where the proposed name begins and its selection starts.
  const std::size_t start = std::u16string_view(chosen.data()).size();
  TextWriter writer(std::span<char16_t>(chosen).subspan(start));
  writer.append(proposedTemporaryName);
  // When the name runs to the array's end it is dropped, so the edit shows only the browsed
  // folder.
  if (start + writer.length() >= chosen.size()) chosen[start] = u'\0';
  const HWND edit = GetDlgItem(dialog, IDC_SETTINGS_TEMPORARY_FOLDER);
  SetWindowTextW(edit, asWide(chosen.data()));
  SetFocus(edit);
  const std::size_t end = std::u16string_view(chosen.data()).size();
  // The selection ends one unit before the text's end, so its last character stays unselected;
  // with no name added, the selection is empty.
  SendMessageW(edit, EM_SETSEL, start, static_cast<LPARAM>(end > start ? end - 1 : end));
}

void initialize(HWND dialog, ConfigFolders& folders) {
  // Kept first so that every later message finds the state through the slot.
  FoldersSlot::keep(dialog, folders);
  applyUiFontToChildren(dialog);
  setDialogButtonIcon(dialog, IDC_SETTINGS_BROWSE_SETTINGS, ButtonIcon::folder);
  setDialogButtonIcon(dialog, IDC_SETTINGS_BROWSE_TEMPORARY, ButtonIcon::folder);
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  setDialogButtonIcon(dialog, IDCANCEL, ButtonIcon::cancel);
  for (const int edit : {IDC_SETTINGS_SETTINGS_FOLDER, IDC_SETTINGS_TEMPORARY_FOLDER}) {
    // One unit less than the array, so the text read back in applyFolder always fits with its
    // terminator.
    SendDlgItemMessageW(dialog, edit, EM_LIMITTEXT, std::tuple_size_v<FolderText> - 1, 0);
  }
  FolderText settings{};
  // A missing value leaves the array zeroed, so the edit starts empty.
  readRegistryText(folders.registry, settingsFolderValue, settings);
  SetDlgItemTextW(dialog, IDC_SETTINGS_SETTINGS_FOLDER, asWide(settings.data()));
  FolderText temporary{};
  readRegistryText(folders.registry, temporaryFolderValue, temporary);
  // The registry's temporary folder is not shown directly; proposedTemporaryFolder chooses the
  // text from it, the system temporary folder and the opened drive.
  const std::u16string_view shown =
      proposedTemporaryFolder(temporary.data(), folders.systemTemporary, folders.openedDrive);
  SetDlgItemTextW(dialog, IDC_SETTINGS_TEMPORARY_FOLDER, asWide(std::u16string(shown).c_str()));
  localizeWindow(dialog, u"WINDOW_CONFIGURATION_FOLDERS");
  centerWindow(dialog);
}

// TRUE marks a command as handled; nullopt passes it on to the dialog's tail.
std::optional<INT_PTR> onCommand(HWND dialog, ConfigFolders& folders, int id) {
  switch (id) {
    case IDC_SETTINGS_BROWSE_SETTINGS:
      browseSettingsFolder(dialog);
      return TRUE;
    case IDC_SETTINGS_BROWSE_TEMPORARY:
      browseTemporaryFolder(dialog);
      return TRUE;
    case IDOK:
      // A temporary folder that fails leaves the settings folder applied.
      if (applyFolder(dialog, folders, settingsField()) && applyFolder(dialog, folders, temporaryField())) {
        EndDialog(dialog, 0);
      }
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return std::nullopt;
  }
}

struct ConfigFoldersDialog {
  using Slot = FoldersSlot;
  static constexpr auto init = initialize;

  // Only WM_COMMAND is handled here; LOWORD of wParam is the control id.
  static std::optional<INT_PTR> handle(HWND dialog, ConfigFolders& folders, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return std::nullopt;
    return onCommand(dialog, folders, LOWORD(wParam));
  }
};

}  // namespace

INT_PTR showConfigFoldersDialog(HWND owner, ConfigFolders& folders) {
  // The ConfigFolders address travels as the creation parameter that dialogProcedure casts back
  // for initialize; the dialog's result is discarded.
  DialogBoxParamW(GetModuleHandleW(nullptr), configFoldersDialogName, owner, configFoldersDialogProc,
                  reinterpret_cast<LPARAM>(&folders));
  return 0;
}

INT_PTR CALLBACK configFoldersDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<ConfigFoldersDialog, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
