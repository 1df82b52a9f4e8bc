// The explorer in the language the user picks while it is open: its own
// texts, menus and panes, and the windows it keeps beside it.
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_state.h"
#include "app/explorer/win32/explorer_popup_texts.h"
#include "app/explorer/win32/explorer_handlers.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/load_language.h"
#include "app/language/win32/localize_window.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

void relocalizeOpenExplorer(HWND window) {
  if (window == nullptr || window != explorerWindow()) return;
  if (Explorer* explorer = BorrowedDialogState<Explorer>::of(window)) explorer->relocalize();
}

}  // namespace

void listenToLanguageChanges() {
  static bool listening = false;
  if (listening) return;
  addLanguageListener(relocalizeOpenExplorer);
  listening = true;
}

void Explorer::relocalize() {
  localizeWindow(window_, u"WINDOW_EXPLORER");
  listPane_.fitColumnsToTitles();
  layout_.arrange();
  // The menu bar took its texts by position: what the window states in it
  // (greyed commands, checks, the scan's item, the favourites) is set again.
  // The View menu's Details or Miniatures mark stays: the view shown now,
  // which the thumbnail view's feature sets, does not change with the texts.
  ExplorerCommands::setFeatureMenus(*this);
  CheckMenuItem(GetMenu(window_), CMD_FOLDERS_TREE, layout_.treeShown() ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(GetMenu(window_), CMD_DISPLAY_FILTER, sideWindows_.displayFilterShown() ? MF_CHECKED : MF_UNCHECKED);
  navigation_.rebuildFavoritesMenu();
  scan_.relocalize();
  menus_.applyTexts();
  applySearchCueBanner(bars_.searchCombo());
  treePane_.relocalize();
  sideWindows_.relocalize();
  // The virtual folders' rows are named in the language.
  refreshCurrentFolder();
}

}  // namespace orvicel::win32
