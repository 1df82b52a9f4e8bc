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

HWND explorerOpenNow = nullptr;

using SessionSlot = BorrowedDialogState<ExplorerSession>;

}  // namespace

const HWND& openExplorerWindow() { return explorerOpenNow; }

HWND explorerWindow() { return explorerOpenNow; }

INT_PTR CALLBACK ExplorerMessages::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SessionSlot::keep(window, *reinterpret_cast<ExplorerSession*>(lParam)).window_ = window;
  ExplorerSession* explorer = SessionSlot::of(window);
  if (explorer == nullptr) return FALSE;
  const INT_PTR answer = dispatch(*explorer, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SessionSlot::forget(window);
    explorer->window_ = nullptr;
  }
  return answer;
}

INT_PTR ExplorerMessages::dispatch(ExplorerSession& e, UINT message, WPARAM wParam, LPARAM lParam) {
  if (e.search_.handle(message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return initDialog(e);
    // The default handling still sends WM_SIZE and WM_MOVE.
    case WM_WINDOWPOSCHANGED: e.sideWindows_.explorerMoved(e.window_); return FALSE;
    case WM_SIZE: return resized(e);
    case WM_GETMINMAXINFO: return minimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_SETCURSOR: return e.layout_.setCursor(wParam, lParam) ? TRUE : FALSE;
    case WM_LBUTTONDOWN: e.layout_.buttonDown(lParam); return TRUE;
    case WM_MOUSEMOVE: e.layout_.mouseMoved(wParam, lParam); return TRUE;
    case WM_LBUTTONUP: e.layout_.buttonUp(); return TRUE;
    case WM_CONTEXTMENU:
      ExplorerCommands::showContextMenu(e, reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_TIMER: return timer(e, wParam);
    case WM_COMMAND: ExplorerCommands::run(e, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: return notify(e, *reinterpret_cast<const NMHDR*>(lParam));
    case msgListingDone: e.listingDone(wParam, reinterpret_cast<ListingOutcome*>(lParam)); return TRUE;
    case msgListingProgress: return listingProgress(e);
    case msgTreeExpanded: e.treePane_.expanded(reinterpret_cast<TreeExpansion*>(lParam)); return TRUE;
    case msgShowFolder: e.treePane_.showFolder(reinterpret_cast<HTREEITEM>(lParam)); return TRUE;
    case msgAutoStartScan: return autoStartScan(e);
    case msgDeepScanProgress: return scanProgress(e);
    case msgFreeSpaceMapping: e.scan_.showMapping(static_cast<std::uint32_t>(wParam)); return TRUE;
    case msgDeepScanPaused: e.scan_.showPaused(); return TRUE;
    case msgDeepScanResumed: return TRUE;
    case msgPartitionsMet: e.scan_.takePartitionsMet(); return TRUE;
    case msgEntriesMerged: return entriesMerged(e);
    case msgTreeRefreshed: e.treePane_.refreshed(reinterpret_cast<TreeRefresh*>(lParam)); return TRUE;
    case msgAskSaveSession: return askSaveSession(e);
    case msgDeepScanEnded: return deepScanEnded(e, wParam, lParam);
    case msgStartSearch: return startSearch(e, reinterpret_cast<const SearchCriteria*>(lParam));
    case msgBreakSearch: e.search_.breakSearch(); return TRUE;
    case msgReplaceFocusedRow:
      return replaceFocusedRow(e, *reinterpret_cast<const FocusedRow*>(wParam),
                               *reinterpret_cast<const ScanEntry*>(lParam));
    case msgCloseExplorer: DestroyWindow(e.window_); return TRUE;
    case WM_CLOSE: ExplorerCommands::close(e); return TRUE;
    case WM_DESTROY: return destroyed(e);
    default: return FALSE;
  }
}

INT_PTR ExplorerMessages::initDialog(ExplorerSession& e) {
  const HWND window = e.window_;
  explorerOpenNow = window;
  e.scan_.attach(window);
  e.treePane_.attach(window, GetDlgItem(window, IDC_EXPLORER_TREE), GetDlgItem(window, IDC_EXPLORER_TREE_PROGRESS));
  e.bars_.attach(window);
  e.navigation_.attach(window, e.bars_.pathCombo());
  e.layout_.attach(window);
  SetWindowTextW(window, asWide(std::u16string(productCaption).c_str()));
  if (uiResources().mainIcon != nullptr) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(uiResources().mainIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(uiResources().mainIcon));
  }
  applyUiFontToChildren(window);
  e.sideWindows_.createReadingDialogs(e.setup_.instance, window);
  e.bars_.create(e.setup_.instance);
  e.navigation_.attachButtons(e.bars_.navigationBar());
  e.listPane_.attach(window, GetDlgItem(window, IDC_EXPLORER_LIST));
  e.search_.attach({.explorer = window,
                    .pathCombo = e.bars_.pathCombo(),
                    .searchCombo = e.bars_.searchCombo(),
                    .status = e.bars_.status(),
                    .showResults = [&e](std::shared_ptr<const Listing> hits, bool newSearch) {
                      e.listPane_.showFound(std::move(hits), newSearch);
                    }});
  e.sideWindows_.createListingWindows(
      e.setup_.instance, window, e.listPane_.handle(), [&e] { e.listPane_.cancelListing(); }, e,
      e.rules_.filtersEncryptedCompressedAndMetafiles());
  // A colour changed in the display filter shows in the rows at once.
  addDisplayColorView(e.listPane_.handle());
  addDisplayColorView(e.treePane_.handle());
  e.navigation_.setRoot(e.setup_.driveLetter, e.setup_.imageName, rootFolderReference(e.setup_.volume));
  e.treePane_.create(e.navigation_.rootPath());
  // A loaded session's history and favourites; the folder it was saved in
  // is listed in place of the root once the tree is ready.
  if (e.setup_.resume && e.setup_.resume->trailer) {
    e.navigation_.restore(*e.setup_.resume->trailer, sessionFolderBounds(e.explored_));
  }
  localizeWindow(window, u"WINDOW_EXPLORER");
  e.listPane_.fitColumnsToTitles();
  ExplorerCommands::setFeatureMenus(e);
  e.setup_.commands.explorerOpened(window);
  CheckMenuItem(GetMenu(window), CMD_FOLDERS_TREE, MF_CHECKED);
  CheckMenuRadioItem(GetMenu(window), CMD_DETAILS, CMD_MINIATURES, CMD_DETAILS, MF_BYCOMMAND);
  SetTimer(window, listCountTimer, 250, nullptr);
  sizeMainWindow(window, 0.81, 0.82);
  e.layout_.arrange();
  return TRUE;
}

INT_PTR ExplorerMessages::resized(ExplorerSession& e) {
  SendMessageW(e.bars_.status(), WM_SIZE, 0, 0);
  e.layout_.arrange();
  return TRUE;
}

INT_PTR ExplorerMessages::minimumSize(MINMAXINFO& info) {
  info.ptMinTrackSize = {explorerMinimumSize.width, explorerMinimumSize.height};
  return TRUE;
}

INT_PTR ExplorerMessages::timer(ExplorerSession& e, UINT_PTR id) {
  if (id == listCountTimer) {
    e.refreshWhileScanning();
  } else if (id == pleaseWaitTimer) {
    KillTimer(e.window_, pleaseWaitTimer);
    if (e.listingRunning()) e.sideWindows_.showPleaseWait();
  } else if (id == typeAheadTimer) {
    KillTimer(e.window_, typeAheadTimer);
    e.listPane_.typeAheadEnded();
  } else if (id == treeSelectTimer) {
    KillTimer(e.window_, treeSelectTimer);
    e.treePane_.selectionSettled();
  }
  return TRUE;
}

INT_PTR ExplorerMessages::notify(ExplorerSession& e, const NMHDR& header) {
  LRESULT result = 0;
  if (header.hwndFrom == e.listPane_.handle()) {
    result = e.listPane_.notify(const_cast<NMHDR*>(&header));
  } else if (header.hwndFrom == e.treePane_.handle()) {
    result = e.treePane_.notify(const_cast<NMHDR*>(&header));
  } else if (header.code == TBN_DROPDOWN) {
    result = showSearchMenu(e, header);
  } else if (header.code == RBN_HEIGHTCHANGE) {
    e.layout_.arrange();
  } else if (header.code == TTN_GETDISPINFOW) {
    // The toolbars' tooltips ask through the rebar; the texts follow
    // the language chosen while the window is open.
    auto* tip = reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(&header));
    if (const char16_t* text = ExplorerBars::toolbarTip(header.idFrom)) tip->lpszText = const_cast<LPWSTR>(asWide(text));
  }
  SetWindowLongPtrW(e.window_, DWLP_MSGRESULT, result);
  return TRUE;
}

LRESULT ExplorerMessages::showSearchMenu(ExplorerSession& e, const NMHDR& header) {
  RECT button{};
  SendMessageW(header.hwndFrom, TB_GETRECT, CMD_FIND, reinterpret_cast<LPARAM>(&button));
  const HMENU popup = e.menus_.searchPopup();
  if (e.setup_.commands.offers(ExplorerFeature::breakSearch)) {
    EnableMenuItem(popup, CMD_BREAK, MF_BYCOMMAND | (e.search_.running() ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(popup, CMD_ADVANCED_SEARCH, MF_BYCOMMAND | (e.search_.running() ? MF_GRAYED : MF_ENABLED));
  }
  MapWindowPoints(header.hwndFrom, nullptr, reinterpret_cast<POINT*>(&button), 2);
  const TooltipHeldBack quietTips(reinterpret_cast<HWND>(SendMessageW(header.hwndFrom, TB_GETTOOLTIPS, 0, 0)));
  TrackPopupMenu(GetSubMenu(popup, 0), TPM_LEFTALIGN, button.left, button.bottom, 0, e.window_, nullptr);
  return TBDDRET_DEFAULT;
}

INT_PTR ExplorerMessages::listingProgress(ExplorerSession& e) {
  e.sideWindows_.showListingPercent(e.listPane_.takeListingPercent());
  return TRUE;
}

INT_PTR ExplorerMessages::autoStartScan(ExplorerSession& e) {
  if (e.scan_.autoStart()) ExplorerCommands::scanEnded(e);
  return TRUE;
}

INT_PTR ExplorerMessages::scanProgress(ExplorerSession& e) {
  e.scan_.showProgress();
  e.treePane_.updateCounts();
  return TRUE;
}

INT_PTR ExplorerMessages::entriesMerged(ExplorerSession& e) {
  e.scan_.takeEntriesMerged();
  e.treePane_.refreshAfterMerge();
  return TRUE;
}

INT_PTR ExplorerMessages::askSaveSession(ExplorerSession& e) {
  e.scan_.answerSaveSession(e.setup_.commands.offers(ExplorerFeature::saveSession) &&
                            MessageBoxW(e.window_, asWide(uiStrings.szSaveSessionPrompt.data()), L"Orvicel",
                                        MB_YESNO | MB_ICONQUESTION) == IDYES);
  return TRUE;
}

INT_PTR ExplorerMessages::deepScanEnded(ExplorerSession& e, WPARAM end, LPARAM saveAsked) {
  e.scanWalkedWhole_ = static_cast<DeepScanEnd>(end) == DeepScanEnd::finished;
  ExplorerCommands::scanEnded(e);
  if (saveAsked == 1) ExplorerCommands::run(e, CMD_SAVE_SESSION, 0);
  return TRUE;
}

INT_PTR ExplorerMessages::startSearch(ExplorerSession& e, const SearchCriteria* criteria) {
  e.search_.start(criteria != nullptr ? std::optional<SearchCriteria>(*criteria) : std::nullopt, e.searchStart(),
                  e.listingRunning());
  return TRUE;
}

INT_PTR ExplorerMessages::replaceFocusedRow(ExplorerSession& e, const FocusedRow& focused, const ScanEntry& record) {
  bool replaced = false;
  if (e.listPane_.current() == focused.listing && !e.listingRunning()) {
    try {
      e.listPane_.show(focused.listing->withRecord(focused.row, record), true);
      replaced = true;
    } catch (const std::bad_alloc&) {
      e.warnOutOfMemory();
    }
  }
  // A dialog answers a sent message through DWLP_MSGRESULT.
  SetWindowLongPtrW(e.window_, DWLP_MSGRESULT, replaced);
  return TRUE;
}

INT_PTR ExplorerMessages::destroyed(ExplorerSession& e) {
  e.scan_.windowDestroyed();
  removeDisplayColorView(e.listPane_.handle());
  removeDisplayColorView(e.treePane_.handle());
  for (UINT_PTR timer : {treeSelectTimer, pleaseWaitTimer, typeAheadTimer, listCountTimer}) KillTimer(e.window_, timer);
  e.sideWindows_.destroy();
  explorerOpenNow = nullptr;
  PostQuitMessage(0);
  return TRUE;
}

}  // namespace orvicel::win32
