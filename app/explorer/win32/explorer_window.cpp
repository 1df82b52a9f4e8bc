#include "app/explorer/win32/explorer_window.h"

#include <windowsx.h>

#include <array>

#include "app/common/product_caption.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/display_filter/win32/display_filter_dialog.h"
#include "app/explorer/win32/explorer_popup_texts.h"
#include "app/explorer/win32/explorer_session.h"
#include "app/explorer/win32/please_wait_dialog.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/explorer_panes.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/scan_windows/deep_scan_title.h"
#include "app/scan_windows/win32/deep_scan_thread.h"
#include "carving/engine/raw_entry_naming.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

HWND openExplorerWindow = nullptr;

using SessionSlot = BorrowedDialogState<ExplorerSession>;

INT_PTR CALLBACK explorerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SessionSlot::keep(window, *reinterpret_cast<ExplorerSession*>(lParam)).window = window;
  ExplorerSession* session = SessionSlot::of(window);
  if (session == nullptr) return FALSE;
  const INT_PTR answer = session->handle(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SessionSlot::forget(window);
    session->window = nullptr;
  }
  return answer;
}

PixelSize clientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

int windowHeight(HWND window) {
  RECT rect{};
  if (window == nullptr || !GetWindowRect(window, &rect)) return 0;
  return rect.bottom - rect.top;
}

void place(HWND control, const PixelRect& rect) {
  MoveWindow(control, rect.left, rect.top, rect.width(), rect.height(), TRUE);
}

}  // namespace

void ExplorerSessionEnd::operator()(ExplorerSession* session) const { delete session; }

HWND explorerWindow() { return openExplorerWindow; }

bool explorerScanFinished(const ExplorerSession& session) { return session.scanWalkedWhole; }

std::shared_ptr<const Listing> explorerListing(HWND window) {
  const ExplorerSession* session = SessionSlot::of(window);
  if (session == nullptr) return nullptr;
  return session->listPane.current();
}

bool recoverCheckedWith(HWND window, FileSaver& saver) {
  ExplorerSession* session = SessionSlot::of(window);
  return session != nullptr && session->recover(false, false, &saver);
}

ExplorerScanState explorerScanState(HWND window) {
  const ExplorerSession* session = SessionSlot::of(window);
  if (session == nullptr) return {};
  return session->scan.state();
}

ExplorerNavigationState explorerNavigationState(HWND window) {
  const ExplorerSession* session = SessionSlot::of(window);
  if (session == nullptr) return {};
  return {.history = session->history, .current = session->chain, .favorites = session->favorites};
}

ExplorerSession::ExplorerSession(const ExplorerSetup& setupIn)
    : setup(setupIn),
      checks(setupIn.wiring.entryChecksFor(setupIn.exploration.lists)),
      explored{setupIn.volume, setupIn.exploration, *checks},
      rules(explored.fileSystem.listingRules()),
      readErrors(setupIn.exploration.control, setupIn.rootName, setupIn.driveName, setupIn.partitionOfDrive),
      treePane(setup, explored, workers, *this),
      listPane(explored, workers, *this),
      scan(setup, *checks, workers),
      search(explored, setupIn.wiring.saving()) {}

ExplorerSession::~ExplorerSession() {
  if (window != nullptr) DestroyWindow(window);
  for (HMENU menu : {filePopup, folderPopup, searchPopup}) {
    if (menu != nullptr) DestroyMenu(menu);
  }
}

bool ExplorerSession::create() {
  accelerators = LoadAcceleratorsW(setup.instance, MAKEINTRESOURCEW(IDA_EXPLORER));
  filePopup = LoadMenuW(setup.instance, MAKEINTRESOURCEW(IDM_EXPLORER_FILE_POPUP));
  folderPopup = LoadMenuW(setup.instance, MAKEINTRESOURCEW(IDM_EXPLORER_FOLDER_POPUP));
  searchPopup = LoadMenuW(setup.instance, MAKEINTRESOURCEW(IDM_EXPLORER_SEARCH_POPUP));
  applyPopupMenuTexts(filePopup, folderPopup, searchPopup);
  listenToLanguageChanges();
  CreateDialogParamW(setup.instance, MAKEINTRESOURCEW(IDD_EXPLORER), nullptr, explorerProc,
                     reinterpret_cast<LPARAM>(this));
  return window != nullptr;
}

