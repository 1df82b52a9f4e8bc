/*
 * Runs the modeless display filter dialog. It restores the stored check boxes when it is made, and
 * on each click reads them back with the mask, publishes the value and asks the explorer host to
 * refresh. DialogState is made in onInit and holds the host, the tooltip window, the two context
 * menus and the colour picker's custom colours; onDestroy releases what it holds. Clicks on the
 * colour swatches and the context-menu commands go to the swatch helpers.
 */
#include "app/display_filter/win32/display_filter_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/common/win32/window_helpers.h"
#include "app/controls/win32/color_square.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/controls/win32/window_class.h"
#include "app/display_filter/display_filter_checks.h"
#include "app/display_filter/filter_change_action.h"
#include "app/display_filter/published_display_filter.h"
#include "app/display_filter/type_groups.h"
#include "app/display_filter/win32/balloon_tooltip.h"
#include "app/display_filter/win32/filter_swatches.h"
#include "app/language/language_texts.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/control_helpers.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/ui_fonts.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// Alpha while another window is active; the dialog turns fully opaque again when it is activated.
constexpr BYTE inactiveAlpha = 180;
constexpr BYTE activeAlpha = 255;

// The check box of each FilterBox, in the enum's order.
constexpr std::array<int, filterBoxCount> boxIds{
    IDC_FILTER_FILES,       IDC_FILTER_FOLDERS,           IDC_FILTER_DELETED,
    IDC_FILTER_EXISTING,    IDC_FILTER_OVERWRITTEN,       IDC_FILTER_LIKELY_OVERWRITTEN,
    IDC_FILTER_ENCRYPTED,   IDC_FILTER_COMPRESSED,        IDC_FILTER_METAFILES,
};

// The radio of each TypeGroup, in the enum's order.
constexpr std::array<int, typeGroupCount> groupIds{IDC_FILTER_ANY_FILE, IDC_FILTER_GRAPHIC, IDC_FILTER_AUDIO,
                                                   IDC_FILTER_VIDEO,    IDC_FILTER_OFFICE,  IDC_FILTER_SYSTEM};

// Reaches onInit through the creation parameter. It lives on createDisplayFilterDialog's stack,
// which is enough because WM_INITDIALOG is sent before CreateDialogParamW returns.
struct DialogSetup {
  DisplayFilterHost& host;
  bool ntfsVolume;
};

struct DialogState {
  explicit DialogState(DisplayFilterHost& filterHost) : host(filterHost) {}
  DisplayFilterHost& host;
  HWND tooltip = nullptr;
  HMENU swatchMenu = nullptr;
  HMENU dialogMenu = nullptr;
  int menuSwatchId = 0;  // the swatch the last context menu was opened over
  // The picker's sixteen custom colours, kept for as long as the dialog lives.
  std::array<COLORREF, 16> customColors{};
};

using StateSlot = OwnedDialogState<DialogState>;

bool isChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The item texts are copied from uiStrings when the menus are built, so a change of language needs
// them built again. If a menu cannot be made it stays null and its context menu never shows.
void buildMenus(DialogState& state) {
  state.swatchMenu = CreatePopupMenu();
  state.dialogMenu = CreatePopupMenu();
  if (state.swatchMenu != nullptr) {
    AppendMenuW(state.swatchMenu, MF_STRING, IDM_FILTER_CHANGE_COLOR, asWide(uiStrings.szChangeThisColor.data()));
    AppendMenuW(state.swatchMenu, MF_STRING, IDM_FILTER_RESTORE_COLOR, asWide(uiStrings.szRestoreDefaultColor.data()));
    AppendMenuW(state.swatchMenu, MF_STRING, IDM_FILTER_RESTORE_ALL_COLORS,
                asWide(uiStrings.szRestoreAllDefaultColors.data()));
    setDefaultMenuItem(state.swatchMenu, IDM_FILTER_CHANGE_COLOR);
  }
  if (state.dialogMenu != nullptr) {
    AppendMenuW(state.dialogMenu, MF_STRING, IDM_FILTER_RESTORE_ALL_COLORS,
                asWide(uiStrings.szSetAllColorsAsDefault.data()));
  }
}

