/*
 * Runs the found-partitions dialog in two modes through one dialog procedure. chooseFoundPartition
 * shows it modally, where Open becomes the returned choice and Back ends the dialog.
 * FoundPartitionsWindow shows it modelessly beside the explorer with the caller's own actions.
 * Each window owns a FoundPartitionsState built from the setup passed as creation parameter; its
 * FoundPartitionChoice tracks the picked record and that record's drive settings, and the list is
 * drawn from content() at init, in custom draw and on relocalization. Modeless windows are kept in
 * a shared list so that one language listener relocalizes each of them, and close takes a window
 * out of that list before destroying it.
 */
#include "app/partition_windows/win32/found_partitions_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/drive_windows/win32/drive_settings_dialog.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/load_language.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/partition_windows/found_partition_rows.h"
#include "app/partition_windows/win32/found_partition_list.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

constexpr int foundButtonIconSize = 16;

// Opacity of a modeless list while another window is active, out of 255 for fully opaque.
constexpr BYTE inactiveAlpha = 180;

// Passed by address as the dialog's creation parameter and handed to the state's constructor at
// init; the caller keeps it alive across that call.
struct FoundPartitionsSetup {
  std::span<const VolumeRecord> records;
  FoundPartitionsActions actions;
  FoundPartitionsLooks looks;
  bool besideExplorer = false;
};

struct FoundPartitionsState {
  explicit FoundPartitionsState(const FoundPartitionsSetup& setup)
      : choice(setup.records), actions(setup.actions), looks(setup.looks), besideExplorer(setup.besideExplorer) {}
  FoundPartitionChoice choice;
  FoundPartitionsActions actions;
  FoundPartitionsLooks looks;
  bool besideExplorer;

  // Built on demand, so custom draw and relocalization always see the current records, statuses
  // and group header.
  FoundListContent content() const {
    return {.records = choice.records(), .statuses = looks.statuses, .groupHeader = looks.groupHeader,
            .kind = FoundListKind::results};
  }
};

using FoundPartitionsSlot = OwnedDialogState<FoundPartitionsState>;

HWND foundListOf(HWND dialog) { return GetDlgItem(dialog, IDC_FOUND_PARTITIONS_LIST); }

void setFoundButtonIcon(HWND dialog, int id, LPCWSTR icon, LPCWSTR disabledIcon) {
  HWND button = GetDlgItem(dialog, id);
  themeButtonSetIcon(button, uiIcon(icon, foundButtonIconSize), foundButtonIconSize, foundButtonIconSize);
  themeButtonSetIconEx(button, uiIcon(disabledIcon, foundButtonIconSize), foundButtonIconSize, foundButtonIconSize);
}

// Repair follows the Open flag, so it is enabled exactly when Open is.
void showFoundButtons(HWND dialog, const FoundPartitionsState& state) {
  const FoundPartitionButtons buttons = state.choice.buttons();
  EnableWindow(GetDlgItem(dialog, IDOK), buttons.open);
  EnableWindow(GetDlgItem(dialog, IDC_FOUND_PARTITIONS_SETTINGS), buttons.settings);
  EnableWindow(GetDlgItem(dialog, IDC_FOUND_PARTITIONS_REPAIR), buttons.open);
}

void onFoundPartitionsInit(HWND dialog, const FoundPartitionsSetup& setup) {
  FoundPartitionsState* state = FoundPartitionsSlot::make(dialog, setup);
  // Without its state no button would answer. The chooser ends as if Back
  // were pressed; the list beside the explorer is destroyed by show, which
  // made it.
  if (state == nullptr) {
    if (!setup.besideExplorer) EndDialog(dialog, IDCANCEL);
    return;
  }
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  localizeWindow(dialog, u"WINDOW_SUBPART");
  applyUiFontToChildren(dialog);
  setFoundButtonIcon(dialog, IDOK, L"NEXT", L"NEXT0");
  setFoundButtonIcon(dialog, IDCANCEL, L"BACK", L"BACK0");
  setFoundButtonIcon(dialog, IDC_FOUND_PARTITIONS_SETTINGS, L"DRIVE_SETTINGS", L"DRIVE_SETTINGS0");
  // Repair is hidden whenever the caller gave no repair action; the modal chooser keeps whatever
  // repair action came in `extra`.
  ShowWindow(GetDlgItem(dialog, IDC_FOUND_PARTITIONS_REPAIR), state->actions.repair ? SW_SHOW : SW_HIDE);
  showFoundPartitions(foundListOf(dialog), state->content());
  showFoundButtons(dialog, *state);
  // Beside the explorer the list steps back while the explorer is used.
  if (state->besideExplorer) {
    // The layered style must be set before SetLayeredWindowAttributes takes effect; the window
    // starts fully opaque.
    SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(dialog, 0, 255, LWA_ALPHA);
  }
  centerWindow(dialog);
}

