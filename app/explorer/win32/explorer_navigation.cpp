/*
 * Implements the explorer's moves between folders. Each move first sets the navigation pane's
 * place. startListing then has the list pane list the folder on a worker, and listingDone shows
 * the result when it comes back. startListing stops the counts timer and arms the please-wait
 * timer, and listingDone reverses both. listingDone also hands the outcome to navigation and the
 * list, lets the tree follow, and starts the deep scan or a waiting search. History, typed paths,
 * favourites and listFolderAgain return at once while a listing runs.
 */
#include "app/common/win32/wide_chars.h"
#include "app/display_filter/win32/display_filter_dialog.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/open_row.h"
#include "app/explorer/typed_path.h"
#include "app/explorer/win32/explorer_handlers.h"
#include "app/language/ui_string_table.h"
#include "filesystems/store/scan_entry_codes.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// A listing that ends within this many milliseconds shows no please-wait window.
constexpr UINT pleaseWaitDelayMs = 200;

// The view is copied into a u16string, so MessageBoxW gets a terminated buffer.
void tell(HWND window, std::u16string_view text, UINT icon) {
  const std::u16string message(text);
  MessageBoxW(window, asWide(message.c_str()), L"Orvicel", MB_OK | icon);
}

}  // namespace

void Explorer::warnOutOfMemory() const { tell(window_, u"Out of memory! Try reload/refresh data.", MB_ICONWARNING); }

// True when a listing is shown and it is of this folder with the same RAW extension. An empty
// extension matches only a listing with no RAW extension.
bool Explorer::listShows(const FolderToList& folder, std::u16string_view rawExtension) const {
  return listPane_.current() && folder.reference == navigation_.currentFolder().reference &&
         rawExtension == navigation_.listedRawExtension();
}

void Explorer::listFromTree(const FolderToList& folder, const ExplorerPath& itemPath, const FolderChain& itemChain,
                            std::u16string_view rawExtension) {
  navigation_.moveTo(itemPath, itemChain, NavigationMove::fromTree);
  startListing(folder, false, rawExtension);
}

void Explorer::folderFound(std::uint32_t reference, const ScanEntry& record) {
  navigation_.folderFound(reference, record);
}

// The sum of lost files counted by the scan and the tree's RAW files. refreshWhileScanning
// compares it with countsShown_ to see whether anything changed.
std::uint64_t Explorer::scanFindCount() const {
  return setup_.exploration.control.lostCount.load() + treePane_.rawFileCount();
}

// Order matters. The counts timer stops so no refresh lists over this listing. The search leaves
// its results. listingStarts stores the RAW extension before the filter is read, because
// filterForFolder goes by that extension.
void Explorer::startListing(const FolderToList& folder, bool refresh, std::u16string_view rawExtension) {
  KillTimer(window_, listCountTimer);
  search_.leaveResults();
  ListingRequest request = navigation_.listingStarts(folder, refresh, rawExtension);
  // The dialog's boxes are read here, on the window's thread, which also
  // publishes them for the counting threads; the worker gets its own copy.
  const DisplayFilterValue filter =
      filterForFolder(sideWindows_.displayFilterValue(), navigation_.listedRawExtension());
  request.filter = {.flags = filter.flags, .mask = filter.mask};
  // If the list pane cannot start, Up stays enabled, no please-wait timer is set, and the counts
  // timer stays off until a later listing ends.
  if (!listPane_.startListing(std::move(request), rules_.listsUnsorted(folder))) {
    warnOutOfMemory();
    return;
  }
  // Up stays disabled until listingShown sets the buttons again.
  navigation_.disableUp();
  SetTimer(window_, pleaseWaitTimer, pleaseWaitDelayMs, nullptr);
}