void destroyMenus(DialogState& state) {
  if (state.swatchMenu != nullptr) DestroyMenu(std::exchange(state.swatchMenu, nullptr));
  if (state.dialogMenu != nullptr) DestroyMenu(std::exchange(state.dialogMenu, nullptr));
}

void addTooltips(HWND dialog, HWND tooltip) {
  addTooltip(dialog, IDOK, tooltip, uiStrings.refreshFilesTooltip.data());
  for (std::size_t g = 0; g < typeGroupCount; ++g) {
    addTooltip(dialog, groupIds[g], tooltip, typeGroupTooltip(static_cast<TypeGroup>(g)));
  }
}

void showChecks(HWND dialog, bool ntfsVolume) {
  // The NTFS-only boxes are shown unchecked on another volume and are never enabled again, because
  // the dialog is made for one volume.
  const DisplayFilterChecks checks = checksForVolume(storedDisplayFilterChecks(), ntfsVolume);
  for (std::size_t i = 0; i < filterBoxCount; ++i) {
    const auto box = static_cast<FilterBox>(i);
    CheckDlgButton(dialog, boxIds[i], checks[box] ? BST_CHECKED : BST_UNCHECKED);
    // Disabled only here; on an NTFS volume the boxes keep the state the resource gives them.
    if (!ntfsVolume && isNtfsOnlyBox(box)) enableDialogItem(dialog, boxIds[i], false);
  }
}

// Only files have types: the groups and the mask go with "Files".
void enableTypeChoice(HWND dialog) {
  const bool files = isChecked(dialog, IDC_FILTER_FILES);
  for (const int id : groupIds) enableDialogItem(dialog, id, files);
  enableDialogItem(dialog, IDC_FILTER_MASK, files);
}

void setBoldRows(HWND dialog) {
  HFONT bold = uiFonts().bold;
  // Without a bold font the two rows keep the normal UI font.
  if (bold == nullptr) return;
  for (const int id : {IDC_FILTER_DELETED, IDC_FILTER_EXISTING}) {
    SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
  }
}

void setTypeGroup(HWND dialog, int radioId) {
  for (std::size_t g = 0; g < typeGroupCount; ++g) {
    // Any id that is not a group radio matches nothing and leaves the mask alone.
    if (groupIds[g] != radioId) continue;
    // Copied into a std::u16string so SetDlgItemTextW gets a terminated string; a string_view of
    // the list need not end in a null.
    const std::u16string masks(typeGroupMasks(static_cast<TypeGroup>(g)));
    SetDlgItemTextW(dialog, IDC_FILTER_MASK, asWide(masks.c_str()));
    setEditReadOnly(GetDlgItem(dialog, IDC_FILTER_MASK));
  }
}

int rightEdgeOfRefresh(HWND dialog) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, IDOK), &rect);
  // GetWindowRect gives screen coordinates; mapping both corners turns them into the dialog's
  // client coordinates for the swatches.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect.right;
}

void onInit(HWND dialog, const DialogSetup& setup) {
  // If the state cannot be made, the dialog still works, only without context menus or tips.
  DialogState* state = StateSlot::make(dialog, setup.host);
  if (state != nullptr) {
    buildMenus(*state);
    state->tooltip = createBalloonTooltip(dialog);
    addTooltips(dialog, state->tooltip);
  }
  CheckRadioButton(dialog, IDC_FILTER_ANY_FILE, IDC_FILTER_SYSTEM, IDC_FILTER_ANY_FILE);
  // The layered style must be set before the alpha can be set; WM_ACTIVATE changes the alpha
  // later.
  SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(dialog, 0, activeAlpha, LWA_ALPHA);
  setTypeGroup(dialog, IDC_FILTER_ANY_FILE);
  // The stored "Existing" is the start window's choice for this source and
  // scan mode: the dialog shows it as stored, never forces it on.
  showChecks(dialog, setup.ntfsVolume);
  // Must come after showChecks, because it reads the restored Files box.
  enableTypeChoice(dialog);
  // Until a filter has been read, the mask edit stays disabled.
  if (!storedDisplayFilterChecks().filterRead) enableDialogItem(dialog, IDC_FILTER_MASK, false);
  CheckDlgButton(dialog, IDC_FILTER_AUTO_REFRESH, BST_CHECKED);
  applyUiFontToChildren(dialog);
  // After the UI font is applied to every child, so the bold font is not overwritten.
  setBoldRows(dialog);
  createFilterSwatches(dialog, rightEdgeOfRefresh(dialog));
  addDisplayColorView(dialog);
  localizeWindow(dialog, state != nullptr ? state->tooltip : nullptr, currentLanguage().texts, u"WINDOW_DISPLAY_FILES");
}