void onActivate(HWND dialog, const FoundPartitionsState& state, bool active) {
  // Only modeless windows were made layered, so a modal list ignores activation.
  if (state.besideExplorer) SetLayeredWindowAttributes(dialog, 0, active ? 255 : inactiveAlpha, LWA_ALPHA);
}

void onFoundSelection(HWND dialog, FoundPartitionsState& state) {
  // No selection, or a row index outside the records, reaches pick as nullopt; the buttons are
  // then re-evaluated from the new pick.
  state.choice.pick(selectedFoundRecord(foundListOf(dialog), state.choice.size()));
  showFoundButtons(dialog, state);
}

void onFoundOpen(HWND dialog, FoundPartitionsState& state) {
  const VolumeRecord* picked = state.choice.picked();
  DriveSettings* settings = state.choice.pickedSettings();
  // Open needs a picked record, its settings and an open action; missing any, it does nothing. In
  // the modal chooser this action ends the dialog.
  if (picked != nullptr && settings != nullptr && state.actions.open) state.actions.open(dialog, *picked, *settings);
}

void onFoundSettings(HWND dialog, FoundPartitionsState& state) {
  // The settings flag guards the dereferences below, which assume a picked record with settings.
  if (!state.choice.buttons().settings) return;
  const VolumeRecord& picked = *state.choice.picked();
  showDriveSettingsDialog(dialog, *state.choice.pickedSettings(), picked.foundLabel.get());
}

void showFoundRowMenu(HWND dialog, FoundPartitionsState& state, LPARAM at) {
  // The menu appears only over a picked record.
  if (state.choice.picked() == nullptr) return;
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  AppendMenuW(menu, MF_STRING, IDM_FOUND_PARTITIONS_OPEN, asWide(uiStrings.szOpenDisk.data()));
  // The Settings item reuses the button's id, so choosing it goes through onFoundSettings and its
  // guard.
  AppendMenuW(menu, state.choice.buttons().settings ? MF_STRING : MF_STRING | MF_GRAYED,
              IDC_FOUND_PARTITIONS_SETTINGS, asWide(uiStrings.szDiskAdvanced.data()));
  SetMenuDefaultItem(menu, IDM_FOUND_PARTITIONS_OPEN, FALSE);
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // A context menu opened from the keyboard reports (-1, -1), so the menu opens at the cursor
  // instead.
  if (point.x == -1 && point.y == -1) GetCursorPos(&point);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, dialog, nullptr);
  DestroyMenu(menu);
}

// Cancel only calls the back action. In the modal chooser that ends the dialog; without a back
// action, Cancel and the close box do nothing.
void onFoundPartitionsCommand(HWND dialog, FoundPartitionsState& state, int id) {
  switch (id) {
    case IDOK:
    case IDM_FOUND_PARTITIONS_OPEN:
      onFoundOpen(dialog, state);
      return;
    case IDCANCEL:
      if (state.actions.back) state.actions.back(dialog);
      return;
    case IDC_FOUND_PARTITIONS_SETTINGS:
      onFoundSettings(dialog, state);
      return;
    case IDC_FOUND_PARTITIONS_REPAIR:
      if (state.actions.repair && state.choice.picked() != nullptr) state.actions.repair(dialog, *state.choice.picked());
      return;
    default:
      return;
  }
}

INT_PTR onFoundPartitionsNotify(HWND dialog, FoundPartitionsState& state, const NMHDR& header) {
  if (header.idFrom != IDC_FOUND_PARTITIONS_LIST) return FALSE;
  if (header.code == LVN_ITEMCHANGED) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // Only state changes (selection, focus) re-pick; other item changes are ignored.
    if ((change.uChanged & LVIF_STATE) != 0) onFoundSelection(dialog, state);
  } else if (header.code == NM_DBLCLK) {
    onFoundOpen(dialog, state);
  } else if (header.code == NM_CUSTOMDRAW) {
    auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
    // A dialog procedure returns the custom-draw result through DWLP_MSGRESULT and must return
    // TRUE for it to be used.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, drawFoundPartitionRow(draw, state.content()));
    return TRUE;
  }
  return FALSE;
}

struct FoundPartitionsDialog {
  using Slot = FoundPartitionsSlot;

  static constexpr auto init = onFoundPartitionsInit;

