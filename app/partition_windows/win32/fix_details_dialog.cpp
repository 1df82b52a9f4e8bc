/*
 * A modal dialog where the user picks, in a checkbox tree, which fixes a repair applies. A copy of
 * the caller's details is edited; OK writes the copy back and Cancel drops it. Each tree item
 * carries its branch and row in lParam, so a toggle maps back to the details. The FixDetails rules
 * then decide what is checked, and every box is redrawn from them. Box clicks and space presses
 * are posted back to the dialog, so the rules read the box after the tree has changed it.
 */
#include "app/partition_windows/win32/fix_details_dialog.h"

#include <commctrl.h>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// An item's lParam: its branch in the high word, 0 for the branch itself
// or the row's index + 1 in the low word; rows without a box carry none.
constexpr LPARAM withoutBox = -1;
// The low word holds the row index + 1, leaving 0 for the branch item itself.
constexpr LPARAM itemIndexMask = 0xFFFF;

// For a branch of value 1 and index 4 this gives (1 << 16) | 5 = 0x10005.
LPARAM paramOf(FixBranch branch, std::size_t index) {
  return (static_cast<LPARAM>(branch) << 16) | static_cast<LPARAM>(index + 1);
}
LPARAM paramOf(FixBranch branch) { return static_cast<LPARAM>(branch) << 16; }

// Passed to init through DialogBoxParamW's lParam; both pointers refer to the caller's objects,
// which outlive the modal dialog.
struct FixDetailsSetup {
  const std::u16string* diskText;
  FixDetails* details;
};

// edited is the working copy shown in the tree; kept points at the caller's details and is
// overwritten only on OK.
struct FixDetailsState {
  FixDetails edited;
  FixDetails* kept;
};

using FixDetailsSlot = OwnedDialogState<FixDetailsState>;

HWND treeOf(HWND dialog) { return GetDlgItem(dialog, IDC_FIX_DETAILS_TREE); }

HTREEITEM insertItem(HWND tree, HTREEITEM parent, const std::u16string& text, LPARAM param) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(asWide(text.c_str()));
  insert.item.lParam = param;
  HTREEITEM item = TreeView_InsertItem(tree, &insert);
  // A boxless item has its state image cleared, which hides its checkbox.
  if (param == withoutBox) TreeView_SetItemState(tree, item, 0, TVIS_STATEIMAGEMASK);
  return item;
}

LPARAM paramOfItem(HWND tree, HTREEITEM item) {
  TVITEMW read{};
  read.mask = TVIF_PARAM | TVIF_HANDLE;
  read.hItem = item;
  // A failed read gives withoutBox, so callers treat the item as having no box.
  return TreeView_GetItem(tree, &read) ? read.lParam : withoutBox;
}

const char16_t* branchText(FixBranch branch) {
  switch (branch) {
    case FixBranch::tableRows:
      return uiStrings.szMissingPrmaryEntries.data();
    case FixBranch::logicals:
      return uiStrings.szLostLogicalDrives.data();
    case FixBranch::bootRecords:
      break;
  }
  return uiStrings.szDamagedBR.data();
}

// Branches with no items are left out, and each row's held texts become boxless children. Boot
// records without a usable copy go last, under their own boxless heading.
void fillTree(HWND tree, const FixDetails& details) {
  for (std::size_t b = 0; b < fixBranchCount; ++b) {
    const auto branch = static_cast<FixBranch>(b);
    const std::vector<FixItem>& items = details.items(branch);
    if (items.empty()) continue;
    HTREEITEM top = insertItem(tree, TVI_ROOT, branchText(branch), paramOf(branch));
    for (std::size_t i = 0; i < items.size(); ++i) {
      HTREEITEM row = insertItem(tree, top, items[i].text, paramOf(branch, i));
      for (const std::u16string& held : items[i].held) insertItem(tree, row, held, withoutBox);
      TreeView_Expand(tree, row, TVE_EXPAND);
    }
    TreeView_Expand(tree, top, TVE_EXPAND);
  }
  if (details.bootsWithoutCopy().empty()) return;
  HTREEITEM top = insertItem(tree, TVI_ROOT, uiStrings.szNoUsableCopy.data(), withoutBox);
  for (const std::u16string& volume : details.bootsWithoutCopy()) insertItem(tree, top, volume, withoutBox);
  TreeView_Expand(tree, top, TVE_EXPAND);
}

// Every box shows what the rules hold.
void showChecks(HWND tree, const FixDetails& details) {
  // Walks only top-level items and their direct children. A boxless top, such as the
  // no-usable-copy heading, is skipped along with its children.
  for (HTREEITEM top = TreeView_GetRoot(tree); top != nullptr; top = TreeView_GetNextSibling(tree, top)) {
    const LPARAM param = paramOfItem(tree, top);
    if (param == withoutBox) continue;
    const auto branch = static_cast<FixBranch>(param >> 16);
    TreeView_SetCheckState(tree, top, details.branchChecked(branch));
    for (HTREEITEM row = TreeView_GetChild(tree, top); row != nullptr; row = TreeView_GetNextSibling(tree, row)) {
      // Every row under a boxed branch carries index + 1, so subtracting 1 gives its position in
      // that branch's items.
      const auto index = static_cast<std::size_t>((paramOfItem(tree, row) & itemIndexMask) - 1);
      TreeView_SetCheckState(tree, row, details.items(branch)[index].checked);
    }
  }
}

