/*
 * Routes the explorer dialog's messages to the Explorer object and its panes. procedure binds the
 * Explorer passed with WM_INITDIALOG to the window through ExplorerSlot, finds it again on each
 * later message and unbinds it at WM_NCDESTROY. dispatch offers every message to the search first,
 * then switches to small handlers. initDialog attaches and creates the panes in a set order, and
 * destroyed undoes the timers and colour views and ends the message loop. explorerOpenNow holds
 * the open window between those two messages for openExplorerWindow and explorerWindow.
 */
#include <windowsx.h>

#include "app/common/product_caption.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/explorer/win32/explorer_handlers.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/explorer_panes.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/scan_windows/win32/deep_scan_thread.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// Set in initDialog and cleared in destroyed, so it is null while no explorer window is open.
HWND explorerOpenNow = nullptr;

}  // namespace

// Returns a reference, so a caller keeping it sees the window appear and vanish without calling
// again.
const HWND& openExplorerWindow() { return explorerOpenNow; }

HWND explorerWindow() { return explorerOpenNow; }

INT_PTR CALLBACK ExplorerMessages::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_INITDIALOG carries the Explorer in lParam. It is stored before the lookup, so the same
  // message is then dispatched. Messages that arrive before it find no Explorer and return FALSE.
  if (message == WM_INITDIALOG) ExplorerSlot::keep(window, *reinterpret_cast<Explorer*>(lParam)).window_ = window;
  Explorer* explorer = ExplorerSlot::of(window);
  if (explorer == nullptr) return FALSE;
  const INT_PTR answer = dispatch(*explorer, message, wParam, lParam);
  // The slot is forgotten only after dispatch, so WM_NCDESTROY itself still reaches the Explorer.
  // window_ is cleared so the Explorer no longer holds the destroyed handle.
  if (message == WM_NCDESTROY) {
    ExplorerSlot::forget(window);
    explorer->window_ = nullptr;
  }
  return answer;
}

