/*
 * Shows a modal list of the language files with their flags and switches to the one the user
 * confirms. showLanguageDialog passes a DialogState on its own stack. It stays valid because
 * DialogBoxParamW returns only when the dialog ends. initialize fills the list, selects the
 * language named in languageName(), and localises the dialog from the current language. confirm
 * writes the chosen item's text into languageName() and calls loadLanguage with the window to
 * relocalise.
 */
#include "app/language/win32/language_dialog.h"

#include <commctrl.h>

#include <array>
#include <optional>
#include <string>

#include "app/common/win32/folders.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/language/language_files.h"
#include "app/language/language_texts.h"
#include "app/language/win32/load_language.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

constexpr int columnWidth = 150;
constexpr int flagSize = 16;

using SetWindowThemeRoutine = HRESULT(WINAPI*)(HWND window, LPCWSTR application, LPCWSTR idList);

// The explorer look of the list, where visual styles are loaded.
void useExplorerTheme(HWND list) {
  // GetModuleHandleW finds uxtheme only when it is already loaded; it does not load it. Without
  // it, the list keeps its default look.
  const HMODULE uxTheme = GetModuleHandleW(L"uxtheme.dll");
  if (uxTheme == nullptr) return;
  const auto setWindowTheme =
      reinterpret_cast<SetWindowThemeRoutine>(reinterpret_cast<void*>(GetProcAddress(uxTheme, "SetWindowTheme")));
  if (setWindowTheme != nullptr) setWindowTheme(list, L"explorer", nullptr);
}

// The list: one column, one item per language file, its flag as picture.
void fillLanguageList(HWND list) {
  useExplorerTheme(list);
  ListView_SetExtendedListViewStyle(list, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = columnWidth;
  ListView_InsertColumn(list, 0, &column);
  // The column is widened to fit, from its initial width of 150.
  listViewFitColumn(list, 0, 1);
  // The image list starts with room for 8 icons and grows by 8.
  const HIMAGELIST flags = ImageList_Create(flagSize, flagSize, ILC_COLOR32, 8, 8);
  ListView_SetImageList(list, flags, LVSIL_SMALL);

  std::array<char16_t, 512> folder{};
  programFolder(folder);
  int index = 0;
  for (const std::u16string& name : listLanguageNames(folder.data())) {
    std::array<char16_t, 512> iconPath{};
    // Languages without a flag icon, or whose icon fails to load, get no picture.
    int image = I_IMAGENONE;
    if (languageFilePath(folder.data(), name, flagIconExtension, iconPath)) {
      const auto icon = static_cast<HICON>(
          LoadImageW(nullptr, asWide(iconPath.data()), IMAGE_ICON, flagSize, flagSize, LR_LOADFROMFILE));
      if (icon != nullptr) {
        image = ImageList_AddIcon(flags, icon);
        // ImageList_AddIcon copies the icon into the list, so the loaded handle is destroyed here.
        DestroyIcon(icon);
      }
    }
    listViewInsertItem(list, index++, name, image);
  }
}

void selectCurrentLanguage(HWND list) {
  const std::u16string_view current(languageName().data());
  const int count = ListView_GetItemCount(list);
  for (int item = 0; item < count; ++item) {
    std::array<wchar_t, 128> text{};
    ListView_GetItemText(list, item, 0, text.data(), static_cast<int>(text.size()));
    // The item text is the file name without ".lng", so the match ignores case as the file system
    // does. Nothing is selected when the current language has no file.
    if (lstrcmpiW(text.data(), asWide(std::u16string(current).c_str())) != 0) continue;
    ListView_SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, item, FALSE);
    return;
  }
}

// The window whose texts follow a language chosen here (null: none but the
// program's own).
struct DialogState {
  HWND windowToRelocalize;
};
using StateSlot = BorrowedDialogState<const DialogState>;

void initialize(HWND dialog, const DialogState& state) {
  // The state is borrowed, not copied; it belongs to showLanguageDialog's frame.
  StateSlot::keep(dialog, state);
  const HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
  fillLanguageList(list);
  applyUiFontToChildren(dialog);
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  setDialogButtonIcon(dialog, IDCANCEL, ButtonIcon::cancel);
  selectCurrentLanguage(list);
  SetFocus(list);
  localizeWindow(dialog, u"WINDOW_LANG");
  centerWindow(dialog);
}

// Switches to the chosen language, if one is, and closes the dialog.
void confirm(HWND dialog, const DialogState& state) {
  const HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
  // Searching from -1 starts at the first item.
  const int chosen = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (chosen >= 0) {
    const std::span<char16_t> name = languageName();
    // The item text goes straight into the 128-character languageName buffer, cut to fit. Without
    // a selection, the language stays unchanged.
    ListView_GetItemText(list, chosen, 0, asWide(name.data()), static_cast<int>(name.size()));
    loadLanguage(name, state.windowToRelocalize);
  }
  EndDialog(dialog, 0);
}

struct LanguageDialog {
  using Slot = StateSlot;

  static INT_PTR init(HWND dialog, const DialogState& state) {
    initialize(dialog, state);
    // Returning FALSE keeps the system from moving the focus away from the list.
    return FALSE;  // the focus is set
  }

  static std::optional<INT_PTR> handle(HWND dialog, const DialogState& state, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
    switch (message) {
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // A double-click on an item confirms it just as OK does.
        if (header->idFrom == IDC_LANGUAGE_LIST && header->code == NM_DBLCLK) confirm(dialog, state);
        return FALSE;
      }
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
          confirm(dialog, state);
          return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
          EndDialog(dialog, 0);
          return TRUE;
        }
        return FALSE;
      default:
        // Messages not handled here are left to dialogProcedure.
        return std::nullopt;
    }
  }
};

}  // namespace

INT_PTR showLanguageDialog(HWND owner, HWND window) {
  const DialogState state{window};
  DialogBoxParamW(GetModuleHandleW(nullptr), languageDialogName, owner, languageDialogProc,
                  reinterpret_cast<LPARAM>(&state));
  // The dialog's result is not passed on; the caller always gets 0.
  return 0;
}

INT_PTR CALLBACK languageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<LanguageDialog, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
