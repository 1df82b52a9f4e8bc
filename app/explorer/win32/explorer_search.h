// The search in the explorer: the search box's text (or the advanced
// dialog's criteria) searched on the engine's worker, the hits shown in
// the file list as a folder of their own while they come in, Break
// search, and what the window shows meanwhile (the path box's title, the
// walk's path in the status bar, the view buttons hidden). Used on the
// explorer's thread only; the worker reaches it by posted messages.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/explorer/listing.h"
#include "app/search/search_engine.h"
#include "app/search_windows/search_start_gate.h"
#include "filesystems/listing/folder_place.h"

namespace orvicel::win32 {

// Private messages of the explorer that concern the search.
inline constexpr UINT msgSearchWalking = 0x5A0;  // the path waits in the search's mailbox
inline constexpr UINT msgSearchEnded = 0x5A1;    // wParam: number << 8 | SearchEndReason; lParam: hits
// To the explorer, from its commands: lParam a SearchCriteria* for an
// advanced search, 0 for a plain one.
inline constexpr UINT msgStartSearch = 0x5A2;
inline constexpr UINT msgBreakSearch = 0x5A3;
// While a search runs: the hits found so far join the list.
inline constexpr UINT_PTR searchResultsTimer = 10;
// A pause in typing into the search box starts the search.
inline constexpr UINT_PTR searchTypingTimer = 5;

// The explorer's windows the search shows itself in, and how its hits
// reach the file list.
struct ExplorerSearchWindows {
  HWND explorer = nullptr;
  HWND pathCombo = nullptr;
  HWND searchCombo = nullptr;
  HWND status = nullptr;
  // Shows the hits in the file list: a new search's first ones
  // (`newSearch`), then the hits so far while they come in.
  std::function<void(std::shared_ptr<const Listing> listing, bool newSearch)> showResults;
};

// Where a search starts from: the display filter of the folder shown and
// the paths the walk's texts begin with.
struct SearchStart {
  ListingFilter filter;
  SearchPathTexts paths;
};

class ExplorerSearch final : private SearchEvents {
 public:
  ExplorerSearch(const ExploredVolume& explored, const SavingContext& saving);
  // Stops a running search and waits for it.
  ~ExplorerSearch() override;
  ExplorerSearch(const ExplorerSearch&) = delete;
  ExplorerSearch& operator=(const ExplorerSearch&) = delete;

  void attach(ExplorerSearchWindows windows);

  // Searches for the search box's text, with `criteria` for an advanced
  // search (the box then reads "*"). An empty box only beeps. A running
  // search is stopped and its hits replaced. Asked for before the first
  // listing was shown or while a listing is under way, it waits for the
  // listing (listingShown).
  void start(const std::optional<SearchCriteria>& criteria, const SearchStart& from, bool listingUnderWay);
  // A listing was shown: the search that waited for it, to be started.
  std::optional<SearchAsked> listingShown() { return gate_.listingShown(); }
  // The last search again, with its criteria when `advanced` and it had
  // some (the display filter changed); nothing before the first search.
  void rerun(bool advanced, const SearchStart& from);
  void breakSearch() { engine_.breakSearch(); }
  // The search box's text changed: a second without typing searches it.
  // True when the box was emptied while hits show or a search runs: the
  // search has stopped and the folder it was started from is to be listed
  // again.
  [[nodiscard]] bool typed();
  // A folder is listed in place of the results: the search stops and its
  // hits go.
  void leaveResults();
  // The explorer has closed: the search stops, its hits go.
  void stop() { engine_.clear(); }

  bool running() const { return engine_.running(); }
  bool showsResults() const { return showsResults_; }
  // Where the entry of a row of the hits shown lies; none while the list
  // shows no hits.
  std::optional<FolderPlace> placeOfRow(const Listing& shown, std::size_t row) const;

  // The explorer's messages and timer that are the search's; false for
  // any other.
  bool handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void walking(std::u16string_view path) override;
  void ended(const SearchEnd& end) override;
  void showRunning(bool running);
  void showHits(bool newSearch);
  void finished(const SearchEnd& end);
  void addToSearchBoxList(const std::u16string& text);
  std::u16string searchBoxText() const;

  const ExploredVolume explored_;
  ExplorerSearchWindows windows_;
  SearchStartGate gate_;
  // The last search started, for a rerun.
  std::optional<SearchQuery> lastQuery_;
  bool showsResults_ = false;
  std::size_t hitsShown_ = 0;
  // Each search's number; an end reported by a search that was replaced
  // meanwhile changes nothing.
  std::uint64_t searchNumber_ = 0;
  std::atomic<std::uint64_t> postedNumber_{0};
  // The worker's latest path, taken by the window on msgSearchWalking.
  std::mutex pathLock_;
  std::u16string walkingPath_;
  bool pathPending_ = false;
  // Declared last: its worker reports to the members above until it stops.
  SearchEngine engine_;
};

}  // namespace orvicel::win32