INT_PTR ExplorerSession::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (search.handle(message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      openExplorerWindow = window;
      scan.attach(window);
      treePane.attach(window, GetDlgItem(window, IDC_EXPLORER_TREE), GetDlgItem(window, IDC_EXPLORER_TREE_PROGRESS));
      pathCombo = GetDlgItem(window, IDC_EXPLORER_PATH);
      searchCombo = GetDlgItem(window, IDC_EXPLORER_SEARCH);
      status = GetDlgItem(window, IDC_EXPLORER_STATUS);
      SetWindowTextW(window, asWide(std::u16string(productCaption).c_str()));
      if (uiResources().mainIcon != nullptr) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(uiResources().mainIcon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(uiResources().mainIcon));
      }
      applyUiFontToChildren(window);
      readErrors.attach(window);
      readingDialogs.emplace(setup.instance, window, ReadErrorWindow::explorer, &readErrors);
      readErrorDialog = readingDialogs->readErrorDialog();
      deviceWaitDialog = readingDialogs->deviceWaitDialog();
      createBars();
      listPane.attach(window, GetDlgItem(window, IDC_EXPLORER_LIST));
      search.attach({.explorer = window,
                     .pathCombo = pathCombo,
                     .searchCombo = searchCombo,
                     .status = status,
                     .showResults = [this](std::shared_ptr<const Listing> hits,
                                           bool newSearch) { listPane.showFound(std::move(hits), newSearch); }});
      pleaseWait = createPleaseWaitDialog(setup.instance, listPane.handle(), [this] { listPane.cancelListing(); });
      displayFilter = createDisplayFilterDialog(setup.instance, window, *this,
                                                rules.filtersEncryptedCompressedAndMetafiles());
      // A colour changed in the display filter shows in the rows at once.
      addDisplayColorView(listPane.handle());
      addDisplayColorView(treePane.handle());
      setupTree();
      restoreSessionNavigation();
      localizeWindow(window, u"WINDOW_EXPLORER");
      listPane.fitColumnsToTitles();
      setFeatureMenus();
      setup.features.explorerOpened(window);
      CheckMenuItem(GetMenu(window), CMD_FOLDERS_TREE, MF_CHECKED);
      CheckMenuRadioItem(GetMenu(window), CMD_DETAILS, CMD_MINIATURES, CMD_DETAILS, MF_BYCOMMAND);
      SetTimer(window, listCountTimer, 250, nullptr);
      sizeMainWindow(window, 0.81, 0.82);
      layout();
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
      movePopupsWithExplorer();
      // The default handling still sends WM_SIZE and WM_MOVE.
      return FALSE;
    case WM_SIZE:
      SendMessageW(status, WM_SIZE, 0, 0);
      layout();
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {explorerMinimumSize.width, explorerMinimumSize.height};
      return TRUE;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == window && LOWORD(lParam) == HTCLIENT) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        if (draggingSplitter || PtInRect(&splitter, cursor)) {
          SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
          SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
          return TRUE;
        }
      }
      return FALSE;
    case WM_LBUTTONDOWN: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (treeShown && PtInRect(&splitter, at)) {
        draggingSplitter = true;
        SetCapture(window);
      }
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (draggingSplitter && (wParam & MK_LBUTTON) != 0) {
        const int x = GET_X_LPARAM(lParam);
        if (splitterAccepts(x, clientSize(window).width)) {
          treeRight = x;
          layout();
        }
      }
      return TRUE;
    case WM_LBUTTONUP:
      if (draggingSplitter) {
        draggingSplitter = false;
        ReleaseCapture();
        layout();
      }
      return TRUE;
    case WM_CONTEXTMENU:
      showContextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_TIMER:
      if (wParam == listCountTimer) {
        refreshWhileScanning();
      } else if (wParam == pleaseWaitTimer) {
        KillTimer(window, pleaseWaitTimer);
        if (listingRunning() && pleaseWait != nullptr) {
          centerWindow(pleaseWait);
          ShowWindow(pleaseWait, SW_SHOWNOACTIVATE);
        }
      } else if (wParam == typeAheadTimer) {
        KillTimer(window, typeAheadTimer);
        listPane.typeAheadEnded();
      } else if (wParam == treeSelectTimer) {
        KillTimer(window, treeSelectTimer);
        treePane.selectionSettled();
      }
      return TRUE;
    case WM_COMMAND:
      command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      if (header->hwndFrom == listPane.handle()) {
        result = listPane.notify(header);
      } else if (header->hwndFrom == treePane.handle()) {
        result = treePane.notify(header);
      } else if (header->code == TBN_DROPDOWN) {
        RECT button{};
        SendMessageW(header->hwndFrom, TB_GETRECT, CMD_FIND, reinterpret_cast<LPARAM>(&button));
        if (setup.features.offers(ExplorerFeature::breakSearch)) {
          EnableMenuItem(searchPopup, CMD_BREAK, MF_BYCOMMAND | (search.running() ? MF_ENABLED : MF_GRAYED));
          EnableMenuItem(searchPopup, CMD_ADVANCED_SEARCH, MF_BYCOMMAND | (search.running() ? MF_GRAYED : MF_ENABLED));
        }
        MapWindowPoints(header->hwndFrom, nullptr, reinterpret_cast<POINT*>(&button), 2);
        const TooltipHeldBack quietTips(reinterpret_cast<HWND>(SendMessageW(header->hwndFrom, TB_GETTOOLTIPS, 0, 0)));
        TrackPopupMenu(GetSubMenu(searchPopup, 0), TPM_LEFTALIGN, button.left, button.bottom, 0, window, nullptr);
        result = TBDDRET_DEFAULT;
      } else if (header->code == RBN_HEIGHTCHANGE) {
        layout();
      } else if (header->code == TTN_GETDISPINFOW) {
        // The toolbars' tooltips ask through the rebar; the texts follow
        // the language chosen while the window is open.
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(header);
        if (const char16_t* text = toolbarTip(header->idFrom)) tip->lpszText = const_cast<LPWSTR>(asWide(text));
      }
      SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case msgListingDone:
      listingDone(wParam, reinterpret_cast<ListingOutcome*>(lParam));
      return TRUE;
    case msgListingProgress:
      if (pleaseWait != nullptr) {
        SendDlgItemMessageW(pleaseWait, IDC_PLEASE_WAIT_PROGRESS, PBM_SETPOS, listPane.takeListingPercent(), 0);
      }
      return TRUE;
    case msgTreeExpanded:
      treePane.expanded(reinterpret_cast<TreeExpansion*>(lParam));
      return TRUE;
    case msgShowFolder:
      treePane.showFolder(reinterpret_cast<HTREEITEM>(lParam));
      return TRUE;
    case msgAutoStartScan:
      if (scan.autoStart()) deepScanEnded();
      return TRUE;
    case msgDeepScanProgress:
      scan.showProgress();
      treePane.updateCounts();
      return TRUE;
    case msgFreeSpaceMapping:
      scan.showMapping(static_cast<std::uint32_t>(wParam));
      return TRUE;
    case msgDeepScanPaused:
      scan.showPaused();
      return TRUE;
    case msgDeepScanResumed:
      return TRUE;
    case msgPartitionsMet:
      scan.takePartitionsMet();
      return TRUE;
    case msgEntriesMerged:
      scan.takeEntriesMerged();
      treePane.refreshAfterMerge();
      return TRUE;
    case msgTreeRefreshed:
      treePane.refreshed(reinterpret_cast<TreeRefresh*>(lParam));
      return TRUE;
    case msgAskSaveSession:
      scan.answerSaveSession(setup.features.offers(ExplorerFeature::saveSession) &&
                             MessageBoxW(window, asWide(uiStrings.szSaveSessionPrompt.data()), L"Orvicel",
                                         MB_YESNO | MB_ICONQUESTION) == IDYES);
      return TRUE;
    case msgDeepScanEnded:
      scanWalkedWhole = static_cast<DeepScanEnd>(wParam) == DeepScanEnd::finished;
      deepScanEnded();
      if (lParam == 1) command(CMD_SAVE_SESSION, 0);
      return TRUE;
    case msgStartSearch: {
      const auto* criteria = reinterpret_cast<const SearchCriteria*>(lParam);
      search.start(criteria != nullptr ? std::optional<SearchCriteria>(*criteria) : std::nullopt, searchStart(),
                   listingRunning());
      return TRUE;
    }
    case msgBreakSearch:
      search.breakSearch();
      return TRUE;
    case msgReplaceFocusedRow:
      // A dialog answers a sent message through DWLP_MSGRESULT.
      SetWindowLongPtrW(window, DWLP_MSGRESULT,
                        replaceFocusedRow(*reinterpret_cast<const FocusedRow*>(wParam),
                                          *reinterpret_cast<const ScanEntry*>(lParam)));
      return TRUE;
    case msgCloseExplorer:
      DestroyWindow(window);
      return TRUE;
    case WM_CLOSE:
      close();
      return TRUE;
    case WM_DESTROY:
      scan.windowDestroyed();
      removeDisplayColorView(listPane.handle());
      removeDisplayColorView(treePane.handle());
      for (UINT_PTR timer : {treeSelectTimer, pleaseWaitTimer, typeAheadTimer, listCountTimer}) KillTimer(window, timer);
      if (displayFilter != nullptr) DestroyWindow(displayFilter);
      if (pleaseWait != nullptr) DestroyWindow(pleaseWait);
      readErrorDialog = nullptr;
      deviceWaitDialog = nullptr;
      readingDialogs.reset();
      displayFilter = nullptr;
      pleaseWait = nullptr;
      openExplorerWindow = nullptr;
      PostQuitMessage(0);
      return TRUE;
    default:
      return FALSE;
  }
}

