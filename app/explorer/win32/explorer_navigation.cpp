#include "app/common/win32/wide_chars.h"
#include "app/display_filter/win32/display_filter_dialog.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/open_row.h"
#include "app/explorer/typed_path.h"
#include "app/explorer/win32/explorer_session.h"
#include "app/language/ui_string_table.h"
#include "filesystems/store/scan_entry_codes.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

constexpr UINT pleaseWaitDelayMs = 200;

VirtualFolderTexts virtualFolderTexts() {
  return {uiStrings.szLostFiles.data(), uiStrings.szRebuild.data(), uiStrings.szRAWFiles.data()};
}

void tell(HWND window, std::u16string_view text, UINT icon) {
  const std::u16string message(text);
  MessageBoxW(window, asWide(message.c_str()), L"Orvicel", MB_OK | icon);
}

}  // namespace

void ExplorerSession::warnOutOfMemory() const { tell(window, u"Out of memory! Try reload/refresh data.", MB_ICONWARNING); }

void ExplorerSession::setupTree() {
  if (setup.driveLetter != 0) {
    rootPath = ExplorerPath::root(setup.driveLetter);
  } else if (!setup.imageName.empty()) {
    rootPath = ExplorerPath::imageRoot(setup.imageName);
  }
  // A volume without a letter (or an image name too long for a path) is
  // named "X:\" as before.
  if (rootPath.empty()) rootPath = ExplorerPath::root(u'X');
  lostFilesPath = rootPath;
  lostFilesPath.appendFolder(uiStrings.szLostFiles.data());
  rebuildPath = rootPath;
  rebuildPath.appendFolder(uiStrings.szRebuild.data());
  path = rootPath;
  chain = FolderChain::rootOnly(rootFolderReference(setup.volume));
  treePane.create(rootPath);
}

bool ExplorerSession::listShows(const FolderToList& folder, std::u16string_view rawExtension) const {
  return listPane.current() && folder.reference == currentFolder.reference && rawExtension == listedRawExtension;
}

void ExplorerSession::listFromTree(const FolderToList& folder, const ExplorerPath& itemPath, const FolderChain& itemChain,
                                   std::u16string_view rawExtension) {
  path = itemPath;
  chain = itemChain;
  fromTree = true;
  keepHistory = false;
  startListing(folder, false, rawExtension);
}

void ExplorerSession::folderFound(std::uint32_t reference, const ScanEntry& record) { folderRecords[reference] = record; }

std::uint64_t ExplorerSession::scanFindCount() const {
  return setup.exploration.control.lostCount.load() + treePane.rawFileCount();
}

FolderToList ExplorerSession::folderOf(std::uint32_t reference) const {
  FolderToList folder{.reference = reference, .record = std::nullopt};
  if (const auto known = folderRecords.find(reference); known != folderRecords.end()) folder.record = known->second;
  return folder;
}

void ExplorerSession::startListing(const FolderToList& folder, bool refresh, std::u16string_view rawExtension) {
  KillTimer(window, listCountTimer);
  search.leaveResults();
  currentFolder = folder;
  // A refresh lists the same folder, the RAW folder of one extension too.
  if (!refresh) listedRawExtension = rawExtension;
  refreshing = refresh;
  // The dialog's boxes are read here, on the window's thread, which also
  // publishes them for the counting threads; the worker gets its own copy.
  const DisplayFilterValue filter = filterForFolder(readDisplayFilter(displayFilter), listedRawExtension);
  ListingRequest request{.folder = folder,
                         .chain = chain,
                         .filter = {.flags = filter.flags, .mask = filter.mask},
                         .path = path,
                         .lostFilesPath = lostFilesPath,
                         .rebuildPath = rebuildPath,
                         .texts = virtualFolderTexts()};
  if (!listPane.startListing(std::move(request), rules.listsUnsorted(folder))) {
    warnOutOfMemory();
    return;
  }
  SendMessageW(navigationBar, TB_ENABLEBUTTON, CMD_UP, FALSE);
  SetTimer(window, pleaseWaitTimer, pleaseWaitDelayMs, nullptr);
}

