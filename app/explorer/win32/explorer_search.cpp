/*
 * Runs the explorer's file search on the engine's worker and mirrors it in the window. start and
 * rerun build a SearchQuery, number the search and hand it to engine_. The worker calls walking
 * and ended, which only store a path under a lock or post msgSearchWalking and msgSearchEnded;
 * handle then updates the status bar, the hits and the end message on the window's thread.
 * searchTypingTimer turns a pause in typing into CMD_FIND, and searchResultsTimer refreshes the
 * hits while a search runs.
 */
#include "app/explorer/win32/explorer_search.h"

#include <array>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/search/search_hit_place.h"
#include "app/search_windows/search_titles.h"
#include "core/path_display.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

constexpr UINT hitsRefreshMs = 250;
constexpr UINT typingPauseMs = 1000;
// The status bar's room for the walk's path.
constexpr std::size_t statusPathLength = 120;
// The search box's text: what the engine's query takes.
constexpr std::size_t searchBoxCapacity = 512;
// Only the low bits of a search's number travel with its end.
constexpr std::uint64_t numberMask = 0xFFFFFF;

void setText(HWND window, std::u16string_view text) {
  const std::u16string copy(text);
  SetWindowTextW(window, asWide(copy.c_str()));
}

void message(HWND owner, std::u16string_view text, const wchar_t* caption, UINT icon) {
  const std::u16string copy(text);
  MessageBoxW(owner, asWide(copy.c_str()), caption, MB_OK | icon);
}

}  // namespace

ExplorerSearch::ExplorerSearch(const ExploredVolume& explored, const SavingContext& saving)
    : explored_(explored), engine_(explored, saving, *this) {}

ExplorerSearch::~ExplorerSearch() = default;

void ExplorerSearch::attach(ExplorerSearchWindows windows) { windows_ = std::move(windows); }

std::u16string ExplorerSearch::searchBoxText() const {
  std::array<wchar_t, searchBoxCapacity> text{};
  // Text longer than 511 characters is cut there, leaving room for the terminating null.
  GetWindowTextW(windows_.searchCombo, text.data(), static_cast<int>(text.size()));
  return std::u16string(asUtf16(text.data()));
}

void ExplorerSearch::addToSearchBoxList(const std::u16string& text) {
  // Each text once, however often it is searched (a text that only starts
  // another one is still a text of its own).
  if (SendMessageW(windows_.searchCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(asWide(text.c_str()))) != CB_ERR) {
    return;
  }
  SendMessageW(windows_.searchCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asWide(text.c_str())));
}

void ExplorerSearch::start(const std::optional<SearchCriteria>& criteria, const SearchStart& from,
                           bool listingUnderWay) {
  // When the gate holds the request until a listing is shown, nothing happens now; listingShown
  // hands it back later.
  if (!gate_.ask({criteria}, listingUnderWay)) return;
  // An advanced search searches every name, so the box reads "*" and passes the empty check below.
  if (criteria) SetWindowTextW(windows_.searchCombo, L"*");
  const std::u16string text = searchBoxText();
  if (text.empty()) {
    MessageBeep(static_cast<UINT>(-1));
    SetFocus(windows_.searchCombo);
    return;
  }
  // The pending typing timer would otherwise start the same search again a second later.
  KillTimer(windows_.explorer, searchTypingTimer);
  addToSearchBoxList(text);
  lastQuery_ = SearchQuery{.nameMask = text, .criteria = criteria};
  rerun(criteria.has_value(), from);
}

void ExplorerSearch::rerun(bool advanced, const SearchStart& from) {
  if (!lastQuery_) return;
  SearchQuery query = *lastQuery_;
  // A plain rerun drops the criteria even when the last search had them.
  if (!advanced) query.criteria.reset();
  // The search replaced ends before the new one is numbered: its end, still
  // on its way, is then known as an old one.
  engine_.clear();
  // The mask keeps number << 8 plus the reason's byte within 32 bits. For example, 0x1000001 is
  // stored as 1, and ended() posts 0x100 | reason.
  postedNumber_.store(++searchNumber_ & numberMask);
  hitsShown_ = 0;
  showsResults_ = true;
  const bool isAdvanced = query.criteria.has_value();
  setText(windows_.pathCombo, searchResultsTitle(isAdvanced, query.nameMask, uiStrings.szSearchResultsOf.data(),
                                                 uiStrings.szAdvancedSearchResults.data()));
  // Passing true lets the file list replace what it shows; when the engine yields no listing,
  // nothing is shown yet.
  showHits(true);
  showRunning(true);
  engine_.start({.query = std::move(query), .filter = from.filter, .paths = from.paths});
}

bool ExplorerSearch::typed() {
  if (!searchBoxText().empty()) {
    // SetTimer with the same id restarts the wait, so each keystroke postpones the search by
    // another second.
    SetTimer(windows_.explorer, searchTypingTimer, typingPauseMs, nullptr);
    return false;
  }
  KillTimer(windows_.explorer, searchTypingTimer);
  // False when there is nothing to leave, so the caller does not list the folder again.
  if (!showsResults_ && !engine_.running()) return false;
  leaveResults();
  return true;
}