  static std::optional<INT_PTR> handle(HWND dialog, FoundPartitionsState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND:
        onFoundPartitionsCommand(dialog, state, LOWORD(wParam));
        return TRUE;
      case WM_NOTIFY:
        return onFoundPartitionsNotify(dialog, state, *reinterpret_cast<const NMHDR*>(lParam));
      case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == foundListOf(dialog)) showFoundRowMenu(dialog, state, lParam);
        return TRUE;
      case WM_ACTIVATE:
        // Activation is passed on as unhandled, so default dialog handling of WM_ACTIVATE still
        // happens.
        onActivate(dialog, state, LOWORD(wParam) != WA_INACTIVE);
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }
};

INT_PTR CALLBACK foundPartitionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<FoundPartitionsDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

// The lists open beside the explorer, which live on while the user picks
// another language there.
std::vector<HWND>& listsBesideExplorer() {
  // Holds each modeless list between show and close; a function-local static, so it exists before
  // the first listener call.
  static std::vector<HWND> lists;
  return lists;
}

// The window's texts, and the rows (their labels and states are the
// language's) made again with the same row selected.
void relocalizeList(HWND dialog) {
  localizeWindow(dialog, u"WINDOW_SUBPART");
  FoundPartitionsState* state = FoundPartitionsSlot::of(dialog);
  if (state == nullptr) return;
  HWND list = foundListOf(dialog);
  // The picked index is read before the rebuild clears the rows and their selection.
  const std::optional<std::size_t> picked = state->choice.pickedIndex();
  showFoundPartitions(list, state->content());
  // Reselecting raises LVN_ITEMCHANGED, which picks the same record again and refreshes the
  // buttons.
  if (picked) selectFoundRecord(list, *picked);
}

void relocalizeListsBesideExplorer(HWND) {
  for (HWND dialog : listsBesideExplorer()) relocalizeList(dialog);
}

}  // namespace

std::optional<FoundPartitionsChoice> chooseFoundPartition(HINSTANCE instance, HWND owner,
                                                          std::span<const VolumeRecord> records,
                                                          const FoundPartitionsActions& extra,
                                                          FoundPartitionsLooks looks) {
  std::optional<FoundPartitionsChoice> chosen;
  FoundPartitionsSetup setup{.records = records, .actions = extra, .looks = std::move(looks), .besideExplorer = false};
  // Open and back are always replaced here, so only `extra`'s repair action survives. `chosen` is
  // captured by reference and outlives the modal loop.
  setup.actions.open = [&chosen](HWND list, const VolumeRecord& picked, const DriveSettings& settings) {
    chosen = FoundPartitionsChoice{.record = picked, .settings = settings};
    EndDialog(list, IDOK);
  };
  setup.actions.back = [](HWND list) { EndDialog(list, IDCANCEL); };
  // `setup` lives on this frame for the whole modal loop, so the state may refer back to it.
  DialogBoxParamW(instance, L"SUBPARTDLG", owner, foundPartitionsDialogProc, reinterpret_cast<LPARAM>(&setup));
  // Stays empty when the user went back, closed the list, or the state could not be made.
  return chosen;
}

void FoundPartitionsWindow::show(HINSTANCE instance, HWND owner, std::span<const VolumeRecord> records,
                                 FoundPartitionsActions actions, FoundPartitionsLooks looks) {
  // Each show builds a new window, so any earlier one is closed and taken out of the
  // relocalization list first.
  close();
  const FoundPartitionsSetup setup{
      .records = records, .actions = std::move(actions), .looks = std::move(looks), .besideExplorer = true};
  // CreateDialogParamW sends WM_INITDIALOG before it returns, so the local `setup` is still alive
  // when the state is built.
  window_ = CreateDialogParamW(instance, L"SUBPARTDLG", owner, foundPartitionsDialogProc,
                               reinterpret_cast<LPARAM>(&setup));
  if (window_ == nullptr) return;
  // A modeless dialog is not ended by the init handler on failure, so it is destroyed here
  // instead.
  if (FoundPartitionsSlot::of(window_) == nullptr) {
    DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  // Registers the language listener once, on the first modeless show; later shows reuse it.
  static const bool listening = [] {
    addLanguageListener(relocalizeListsBesideExplorer);
    return true;
  }();
  static_cast<void>(listening);
  listsBesideExplorer().push_back(window_);
  ShowWindow(window_, SW_SHOW);
}

void FoundPartitionsWindow::hide() {
  // Hiding keeps the window, its state and its place in the relocalization list; only close
  // removes them.
  if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
}

void FoundPartitionsWindow::close() {
  if (window_ == nullptr) return;
  // Removed before destruction, so the language listener never relocalizes a destroyed window.
  std::erase(listsBesideExplorer(), window_);
  DestroyWindow(window_);
  window_ = nullptr;
}

}  // namespace orvicel::win32