void ExplorerSession::listingDone(WPARAM generation, ListingOutcome* outcomeIn) {
  const std::unique_ptr<ListingOutcome> outcome = listPane.listingDone(generation, outcomeIn);
  if (outcome == nullptr) return;
  KillTimer(window, pleaseWaitTimer);
  if (pleaseWait != nullptr) ShowWindow(pleaseWait, SW_HIDE);
  if (outcome->outOfMemory) warnOutOfMemory();
  if (!keepHistory && !refreshing && !outcome->cancelled) {
    history.push({path, outcome->historyReference, chain});
    SendMessageW(pathCombo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(asWide(std::u16string(path.text()).c_str())));
    while (SendMessageW(pathCombo, CB_GETCOUNT, 0, 0) > static_cast<LRESULT>(navigationHistoryCapacity)) {
      SendMessageW(pathCombo, CB_DELETESTRING, navigationHistoryCapacity, 0);
    }
  }
  SendMessageW(pathCombo, CB_SETCURSEL, history.position(), 0);
  SetWindowTextW(pathCombo, asWide(std::u16string(path.text()).c_str()));
  listPane.show(outcome->listing, refreshing);
  setNavigationButtons();
  if (!fromTree && !refreshing) treePane.selectByChain(chain);
  keepHistory = false;
  fromTree = false;
  refreshing = false;
  countsShown = scanFindCount();
  SetTimer(window, listCountTimer, 250, nullptr);
  // The first listing is shown: the deep scan starts by itself.
  scan.firstListingShown();
  if (const std::optional<SearchAsked> asked = search.listingShown()) {
    search.start(asked->criteria, searchStart(), false);
  }
}

void ExplorerSession::openRow(std::size_t row) {
  const std::shared_ptr<const Listing> shown = listPane.current();
  if (!shown) return;
  const OpenDecision decision =
      orvicel::openRow(*shown, static_cast<std::int64_t>(row),
                       {.current = {path, chain},
                        .rootPath = rootPath,
                        .rootReference = rootFolderReference(setup.volume),
                        .texts = virtualFolderTexts(),
                        .listingRunning = listingRunning(),
                        .foundIn = search.placeOfRow(*shown, row)});
  switch (decision.action) {
    case OpenAction::nothing: return;
    case OpenAction::recover: SendMessageW(window, WM_COMMAND, CMD_RECOVER, 0); return;
    case OpenAction::tooDeep: MessageBeep(static_cast<UINT>(-1)); return;
    case OpenAction::brokenHit: tell(window, uiStrings.szBrokenFolder.data(), MB_ICONERROR); return;
    case OpenAction::selectTreeItem:
      treePane.select(decision.treeItem);
      return;
    case OpenAction::list: break;
  }
  path = decision.location.path;
  chain = decision.location.chain;
  keepHistory = false;
  fromTree = false;
  FolderToList folder = decision.folder;
  if (folder.record) {
    folderRecords[folder.reference] = *folder.record;
  } else {
    folder = folderOf(folder.reference);
  }
  startListing(folder);
}

void ExplorerSession::goBack() {
  if (history.canGoBack()) goToHistory(history.back());
}

void ExplorerSession::goToHistory(const std::optional<HistoryEntry>& entry) {
  if (!entry || listingRunning()) return;
  keepHistory = true;
  fromTree = false;
  path = entry->path;
  chain = entry->chain;
  startListing(folderOf(entry->reference), false, treePane.rawExtensionAt(entry->reference, path));
}