void ExplorerSearch::leaveResults() {
  if (!showsResults_ && !engine_.running()) return;
  engine_.clear();
  showsResults_ = false;
  hitsShown_ = 0;
  showRunning(false);
}

std::optional<FolderPlace> ExplorerSearch::placeOfRow(const Listing& shown, std::size_t row) const {
  if (!showsResults_ || row >= shown.size()) return std::nullopt;
  return placeOfHit(explored_, engine_.results(), shown.origin(row));
}

void ExplorerSearch::showRunning(bool running) {
  if (running) {
    // While the search runs, the hits are refreshed every 250 ms.
    SetTimer(windows_.explorer, searchResultsTimer, hitsRefreshMs, nullptr);
  } else {
    KillTimer(windows_.explorer, searchResultsTimer);
    setText(windows_.status, u"");
  }
  EnableMenuItem(GetMenu(windows_.explorer), CMD_BREAK_SEARCH, MF_BYCOMMAND | (running ? MF_ENABLED : MF_GRAYED));
  for (const int id : {IDC_EXPLORER_MINIATURES_BUTTON, IDC_EXPLORER_DETAILS_BUTTON, IDC_EXPLORER_TREE_BUTTON}) {
    if (HWND button = GetDlgItem(windows_.status, id)) ShowWindow(button, running ? SW_HIDE : SW_SHOW);
  }
}

void ExplorerSearch::showHits(bool newSearch) {
  std::shared_ptr<const Listing> listing = engine_.results().listing(explored_.fileSystem);
  if (!listing) return;
  // Recording the count lets the refresh timer redraw only when the engine's hit count has
  // changed.
  hitsShown_ = listing->size();
  if (windows_.showResults) windows_.showResults(std::move(listing), newSearch);
}

void ExplorerSearch::finished(const SearchEnd& end) {
  showHits(false);
  showRunning(false);
  switch (end.reason) {
    case SearchEndReason::nothingFound:
      setText(windows_.pathCombo, uiStrings.szNothingFound.data());
      message(windows_.explorer, uiStrings.szNothingFound.data(), L"Orvicel", MB_ICONINFORMATION);
      break;
    case SearchEndReason::truncated:
      message(windows_.explorer, uiStrings.szChangeSearchCriteria.data(), L"Orvicel", MB_ICONERROR);
      break;
    case SearchEndReason::memoryLow: message(windows_.explorer, u"MEMORY LOW...", nullptr, 0); break;
    case SearchEndReason::finished:
    case SearchEndReason::broken: break;
  }
}

bool ExplorerSearch::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msgSearchWalking: {
      std::u16string path;
      {
        const std::lock_guard guard(pathLock_);
        path.swap(walkingPath_);
        pathPending_ = false;
      }
      // A path that arrives after the search has stopped is dropped, so the status bar keeps the
      // text that showRunning(false) left.
      if (!engine_.running() || path.empty()) return true;
      std::array<char16_t, statusPathLength + 1> shortened{};
      const std::size_t length = shortenPathForDisplay(path, statusPathLength, shortened);
      // The result is capped at the buffer's usable length; the extra element holds the
      // terminator.
      setText(windows_.status, std::u16string_view(shortened.data(), std::min(length, statusPathLength)));
      return true;
    }
    case msgSearchEnded:
      // The number is compared with the current search's. Search 5 ends as rerun numbers search 6:
      // its message carries 5, which does not match 6, so nothing changes.
      if ((static_cast<std::uint64_t>(wParam) >> 8) == (searchNumber_ & numberMask)) {
        finished({.reason = static_cast<SearchEndReason>(wParam & 0xFF), .hits = static_cast<std::size_t>(lParam)});
      }
      return true;
    case WM_TIMER:
      if (wParam == searchTypingTimer) {
        KillTimer(windows_.explorer, searchTypingTimer);
        // Goes through the explorer's find command. If the box was emptied in the meantime,
        // nothing is searched.
        if (!searchBoxText().empty()) PostMessageW(windows_.explorer, WM_COMMAND, CMD_FIND, 0);
        return true;
      }
      if (wParam != searchResultsTimer) return false;
      if (engine_.results().size() != hitsShown_) showHits(false);
      return true;
    default: return false;
  }
}

void ExplorerSearch::walking(std::u16string_view path) {
  bool tell = false;
  {
    const std::lock_guard guard(pathLock_);
    walkingPath_.assign(path);
    // Only the first path since the window last took one posts a message; later paths overwrite
    // it, so the window shows the latest.
    tell = !pathPending_;
    pathPending_ = true;
  }
  if (tell) PostMessageW(windows_.explorer, msgSearchWalking, 0, 0);
}

void ExplorerSearch::ended(const SearchEnd& end) {
  // This runs on the worker, so it reads the atomic copy of the number; searchNumber_ belongs to
  // the window's thread.
  const auto wParam = static_cast<WPARAM>(postedNumber_.load() << 8 | static_cast<std::uint64_t>(end.reason));
  PostMessageW(windows_.explorer, msgSearchEnded, wParam, static_cast<LPARAM>(end.hits));
}

}  // namespace orvicel::win32
