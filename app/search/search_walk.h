// One search's walk over an explored volume (SearchEngine runs it on its
// worker): the carved files, the folder tree where the file system reads
// folders from disk, then the lost files. Each folder's records are read
// under the exploration's walk lock; the hits that need no reading are
// stored at once, and the files whose content must be read and the
// folders to enter are kept and handled after the lock is released, so
// neither a file's content nor a subfolder is read while the scans wait.
// Each folder is walked once per search however often it is linked (a
// cross-linked or looping tree ends), and an entry of Lost files that the
// deep scan found in the data of a folder the tree walk went through is
// that walk's find again: it is one hit.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/explorer/folder_listing.h"
#include "app/search/search_data_matcher.h"
#include "app/search/search_engine.h"
#include "app/search/search_events.h"
#include "app/search/search_results.h"

namespace orvicel {

class SearchWalk {
 public:
  SearchWalk(const ExploredVolume& explored, const SavingContext& saving, const SearchRequest& request,
             SearchResults& results, SearchEvents& events, const std::atomic<bool>& stop);

  SearchEnd run();

 private:
  struct FolderToWalk {
    FolderToList folder;
    std::u16string path;  // its path with a trailing "\"
    std::uint32_t number = SearchResults::noFolder;  // among the results' folders
  };
  // What one folder's enumeration leaves to do after the lock is released.
  struct Deferred {
    std::vector<ScanEntry> files;  // need their content read
    std::vector<std::u16string> fileNames;
    std::vector<FolderToWalk> folders;  // to enter
  };

  // A folder the walk starts in, numbered among the results' folders; none
  // (and the end set) when there is no memory for it.
  std::optional<FolderToWalk> startFolder(FolderToList folder, const std::u16string& path);
  // Walks the folder and, when `entersFolders`, its subfolders depth first.
  void walkTree(FolderToWalk top, bool entersFolders);
  void walkFolder(const FolderToWalk& folder, bool entersFolders, std::vector<FolderToWalk>& subfolders);
  void enumerate(const FolderToWalk& folder, bool entersFolders, Deferred& deferred);
  void considerFile(const ScanEntry& record, std::u16string_view name, const FolderToWalk& folder,
                    Deferred& deferred);
  void considerFolder(const ScanEntry& record, std::u16string_view name, const FolderToWalk& folder,
                      bool entersFolders, Deferred& deferred);
  bool contentMatches(const ScanEntry& record);
  bool nameMatches(std::u16string_view name) const;
  // Stores a hit found in `folder`; false (and the end set) when the walk
  // must end.
  bool store(const ScanEntry& record, std::u16string_view name, const FolderToWalk& folder);
  void showPath(const std::u16string& folderPath, std::u16string_view name);
  bool ended() const;

  const ExploredVolume& explored_;
  const SearchRequest& request_;
  SearchResults& results_;
  SearchEvents& events_;
  const std::atomic<bool>& stop_;
  std::u16string query_;  // lower case
  ListingFilter walkFilter_;  // the display filter, with folders asked for
  bool foldersAreHits_ = true;
  std::optional<SearchDataMatcher> matcher_;
  SavingContext saving_;
  std::unordered_set<std::uint32_t> visitedFolders_;
  // The folders the walk from the root went through.
  std::unordered_set<std::uint32_t> treeFolders_;
  std::uint64_t lastPathShown_ = 0;
  std::uint32_t entriesSinceClock_ = 0;
  bool pathShownYet_ = false;
  std::optional<SearchEndReason> end_;
};

}  // namespace orvicel