void Explorer::listingDone(WPARAM generation, ListingOutcome* outcomeIn) {
  // When the list pane returns null for this generation, nothing else happens and the timers stay
  // as they are.
  const std::unique_ptr<ListingOutcome> outcome = listPane_.listingDone(generation, outcomeIn);
  if (outcome == nullptr) return;
  KillTimer(window_, pleaseWaitTimer);
  sideWindows_.hidePleaseWait();
  // A listing that ran out of memory is still shown after the warning.
  if (outcome->outOfMemory) warnOutOfMemory();
  const ListingPurpose::Shown shown = navigation_.listingShown(*outcome);
  listPane_.show(outcome->listing, shown.refreshed);
  if (shown.treeFollows) treePane_.selectByChain(navigation_.chain());
  // countsShown_ takes the current counts, so the next tick does not list the folder again at
  // once.
  countsShown_ = scanFindCount();
  SetTimer(window_, listCountTimer, 250, nullptr);
  // The first listing is shown: the deep scan starts by itself.
  scan_.firstListingShown();
  // A search asked for during the listing starts now; false says no listing is running.
  if (const std::optional<SearchAsked> asked = search_.listingShown()) {
    search_.start(asked->criteria, searchStart(), false);
  }
}

// orvicel::openRow decides what opening the row does. Only OpenAction::list moves the place and
// lists a folder here; every other action returns early.
void Explorer::openRow(std::size_t row) {
  const std::shared_ptr<const Listing> shown = listPane_.current();
  if (!shown) return;
  const OpenDecision decision = orvicel::openRow(*shown, static_cast<std::int64_t>(row),
                                                 {.current = {navigation_.path(), navigation_.chain()},
                                                  .rootPath = navigation_.rootPath(),
                                                  .rootReference = rootFolderReference(setup_.volume),
                                                  .texts = virtualFolderTexts(),
                                                  .listingRunning = listingRunning(),
                                                  .foundIn = search_.placeOfRow(*shown, row)});
  switch (decision.action) {
    case OpenAction::nothing: return;
    case OpenAction::recover: SendMessageW(window_, WM_COMMAND, CMD_RECOVER, 0); return;
    // MessageBeep with -1 plays the simple beep.
    case OpenAction::tooDeep: MessageBeep(static_cast<UINT>(-1)); return;
    case OpenAction::brokenHit: tell(window_, uiStrings.szBrokenFolder.data(), MB_ICONERROR); return;
    case OpenAction::selectTreeItem: treePane_.select(decision.treeItem); return;
    case OpenAction::list: break;
  }
  navigation_.moveTo(decision.location.path, decision.location.chain, NavigationMove::newPlace);
  FolderToList folder = decision.folder;
  // A folder that comes with its record is remembered for later moves. One without a record takes
  // the record navigation already knows, if any.
  if (folder.record) {
    navigation_.folderFound(folder.reference, *folder.record);
  } else {
    folder = navigation_.folderOf(folder.reference);
  }
  startListing(folder);
}

void Explorer::goBack() {
  if (navigation_.canGoBack()) goToHistory(navigation_.back());
}

void Explorer::goToHistory(const std::optional<HistoryEntry>& entry) {
  // A missing entry or a running listing leaves the place unchanged.
  if (!entry || listingRunning()) return;
  navigation_.moveTo(entry->path, entry->chain, NavigationMove::inHistory);
  // The RAW extension is asked of the tree, since a history entry keeps only its path, reference
  // and chain.
  startListing(navigation_.folderOf(entry->reference), false, treePane_.rawExtensionAt(entry->reference, entry->path));
}

void Explorer::goToTypedPath() {
  if (listingRunning()) return;
  const std::u16string typed = navigation_.typedPath();
  const std::u16string wanted = typedFolderPath(typed);
  // Typing the path already shown refreshes that folder instead of moving.
  if (samePath(wanted, navigation_.path().text())) {
    navigation_.stayInHistory();
    startListing(navigation_.currentFolder(), true);
    return;
  }
  // Walked from the root through the listings the user would click, so
  // any folder the explorer can show can be typed.
  const std::optional<ResolvedTypedPath> resolved =
      resolveTypedPath(explored_, navigation_.rootPath().text(), typed, virtualFolderTexts());
  // An unresolved path leaves the place unchanged, and the warning names the folder path made from
  // the typed text.
  if (!resolved) {
    tell(window_, std::u16string(uiStrings.szCantAccessPath.data()) + u" \"" + wanted + u"\"", MB_ICONWARNING);
    return;
  }
  navigation_.moveTo(resolved->location.path, resolved->location.chain, NavigationMove::newPlace);
  if (resolved->folder.record) navigation_.folderFound(resolved->folder.reference, *resolved->folder.record);
  startListing(resolved->folder);
}

