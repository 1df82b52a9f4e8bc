// The search in an explored volume's results, on a worker thread of its
// own: it walks the carved files, the volume's folder tree (file systems
// whose folders are read from disk) and the lost files (on NTFS every
// record of the entry list), tests each entry's name against the query and,
// for an advanced search, the criteria, and appends the hits to its
// SearchResults. Content tests read each candidate through the savers of
// the recovery (search mode: no output, the data streamed to a
// SearchDataMatcher), so fragmented files are searched in their true order.
//
// The walk holds the exploration's walk lock while it reads a folder's
// records, never while it reads a file's content (the scans are not held
// up for the length of a large file). Break stops it within a chunk even in
// the middle of a file; a new search stops the running one, waits for it,
// empties the results and starts afresh.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "app/explorer/folder_listing.h"
#include "app/search/search_events.h"
#include "app/search/search_query.h"
#include "app/search/search_results.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/listing/folder_enumeration.h"

namespace orvicel {

// The path texts shown while the walk is in the list folders, and the root
// path the folder tree's paths start with ("X:\").
struct SearchPathTexts {
  std::u16string rawFiles = u"Raw files\\";
  std::u16string lostFiles = u"Lost files\\";
  std::u16string root;
};

struct SearchRequest {
  SearchQuery query;
  // The display filter of the folder the search starts from: it applies to
  // the search as to a listing.
  ListingFilter filter;
  SearchPathTexts paths;
};

class SearchEngine {
 public:
  // `saving` is the program's savers' context; the search hands the savers
  // a copy with its own matcher. `events` outlive the engine.
  SearchEngine(const ExploredVolume& explored, const SavingContext& saving, SearchEvents& events);
  // Breaks a running search and waits for its worker.
  ~SearchEngine();
  SearchEngine(const SearchEngine&) = delete;
  SearchEngine& operator=(const SearchEngine&) = delete;

  // Stops a running search (waits for it), empties the results and starts
  // the new one on a fresh worker. Call from one thread (the window's).
  void start(SearchRequest request);
  // Break search: the worker ends at the next entry or chunk and reports
  // SearchEndReason::broken. Returns at once.
  void breakSearch();
  // Stops a running search, waits for it and empties the results (the
  // explorer closing, the clean-up before the lists are freed).
  void clear();

  bool running() const { return running_.load(); }
  const SearchResults& results() const { return results_; }

 private:
  void stopWorker();
  void run(const SearchRequest& request);

  ExploredVolume explored_;
  SavingContext saving_;
  SearchEvents& events_;
  SearchResults results_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::thread worker_;
};

}  // namespace orvicel