void ExplorerSession::goToTypedPath() {
  if (listingRunning()) return;
  std::array<wchar_t, explorerPathCapacity> typed{};
  GetWindowTextW(pathCombo, typed.data(), static_cast<int>(typed.size()));
  const std::u16string_view typedText(reinterpret_cast<const char16_t*>(typed.data()));
  const std::u16string wanted = typedFolderPath(typedText);
  if (samePath(wanted, path.text())) {
    keepHistory = true;
    startListing(currentFolder, true);
    return;
  }
  // Walked from the root through the listings the user would click, so
  // any folder the explorer can show can be typed.
  const std::optional<ResolvedTypedPath> resolved =
      resolveTypedPath(explored, rootPath.text(), typedText, virtualFolderTexts());
  if (!resolved) {
    tell(window, std::u16string(uiStrings.szCantAccessPath.data()) + u" \"" + wanted + u"\"", MB_ICONWARNING);
    return;
  }
  path = resolved->location.path;
  chain = resolved->location.chain;
  keepHistory = false;
  fromTree = false;
  if (resolved->folder.record) folderRecords[resolved->folder.reference] = *resolved->folder.record;
  startListing(resolved->folder);
}

void ExplorerSession::addFavorite() {
  switch (favorites.add({path, currentFolder.reference, chain})) {
    case AddFavoriteResult::alreadyThere: tell(window, uiStrings.szThisPathIsRecentlyAdded.data(), MB_ICONINFORMATION); return;
    case AddFavoriteResult::full: tell(window, uiStrings.szFavoritesListIsFull.data(), MB_ICONINFORMATION); return;
    case AddFavoriteResult::added: break;
  }
  folderRecords.try_emplace(currentFolder.reference, currentFolder.record.value_or(ScanEntry{}));
  rebuildFavoritesMenu();
}

void ExplorerSession::clearFavorites() {
  if (favorites.empty()) return;
  favorites.clear();
  rebuildFavoritesMenu();
}

void ExplorerSession::openFavorite(std::uint32_t command) {
  const std::optional<FavoriteEntry> favorite = favorites.forCommand(command);
  if (!favorite || !favoriteOpensFolder(*favorite, currentFolder.reference) || listingRunning()) return;
  chain = favorite->chain;
  path = favorite->path;
  fromTree = false;
  startListing(folderOf(favorite->reference), false, treePane.rawExtensionAt(favorite->reference, path));
}

void ExplorerSession::refreshWhileScanning() {
  // The folders the scan fills grow while it runs: their listing is made
  // again when the counts moved.
  const std::uint64_t counts = scanFindCount();
  if (counts == countsShown || listingRunning() || search.showsResults()) return;
  treePane.updateCounts();
  const std::uint32_t shownChainRoot = chain.size() >= 2 ? chain.references()[1] : 0;
  const bool inScanFolder = growsWhileScanning(shownChainRoot, rules);
  countsShown = counts;
  if (inScanFolder) {
    keepHistory = true;
    startListing(currentFolder, true);
  }
}

ExplorerListingState ExplorerSession::listingState() const {
  return {.showsListing = listPane.current() != nullptr, .folderListed = listPane.current() != nullptr};
}

void ExplorerSession::refreshCurrentFolder() {
  // The search's hits are no folder to list again.
  if (listPane.current() == nullptr || search.showsResults()) return;
  keepHistory = true;
  startListing(currentFolder, true);
}

void ExplorerSession::listFolderAgain() {
  if (listingRunning()) return;
  keepHistory = true;
  const std::u16string rawExtension = listedRawExtension;
  startListing(currentFolder, false, rawExtension);
}

void ExplorerSession::rerunSearch(bool advanced) { search.rerun(advanced, searchStart()); }

SearchStart ExplorerSession::searchStart() {
  const DisplayFilterValue filter = filterForFolder(readDisplayFilter(displayFilter), {});
  SearchPathTexts paths;
  paths.root = std::u16string(rootPath.text());
  return {.filter = {.flags = filter.flags, .mask = filter.mask}, .paths = std::move(paths)};
}

void ExplorerSession::displayFilterHidden() { CheckMenuItem(GetMenu(window), CMD_DISPLAY_FILTER, MF_UNCHECKED); }

}  // namespace orvicel::win32