void Explorer::openFavorite(std::uint32_t command) {
  const std::optional<FavoriteEntry> favorite = navigation_.favoriteToOpen(command);
  // No favourite is opened when the command has none, when favoriteToOpen turns it down, or while
  // a listing runs.
  if (!favorite || listingRunning()) return;
  navigation_.moveTo(favorite->path, favorite->chain, NavigationMove::newPlace);
  startListing(navigation_.folderOf(favorite->reference), false,
               treePane_.rawExtensionAt(favorite->reference, favorite->path));
}

// Returns false when no saved folder is waiting. The saved folder is taken here, so it opens only
// once.
bool Explorer::openSavedFolder() {
  const std::optional<HistoryEntry> saved = navigation_.takeSavedFolder();
  if (!saved) return false;
  // The root's selection at the start lists nothing over it.
  KillTimer(window_, treeSelectTimer);
  navigation_.moveTo(saved->path, saved->chain, NavigationMove::inHistory);
  startListing(navigation_.folderOf(saved->reference));
  return true;
}

void Explorer::refreshWhileScanning() {
  // The folders the scan fills grow while it runs: their listing is made
  // again when the counts moved.
  const std::uint64_t counts = scanFindCount();
  if (counts == countsShown_ || listingRunning() || search_.showsResults()) return;
  treePane_.updateCounts();
  const FolderChain& chain = navigation_.chain();
  // The shown chain's second reference, the folder just under the root, decides whether the place
  // grows. At the root, 0 is passed.
  const std::uint32_t shownChainRoot = chain.size() >= 2 ? chain.references()[1] : 0;
  const bool inScanFolder = growsWhileScanning(shownChainRoot, rules_);
  // The counts are marked as shown even outside such folders, so the next tick compares against
  // them.
  countsShown_ = counts;
  if (inScanFolder) {
    navigation_.stayInHistory();
    startListing(navigation_.currentFolder(), true);
  }
}

// Both fields come from the same test: whether a listing is shown.
ExplorerListingState Explorer::listingState() const {
  return {.showsListing = listPane_.current() != nullptr, .folderListed = listPane_.current() != nullptr};
}

void Explorer::refreshCurrentFolder() {
  // The search's hits are no folder to list again.
  if (listPane_.current() == nullptr || search_.showsResults()) return;
  navigation_.stayInHistory();
  startListing(navigation_.currentFolder(), true);
}

void Explorer::listFolderAgain() {
  if (listingRunning()) return;
  navigation_.stayInHistory();
  // Copied first, because the view passed to startListing would otherwise point into
  // listedRawExtension_, which listingStarts assigns from that view.
  const std::u16string rawExtension = navigation_.listedRawExtension();
  startListing(navigation_.currentFolder(), false, rawExtension);
}

void Explorer::rerunSearch(bool advanced) { search_.rerun(advanced, searchStart()); }

// The search's filter uses no RAW extension, and only the root is filled in its path texts.
SearchStart Explorer::searchStart() const {
  const DisplayFilterValue filter = filterForFolder(sideWindows_.displayFilterValue(), {});
  SearchPathTexts paths;
  paths.root = std::u16string(navigation_.rootPath().text());
  return {.filter = {.flags = filter.flags, .mask = filter.mask}, .paths = std::move(paths)};
}

void Explorer::displayFilterHidden() { CheckMenuItem(GetMenu(window_), CMD_DISPLAY_FILTER, MF_UNCHECKED); }

}  // namespace orvicel::win32