INT_PTR ExplorerMessages::dispatch(Explorer& explorer, UINT message, WPARAM wParam, LPARAM lParam) {
  // When the search handles a message, no other handler below sees it.
  if (explorer.search_.handle(message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return initDialog(explorer);
    // The default handling still sends WM_SIZE and WM_MOVE.
    case WM_WINDOWPOSCHANGED: explorer.sideWindows_.explorerMoved(explorer.window_); return FALSE;
    case WM_SIZE: return resized(explorer);
    // Only the minimum tracking size is set; the other limits stay as the system filled them.
    case WM_GETMINMAXINFO: return minimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
    // TRUE tells the dialog manager the cursor was set; FALSE lets the default cursor apply.
    case WM_SETCURSOR: return explorer.layout_.setCursor(wParam, lParam) ? TRUE : FALSE;
    // Button and mouse moves on the dialog's own surface, not on its child controls, go to the
    // layout.
    case WM_LBUTTONDOWN: explorer.layout_.buttonDown(lParam); return TRUE;
    case WM_MOUSEMOVE: explorer.layout_.mouseMoved(wParam, lParam); return TRUE;
    case WM_LBUTTONUP: explorer.layout_.buttonUp(); return TRUE;
    // wParam is the window that was clicked. The point is in screen coordinates and is -1,-1 when
    // the menu is asked for from the keyboard, which the signed GET_X_LPARAM keeps.
    case WM_CONTEXTMENU:
      ExplorerCommands::showContextMenu(explorer, reinterpret_cast<HWND>(wParam),
                                        {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_TIMER: return timer(explorer, wParam);
    // LOWORD is the command id; HIWORD is the notification code, 0 for menus and 1 for
    // accelerators.
    case WM_COMMAND: ExplorerCommands::run(explorer, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: return notify(explorer, *reinterpret_cast<const NMHDR*>(lParam));
    // lParam is a ListingOutcome that Explorer::listingDone hands to the list pane together with
    // the generation. The list pane returns it as a unique_ptr or as null.
    case msgListingDone: explorer.listingDone(wParam, reinterpret_cast<ListingOutcome*>(lParam)); return TRUE;
    case msgListingProgress: return listingProgress(explorer);
    case msgTreeExpanded: explorer.treePane_.expanded(reinterpret_cast<TreeExpansion*>(lParam)); return TRUE;
    case msgShowFolder: explorer.treePane_.showFolder(reinterpret_cast<HTREEITEM>(lParam)); return TRUE;
    case msgAutoStartScan: return autoStartScan(explorer);
    case msgDeepScanProgress: return scanProgress(explorer);
    case msgFreeSpaceMapping: explorer.scan_.showMapping(static_cast<std::uint32_t>(wParam)); return TRUE;
    case msgDeepScanPaused: explorer.scan_.showPaused(); return TRUE;
    // Resuming needs no change in the window; the message is only consumed.
    case msgDeepScanResumed: return TRUE;
    case msgPartitionsMet: explorer.scan_.takePartitionsMet(); return TRUE;
    case msgEntriesMerged: return entriesMerged(explorer);
    case msgTreeRefreshed: explorer.treePane_.refreshed(reinterpret_cast<TreeRefresh*>(lParam)); return TRUE;
    case msgAskSaveSession: return askSaveSession(explorer);
    case msgDeepScanEnded: return deepScanEnded(explorer, wParam, lParam);
    case msgStartSearch: return startSearch(explorer, reinterpret_cast<const SearchCriteria*>(lParam));
    case msgBreakSearch: explorer.search_.breakSearch(); return TRUE;
    // Both pointers belong to the sender and are read only during this message. The answer goes
    // back through DWLP_MSGRESULT.
    case msgReplaceFocusedRow:
      return replaceFocusedRow(explorer, *reinterpret_cast<const FocusedRow*>(wParam),
                               *reinterpret_cast<const ScanEntry*>(lParam));
    // WM_CLOSE does not destroy the window itself; DestroyWindow is called only when this message
    // arrives.
    case msgCloseExplorer: DestroyWindow(explorer.window_); return TRUE;
    case WM_CLOSE: ExplorerCommands::close(explorer); return TRUE;
    case WM_DESTROY: return destroyed(explorer);
    default: return FALSE;
  }
}

// Order matters where a step uses what an earlier one made. The bars are attached before
// navigation takes their path box, and they are created before navigation gets its buttons and the
// search gets its combos and status bar. The root is set before the tree is created from rootPath.
INT_PTR ExplorerMessages::initDialog(Explorer& explorer) {
  const HWND window = explorer.window_;
  // Published first, so the open window is known during the rest of setup.
  explorerOpenNow = window;
  explorer.scan_.attach(window);
  explorer.treePane_.attach(window, GetDlgItem(window, IDC_EXPLORER_TREE),
                            GetDlgItem(window, IDC_EXPLORER_TREE_PROGRESS));
  explorer.bars_.attach(window);
  explorer.navigation_.attach(window, explorer.bars_.pathCombo());
  explorer.layout_.attach(window);
  // The caption goes through a u16string, so SetWindowTextW gets a terminated buffer.
  SetWindowTextW(window, asWide(std::u16string(productCaption).c_str()));
  // The same icon serves as both the big and the small icon. With no icon loaded, the window keeps
  // the default one.
  if (uiResources().mainIcon != nullptr) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(uiResources().mainIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(uiResources().mainIcon));
  }
  applyUiFontToChildren(window);
  explorer.sideWindows_.createReadingDialogs(explorer.setup_.instance, window);
  explorer.bars_.create(explorer.setup_.instance);
  explorer.navigation_.attachButtons(explorer.bars_.navigationBar());
  explorer.listPane_.attach(window, GetDlgItem(window, IDC_EXPLORER_LIST));
  // Hits found by the search reach the list pane only through showResults, which passes newSearch
  // on unchanged.
  explorer.search_.attach({.explorer = window,
                           .pathCombo = explorer.bars_.pathCombo(),
                           .searchCombo = explorer.bars_.searchCombo(),
                           .status = explorer.bars_.status(),
                           .showResults = [&explorer](std::shared_ptr<const Listing> hits, bool newSearch) {
                             explorer.listPane_.showFound(std::move(hits), newSearch);
                           }});
  // The cancel callback lets the listing windows stop a listing running in the list pane.
  explorer.sideWindows_.createListingWindows(
      explorer.setup_.instance, window, explorer.listPane_.handle(),
      [&explorer] { explorer.listPane_.cancelListing(); }, explorer,
      explorer.rules_.filtersEncryptedCompressedAndMetafiles());
  // A colour changed in the display filter shows in the rows at once.
  addDisplayColorView(explorer.listPane_.handle());
  addDisplayColorView(explorer.treePane_.handle());
  // The root path must exist before treePane_.create reads it on the next line.
  explorer.navigation_.setRoot(explorer.setup_.driveLetter, explorer.setup_.imageName,
                               rootFolderReference(explorer.setup_.volume));
  explorer.treePane_.create(explorer.navigation_.rootPath());
  // A loaded session's history and favourites; the folder it was saved in
  // is listed in place of the root once the tree is ready.
  if (explorer.setup_.resume && explorer.setup_.resume->trailer) {
    explorer.navigation_.restore(*explorer.setup_.resume->trailer, sessionFolderBounds(explorer.explored_));
  }
  localizeWindow(window, u"WINDOW_EXPLORER");
  explorer.listPane_.fitColumnsToTitles();
  ExplorerCommands::setFeatureMenus(explorer);
  explorer.setup_.commands.explorerOpened(window);
  // The menu starts with the folder tree checked and Details chosen among the radio items
  // CMD_DETAILS to CMD_MINIATURES.
  CheckMenuItem(GetMenu(window), CMD_FOLDERS_TREE, MF_CHECKED);
  CheckMenuRadioItem(GetMenu(window), CMD_DETAILS, CMD_MINIATURES, CMD_DETAILS, MF_BYCOMMAND);
  // This timer calls refreshWhileScanning every 250 ms. startListing stops it and listingDone
  // starts it again.
  SetTimer(window, listCountTimer, 250, nullptr);
  sizeMainWindow(window, 0.81, 0.82);
  // arrange runs last, once every child window exists and the window has its size.
  explorer.layout_.arrange();
  return TRUE;
}

INT_PTR ExplorerMessages::resized(Explorer& explorer) {
  // The status bar refits its own width on WM_SIZE before the layout arranges the rest around it.
  SendMessageW(explorer.bars_.status(), WM_SIZE, 0, 0);
  explorer.layout_.arrange();
  return TRUE;
}

INT_PTR ExplorerMessages::minimumSize(MINMAXINFO& info) {
  // The user cannot drag the window smaller than this; the maximum limits are left alone.
  info.ptMinTrackSize = {explorerMinimumSize.width, explorerMinimumSize.height};
  return TRUE;
}

// pleaseWaitTimer, typeAheadTimer and treeSelectTimer are one-shot: each is killed before it acts.
// listCountTimer keeps repeating. Unknown ids are ignored.
INT_PTR ExplorerMessages::timer(Explorer& explorer, UINT_PTR id) {
  if (id == listCountTimer) {
    explorer.refreshWhileScanning();
  } else if (id == pleaseWaitTimer) {
    KillTimer(explorer.window_, pleaseWaitTimer);
    // The please-wait window appears only if the listing still runs when the delay ends, so short
    // listings show none.
    if (explorer.listingRunning()) explorer.sideWindows_.showPleaseWait();
  } else if (id == typeAheadTimer) {
    KillTimer(explorer.window_, typeAheadTimer);
    explorer.listPane_.typeAheadEnded();
  } else if (id == treeSelectTimer) {
    KillTimer(explorer.window_, treeSelectTimer);
    explorer.treePane_.selectionSettled();
  }
  return TRUE;
}

// Every WM_NOTIFY is answered through DWLP_MSGRESULT, which the dialog manager reads because TRUE
// is returned. Notifications from the list and the tree go to their panes, and the others are
// chosen by code. The result stays 0 for RBN_HEIGHTCHANGE and TTN_GETDISPINFOW.
INT_PTR ExplorerMessages::notify(Explorer& explorer, const NMHDR& header) {
  LRESULT result = 0;
  if (header.hwndFrom == explorer.listPane_.handle()) {
    result = explorer.listPane_.notify(const_cast<NMHDR*>(&header));
  } else if (header.hwndFrom == explorer.treePane_.handle()) {
    result = explorer.treePane_.notify(const_cast<NMHDR*>(&header));
  } else if (header.code == TBN_DROPDOWN) {
    result = showSearchMenu(explorer, header);
  } else if (header.code == RBN_HEIGHTCHANGE) {
    explorer.layout_.arrange();
  } else if (header.code == TTN_GETDISPINFOW) {
    // The toolbars' tooltips ask through the rebar; the texts follow
    // the language chosen while the window is open.
    auto* tip = reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(&header));
    // When toolbarTip has no text for the id, lpszText is left as the tooltip control set it.
    if (const char16_t* text = ExplorerBars::toolbarTip(header.idFrom))
      tip->lpszText = const_cast<LPWSTR>(asWide(text));
  }
  SetWindowLongPtrW(explorer.window_, DWLP_MSGRESULT, result);
  return TRUE;
}

// Break is enabled only while a search runs, and Advanced search only while none runs. Both are
// set only when breakSearch is offered; otherwise they keep their states in the menu.
LRESULT ExplorerMessages::showSearchMenu(Explorer& explorer, const NMHDR& header) {
  RECT button{};
  SendMessageW(header.hwndFrom, TB_GETRECT, CMD_FIND, reinterpret_cast<LPARAM>(&button));
  const HMENU popup = explorer.menus_.searchPopup();
  if (explorer.setup_.commands.offers(ExplorerFeature::breakSearch)) {
    EnableMenuItem(popup, CMD_BREAK, MF_BYCOMMAND | (explorer.search_.running() ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(popup, CMD_ADVANCED_SEARCH, MF_BYCOMMAND | (explorer.search_.running() ? MF_GRAYED : MF_ENABLED));
  }
  // TB_GETRECT gives toolbar client coordinates. Mapping the RECT as two points turns both corners
  // into screen coordinates for TrackPopupMenu.
  MapWindowPoints(header.hwndFrom, nullptr, reinterpret_cast<POINT*>(&button), 2);
  // quietTips lives until the function returns, so its effect on the toolbar's tooltip control
  // lasts while TrackPopupMenu runs. TrackPopupMenu returns only when the menu closes.
  const TooltipHeldBack quietTips(reinterpret_cast<HWND>(SendMessageW(header.hwndFrom, TB_GETTOOLTIPS, 0, 0)));
  // The first submenu opens under the button's left edge. The chosen command reaches the explorer
  // window as WM_COMMAND.
  TrackPopupMenu(GetSubMenu(popup, 0), TPM_LEFTALIGN, button.left, button.bottom, 0, explorer.window_, nullptr);
  // TBDDRET_DEFAULT tells the toolbar the drop-down was handled.
  return TBDDRET_DEFAULT;
}

INT_PTR ExplorerMessages::listingProgress(Explorer& explorer) {
  explorer.sideWindows_.showListingPercent(explorer.listPane_.takeListingPercent());
  return TRUE;
}

INT_PTR ExplorerMessages::autoStartScan(Explorer& explorer) {
  // A true result from autoStart is handled by ExplorerCommands::scanEnded, as after
  // msgDeepScanEnded, but scanWalkedWhole_ is left unchanged.
  if (explorer.scan_.autoStart()) ExplorerCommands::scanEnded(explorer);
  return TRUE;
}

INT_PTR ExplorerMessages::scanProgress(Explorer& explorer) {
  explorer.scan_.showProgress();
  explorer.treePane_.updateCounts();
  return TRUE;
}

INT_PTR ExplorerMessages::entriesMerged(Explorer& explorer) {
  explorer.scan_.takeEntriesMerged();
  explorer.treePane_.refreshAfterMerge();
  return TRUE;
}

INT_PTR ExplorerMessages::askSaveSession(Explorer& explorer) {
  // Without the saveSession feature, no prompt is shown and the scan gets false.
  explorer.scan_.answerSaveSession(explorer.setup_.commands.offers(ExplorerFeature::saveSession) &&
                                   MessageBoxW(explorer.window_, asWide(uiStrings.szSaveSessionPrompt.data()),
                                               L"Orvicel", MB_YESNO | MB_ICONQUESTION) == IDYES);
  return TRUE;
}

INT_PTR ExplorerMessages::deepScanEnded(Explorer& explorer, WPARAM end, LPARAM saveAsked) {
  // Only DeepScanEnd::finished sets the flag; any other end clears it.
  explorer.scanWalkedWhole_ = static_cast<DeepScanEnd>(end) == DeepScanEnd::finished;
  ExplorerCommands::scanEnded(explorer);
  // When lParam is 1, the session is saved as the menu command would save it, after scanEnded has
  // run.
  if (saveAsked == 1) ExplorerCommands::run(explorer, CMD_SAVE_SESSION, 0);
  return TRUE;
}

INT_PTR ExplorerMessages::startSearch(Explorer& explorer, const SearchCriteria* criteria) {
  // A null pointer starts the search with std::nullopt. Otherwise the criteria are copied before
  // the message returns.
  explorer.search_.start(criteria != nullptr ? std::optional<SearchCriteria>(*criteria) : std::nullopt,
                         explorer.searchStart(), explorer.listingRunning());
  return TRUE;
}

INT_PTR ExplorerMessages::replaceFocusedRow(Explorer& explorer, const FocusedRow& focused, const ScanEntry& record) {
  bool replaced = false;
  // The row is replaced only in the listing it came from. If another listing is shown or a listing
  // is running, nothing changes and the sender gets 0.
  if (explorer.listPane_.current() == focused.listing && !explorer.listingRunning()) {
    try {
      // If memory runs out, a warning is shown and the sender gets 0.
      explorer.listPane_.show(focused.listing->withRecord(focused.row, record), true);
      replaced = true;
    } catch (const std::bad_alloc&) {
      explorer.warnOutOfMemory();
    }
  }
  // A dialog answers a sent message through DWLP_MSGRESULT.
  SetWindowLongPtrW(explorer.window_, DWLP_MSGRESULT, replaced);
  return TRUE;
}

INT_PTR ExplorerMessages::destroyed(Explorer& explorer) {
  // The scan is told first, before the colour views, the timers and the side windows go.
  explorer.scan_.windowDestroyed();
  removeDisplayColorView(explorer.listPane_.handle());
  removeDisplayColorView(explorer.treePane_.handle());
  for (UINT_PTR timer : {treeSelectTimer, pleaseWaitTimer, typeAheadTimer, listCountTimer})
    KillTimer(explorer.window_, timer);
  explorer.sideWindows_.destroy();
  explorerOpenNow = nullptr;
  // Closing the explorer posts WM_QUIT and so ends this thread's message loop.
  PostQuitMessage(0);
  return TRUE;
}

}  // namespace orvicel::win32