void ExplorerSession::movePopupsWithExplorer() {
  // A minimised explorer sits off the screen: the popups wait where they
  // are for it to come back.
  RECT box{};
  if (IsIconic(window) || !GetWindowRect(window, &box)) return;
  const std::optional<PopupShift> shift = popupsFollow.explorerMoved({box.left, box.top, box.right, box.bottom});
  RECT at{};
  if (!shift || *shift == PopupShift{} || displayFilter == nullptr || !GetWindowRect(displayFilter, &at)) return;
  SetWindowPos(displayFilter, nullptr, at.left + shift->dx, at.top + shift->dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ExplorerSession::layout() {
  if (window == nullptr) return;
  const PixelSize client = clientSize(window);
  if (rebar != nullptr) MoveWindow(rebar, 0, 0, client.width, windowHeight(rebar), TRUE);
  const ExplorerPanes panes = explorerPanes({.client = client,
                                             .rebarHeight = windowHeight(rebar),
                                             .statusHeight = windowHeight(status),
                                             .treeRight = treeRight,
                                             .treeShown = treeShown});
  if (treeShown) place(treePane.handle(), panes.tree);
  place(listPane.handle(), panes.list);
  splitter = {panes.splitter.left, panes.splitter.top, panes.splitter.right, panes.splitter.bottom};
  if (treeShown) treeRight = panes.tree.right;
  listViewFitColumnBesideScrollBar(listPane.handle(), 0, 5);
  fitPathBox();
}

ExplorerHandle openExplorer(const ExplorerSetup& setup) {
  // The RAW folder of one extension and the name mask judge carved files by
  // the names the list shows.
  setup.exploration.lists.rawEntryName = generatedRawEntryName;
  ExplorerHandle session(new (std::nothrow) ExplorerSession(setup));
  if (!session || !session->create()) return ExplorerHandle(nullptr);
  ShowWindow(session->window, SW_SHOW);
  return session;
}

ExplorerLoopParts explorerLoopParts(ExplorerSession& session) {
  // The explorer itself takes the dialog keys too: Enter reaches it as IDOK.
  return {&openExplorerWindow,
          session.accelerators,
          {&session.displayFilter, &session.pleaseWait, &session.readErrorDialog, &session.deviceWaitDialog,
           &openExplorerWindow}};
}

bool stopExplorerWorkers(ExplorerSession& session, std::chrono::milliseconds patience) {
  Exploration& exploration = session.setup.exploration;
  DiskSource* source = session.setup.volume.source;
  const bool stopped = session.workers.stopAll(
      [&] {
        session.search.breakSearch();
        session.listPane.cancelListing();
        exploration.control.abortEverything();
        if (source != nullptr) {
          source->abortDeviceWait();
          // A scan blocked in a read of a device that stopped answering
          // returns only when the read is cancelled.
          source->cancelPendingReads();
        }
      },
      patience);
  // The search's worker ends at its next chunk once the reads it may wait
  // in were cancelled above.
  session.search.stop();
  return stopped;
}

}  // namespace orvicel::win32