// A branch item sets the whole branch, and a row sets one item, showing a message when the table
// has too few slots. All boxes are then redrawn from the rules, so a change they refuse or extend
// shows as they decided.
void onToggled(HWND dialog, FixDetailsState& state, HTREEITEM item) {
  HWND tree = treeOf(dialog);
  const LPARAM param = paramOfItem(tree, item);
  if (param != withoutBox) {
    const bool checked = TreeView_GetCheckState(tree, item) == 1;
    const auto branch = static_cast<FixBranch>(param >> 16);
    const LPARAM index = param & itemIndexMask;
    if (index == 0) {
      state.edited.setBranch(branch, checked);
    } else if (state.edited.setChecked(branch, static_cast<std::size_t>(index - 1), checked) ==
               FixCheckAnswer::notEnoughSlots) {
      MessageBoxW(dialog, asWide(uiStrings.szNotEnoughSlotsInPartitionTable.data()), L"Orvicel",
                  MB_OK | MB_ICONINFORMATION);
    }
  }
  showChecks(tree, state.edited);
}

void onFixDetailsInit(HWND dialog, const FixDetailsSetup& setup) {
  FixDetailsState* state = FixDetailsSlot::make(dialog, *setup.details, setup.details);
  // Without its state no button would answer: the details stay as they were.
  if (state == nullptr) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  localizeWindow(dialog, u"WINDOW_FIX_DETAILS");
  applyUiFontToChildren(dialog);
  const std::u16string caption = std::u16string(uiStrings.szFixDetailsOf.data()) + u" " + *setup.diskText;
  SetWindowTextW(dialog, asWide(caption.c_str()));
  // The boxes are drawn as their states say only when the style is set
  // after the tree exists and before it is filled.
  HWND tree = treeOf(dialog);
  SetWindowLongW(tree, GWL_STYLE, GetWindowLongW(tree, GWL_STYLE) | TVS_CHECKBOXES);
  fillTree(tree, state->edited);
  showChecks(tree, state->edited);
  centerWindow(dialog);
}

INT_PTR onFixDetailsNotify(HWND dialog, const NMHDR& header) {
  if (header.idFrom != IDC_FIX_DETAILS_TREE) return FALSE;
  HWND tree = treeOf(dialog);
  // The tree changes a box after it tells of the click or key: the rules
  // look at it once it has.
  if (header.code == NM_CLICK) {
    TVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(tree, &hit.pt);
    // Only a click on the state icon, which is the box, counts as a toggle.
    if (TreeView_HitTest(tree, &hit) != nullptr && (hit.flags & TVHT_ONITEMSTATEICON) != 0)
      PostMessageW(dialog, msgFixDetailsCheckToggled, 0, reinterpret_cast<LPARAM>(hit.hItem));
  } else if (header.code == TVN_KEYDOWN && reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_SPACE) {
    // Space toggles the selected item's box, so the selection is what gets posted.
    if (HTREEITEM selected = TreeView_GetSelection(tree))
      PostMessageW(dialog, msgFixDetailsCheckToggled, 0, reinterpret_cast<LPARAM>(selected));
  }
  return FALSE;
}

struct FixDetailsDialog {
  using Slot = FixDetailsSlot;

  static constexpr auto init = onFixDetailsInit;

  // Messages not handled here return nullopt and are left to dialogProcedure.
  static std::optional<INT_PTR> handle(HWND dialog, FixDetailsState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case msgFixDetailsCheckToggled:
        onToggled(dialog, state, reinterpret_cast<HTREEITEM>(lParam));
        return TRUE;
      case WM_NOTIFY:
        return onFixDetailsNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
      case WM_COMMAND:
        // OK copies the edited details into the caller's before closing; Cancel closes without
        // touching them.
        if (LOWORD(wParam) == IDOK) {
          *state.kept = state.edited;
          EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
      default:
        return std::nullopt;
    }
  }
};

INT_PTR CALLBACK fixDetailsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<FixDetailsDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace

// Returns true only when the dialog ended with OK, the only path that writes back into details.
bool editFixDetails(HINSTANCE instance, HWND owner, const std::u16string& diskText, FixDetails& details) {
  const FixDetailsSetup setup{&diskText, &details};
  return DialogBoxParamW(instance, L"FIXDETAILS", owner, fixDetailsDialogProc, reinterpret_cast<LPARAM>(&setup)) ==
         IDOK;
}

}  // namespace orvicel::win32