void showContextMenu(HWND dialog, DialogState& state, HWND target, LPARAM position) {
  POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  // WM_CONTEXTMENU passes -1 as the position when the menu is asked for from the keyboard.
  if (position == -1) {
    // From the keyboard: at the window's top left corner.
    RECT rect{};
    GetWindowRect(target, &rect);
    at = {rect.left, rect.top};
  }
  HMENU menu = nullptr;
  if (hasWindowClass(target, colorSquareClassName)) {
    // Remembered because the menu's command arrives later as a separate WM_COMMAND.
    state.menuSwatchId = GetDlgCtrlID(target);
    menu = state.swatchMenu;
  } else if (target == dialog) {
    menu = state.dialogMenu;
  }
  // Without TPM_RETURNCMD the chosen item comes back to the dialog as WM_COMMAND.
  if (menu != nullptr) TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
}

void filterChanged(HWND dialog, DialogState& state) {
  // With automatic refresh off nothing is read or published: the explorer keeps the last filter
  // until Refresh.
  if (!isChecked(dialog, IDC_FILTER_AUTO_REFRESH)) return;
  readDisplayFilter(dialog);
  // Passes true because the Auto refresh box was just found checked.
  applyFilterChangeAction(filterChangeAction(true, state.host.listingState()), state.host);
}

bool isTypeGroup(int id) { return id >= IDC_FILTER_ANY_FILE && id <= IDC_FILTER_SYSTEM; }

bool isStateBox(int id) {
  return (id >= IDC_FILTER_OVERWRITTEN && id <= IDC_FILTER_EXISTING) || id == IDC_FILTER_FOLDERS ||
         id == IDC_FILTER_METAFILES;
}

void onCommand(HWND dialog, DialogState& state, int id) {
  // The swatch ids are tested before the switch, so a swatch click never reaches the cases below.
  if (const FilterSwatch* swatch = filterSwatchOf(id)) {
    chooseSwatchColor(dialog, *swatch, state.customColors);
    return;
  }
  switch (id) {
    case IDM_FILTER_CHANGE_COLOR:
      // The swatch's own id is sent with a zero high word, which equals BN_CLICKED, so it reaches
      // the swatch branch above.
      if (filterSwatchOf(state.menuSwatchId) != nullptr) SendMessageW(dialog, WM_COMMAND, state.menuSwatchId, 0);
      return;
    case IDM_FILTER_RESTORE_COLOR:
      if (const FilterSwatch* swatch = filterSwatchOf(state.menuSwatchId)) restoreSwatchDefault(*swatch);
      return;
    case IDM_FILTER_RESTORE_ALL_COLORS:
      resetDisplayColors();
      return;
    case IDOK:
      // Refresh publishes and relists the current folder whatever the auto-refresh setting or the
      // explorer's listing state.
      readDisplayFilter(dialog);
      state.host.refreshCurrentFolder();
      return;
    case IDCANCEL:
      // The window is hidden, not destroyed, so its state survives until it is shown again.
      ShowWindow(dialog, SW_HIDE);
      state.host.displayFilterHidden();
      return;
    case IDC_FILTER_FILES:
      // The type choice is enabled or disabled first, then the change is applied like any other
      // box.
      enableTypeChoice(dialog);
      filterChanged(dialog, state);
      return;
    default:
      break;
  }
  if (isTypeGroup(id)) {
    setTypeGroup(dialog, id);
    filterChanged(dialog, state);
  } else if (isStateBox(id)) {
    filterChanged(dialog, state);
  }
}

void onDestroy(HWND dialog) {
  // The swatches and the colour view are released even when the state was never made.
  forgetFilterSwatches();
  removeDisplayColorView(dialog);
  DialogState* state = StateSlot::of(dialog);
  if (state == nullptr) return;
  destroyMenus(*state);
  if (state->tooltip != nullptr) DestroyWindow(state->tooltip);
}

struct DisplayFilterDialog {
  using Slot = StateSlot;

  static constexpr auto init = onInit;

  static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_ACTIVATE:
        // The low word of wParam is WA_INACTIVE when the dialog loses activation.
        SetLayeredWindowAttributes(dialog, 0, LOWORD(wParam) == WA_INACTIVE ? inactiveAlpha : activeAlpha, LWA_ALPHA);
        return FALSE;
      case WM_CONTEXTMENU:
        showContextMenu(dialog, state, reinterpret_cast<HWND>(wParam), lParam);
        return TRUE;
      case WM_COMMAND:
        // Menu commands have a zero high word, the same value as BN_CLICKED, so they pass this
        // test too.
        if (HIWORD(wParam) == BN_CLICKED) onCommand(dialog, state, LOWORD(wParam));
        return TRUE;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = onDestroy;
};

}  // namespace

void relocalizeDisplayFilterDialog(HWND dialog) {
  DialogState* state = StateSlot::of(dialog);
  if (state != nullptr) {
    // The menus are rebuilt because their texts were copied in the old language.
    destroyMenus(*state);
    buildMenus(*state);
    addTooltips(dialog, state->tooltip);
  }
  localizeWindow(dialog, state != nullptr ? state->tooltip : nullptr, currentLanguage().texts, u"WINDOW_DISPLAY_FILES");
}

HWND createDisplayFilterDialog(HINSTANCE instance, HWND owner, DisplayFilterHost& host, bool ntfsVolume) {
  DialogSetup setup{host, ntfsVolume};
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_DISPLAY_FILTER), owner, displayFilterDialogProc,
                            reinterpret_cast<LPARAM>(&setup));
}

DisplayFilterValue readDisplayFilter(HWND dialog) {
  // Another thread would read the boxes while the user changes them (and
  // could block on the dialog's thread): it gets the published filter.
  const bool ownThread = dialog != nullptr && GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId();
  // The caller gets a copy of the last published value; the boxes and the stored state are left
  // untouched.
  if (!ownThread) return *publishedDisplayFilter().snapshot();
  DisplayFilterChecks& checks = storedDisplayFilterChecks();
  // Written into the stored state so that a dialog made again shows the same boxes.
  for (std::size_t i = 0; i < filterBoxCount; ++i) checks.checked[i] = isChecked(dialog, boxIds[i]);
  checks.filterRead = true;
  // Room for 4096 units and the terminating null, so displayFilterValueOf's cut is the only limit.
  std::u16string mask(maxDisplayMaskUnits + 1, u'\0');
  const int length = GetDlgItemTextW(dialog, IDC_FILTER_MASK, asWide(mask.data()), static_cast<int>(mask.size()));
  // GetDlgItemTextW returns 0 for an empty edit and on failure; either way the mask becomes empty.
  mask.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  // The mask is read even while the edit is disabled, so with Files unchecked the last group's
  // list still goes into the value.
  const DisplayFilterValue value = displayFilterValueOf(checks, mask);
  publishedDisplayFilter().publish(value);
  return value;
}

INT_PTR CALLBACK displayFilterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Instantiates the shared dialog procedure with this adapter and drawThemeButton.
  return dialogProcedure<DisplayFilterDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
