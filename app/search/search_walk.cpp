/*
 * Runs one search. run opens each walk with startFolder, and walkTree pops folders off a stack and
 * hands each to walkFolder. walkFolder has enumerate read the folder's records under the walk
 * lock; there considerFile and considerFolder store the hits that need nothing read and queue the
 * rest. Once the lock is released, walkFolder reads the queued files' content and pushes the
 * queued subfolders. Every loop polls ended(), which covers the user's stop flag and end_, and
 * visitedFolders_ and treeFolders_ carry over between a run's walks.
 */
#include "app/search/search_walk.h"

#include <mutex>
#include <new>

#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_enumeration.h"
#include "app/search/entry_criteria.h"
#include "carving/types/catalogue.h"
#include "core/case_tables.h"
#include "core/wildcard.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/virtual_folder.h"
#include "platform/clock.h"

namespace orvicel {

namespace {

// The status bar follows the walk at most this often; the clock is read
// once in so many entries, which pass in far less than that.
constexpr std::uint64_t pathIntervalMilliseconds = 25;
// Example: once a path has been shown, the 256th entry after it reads the clock; if less than 25
// ms have passed, nothing is shown and the count starts again.
constexpr std::uint32_t entriesPerClockReading = 256;

// When a display filter is set, folders are added to it so that the enumeration still yields the
// subfolders to enter; whether folders count as hits is decided apart, by foldersAreHits_.
ListingFilter walkFilterOf(const ListingFilter& filter) {
  ListingFilter walk = filter;
  if (walk.flags != noDisplayFilter) walk.flags |= displayFilter::folders;
  return walk;
}

}  // namespace

// saving_ is the walk's own copy and points at matcher_ only when content is searched, so every
// save the walk makes feeds its data to that matcher; the pointer leads into this object.
SearchWalk::SearchWalk(const ExploredVolume& explored, const SavingContext& saving, const SearchRequest& request,
                       SearchResults& results, SearchEvents& events, const std::atomic<bool>& stop)
    : explored_(explored),
      request_(request),
      results_(results),
      events_(events),
      stop_(stop),
      query_(request.query.nameMask),
      walkFilter_(walkFilterOf(request.filter)),
      foldersAreHits_(request.filter.flags == noDisplayFilter || (request.filter.flags & displayFilter::folders) != 0),
      saving_(saving) {
  const CaseTables& cases = caseTables();
  for (char16_t& unit : query_) unit = cases.lowerUnit[unit];
  const std::optional<SearchCriteria>& criteria = request_.query.criteria;
  if (criteria && criteria->content) {
    matcher_.emplace(*criteria->content, stop_);
    saving_.matcher = &*matcher_;
  }
}

bool SearchWalk::ended() const { return end_.has_value() || stop_.load(std::memory_order_relaxed); }

bool SearchWalk::nameMatches(std::u16string_view name) const { return query_.empty() || matchWildcard(name, query_); }

// The first call always shows its path; after that, entries are only counted, so the clock is read
// once in 256 calls and the path is shown at most once per 25 ms.
void SearchWalk::showPath(const std::u16string& folderPath, std::u16string_view name) {
  if (pathShownYet_ && ++entriesSinceClock_ < entriesPerClockReading) return;
  entriesSinceClock_ = 0;
  const std::uint64_t now = platform::monotonicMilliseconds();
  if (pathShownYet_ && now - lastPathShown_ < pathIntervalMilliseconds) return;
  pathShownYet_ = true;
  lastPathShown_ = now;
  std::u16string path = folderPath;
  path += name;
  events_.walking(path);
}

// A full result set ends the walk as truncated and a failed allocation as memoryLow; both set
// end_, so every loop stops at its next ended() check.
bool SearchWalk::store(const ScanEntry& record, std::u16string_view name, const FolderToWalk& folder) {
  switch (results_.append(record, name, folder.path, folder.number)) {
    case SearchResults::Appended::stored: return true;
    case SearchResults::Appended::full: end_ = SearchEndReason::truncated; return false;
    case SearchResults::Appended::noMemory: end_ = SearchEndReason::memoryLow; return false;
  }
  return false;
}

bool SearchWalk::contentMatches(const ScanEntry& record) {
  const SearchCriteria& criteria = *request_.query.criteria;
  // With recognisedTextOnly, a carved file whose type is unknown or not a text format fails
  // without any data being read.
  if (criteria.recognisedTextOnly && record.kind == entryKindCarved) {
    const RawFileType* type = findRawType(record.typeIndex.get());
    if (type == nullptr || !type->textFormat) return false;
  }
  // The matcher is reset for each file and then sees the data as the save reads it; the save gets
  // a copy, so nothing it does to the record reaches the queued list.
  matcher_->restartFile();
  ScanEntry copy = record;
  const SaveOutcome outcome = explored_.fileSystem.save(explored_.volume, saving_, std::nullopt, copy, nullptr);
  // Only a save that reached the end of the data tells the matcher the file ended; a save cut
  // short leaves found() as the data read so far left it.
  if (!matcher_->found() && (outcome.end == SaveEnd::complete || outcome.end == SaveEnd::dataEnded)) {
    matcher_->endOfFile();
  }
  return matcher_->found();
}

void SearchWalk::considerFile(const ScanEntry& record, std::u16string_view name, const FolderToWalk& folder,
                              Deferred& deferred) {
  if (!nameMatches(name)) return;
  showPath(folder.path, name);
  const std::optional<SearchCriteria>& criteria = request_.query.criteria;
  if (criteria && !fileMatchesApartFromContent(*criteria, explored_.fileSystem.listingRules(), record, name)) return;
  // Content cannot be read while the walk lock is held, so such files are queued for walkFolder.
  if (criteria && criteria->content) {
    deferred.files.push_back(record);
    deferred.fileNames.emplace_back(name);
    return;
  }
  store(record, name, folder);
}

void SearchWalk::considerFolder(const ScanEntry& record, std::u16string_view name, const FolderToWalk& folder,
                                bool entersFolders, Deferred& deferred) {
  if (name.empty() || name == u".") return;
  showPath(folder.path, name);
  const std::optional<SearchCriteria>& criteria = request_.query.criteria;
  // Being a hit and being entered are decided apart: a folder that is no hit is still walked, but
  // one whose store fails ends it.
  if (foldersAreHits_ && nameMatches(name) &&
      (!criteria || folderMatches(*criteria, explored_.fileSystem.listingRules(), record, name))) {
    if (!store(record, name, folder)) return;
  }
  if (!entersFolders || record.kind == entryKindOverwritten) return;
  const std::uint32_t reference = rowFolderReference(record);
  // A folder reached again, through a cross link, a loop or an earlier walk of this run, is not
  // entered a second time.
  if (!visitedFolders_.insert(reference).second) return;
  const std::optional<std::uint32_t> number = results_.addFolder(folder.number, reference, name);
  if (!number) {
    end_ = SearchEndReason::memoryLow;
    return;
  }
  // Example: Work, found in X:\Documents\, is queued with the path X:\Documents\Work\.
  std::u16string path = folder.path;
  path += name;
  path += u'\\';
  deferred.folders.push_back({FolderToList{reference, record}, std::move(path), *number});
}

void SearchWalk::enumerate(const FolderToWalk& folder, bool entersFolders, Deferred& deferred) {
  const ListingRules& rules = explored_.fileSystem.listingRules();
  // The scans append to the lists only under this lock: the walk sees
  // every list whole. Nothing below reads a file or another folder.
  const std::lock_guard guard(explored_.exploration.lists.resultsWalkLock);
  const std::unique_ptr<NamedFolderEnumeration> entries = openFolderEnumeration(explored_, folder.folder, walkFilter_);
  if (!entries) return;
  const bool lostFiles = rules.virtualFolderOf(folder.folder.reference) == VirtualFolderId::lostFiles;
  do {
    // Tested before each record, so an end set by a store also stops the rest of the folder.
    if (ended()) return;
    const ScanEntry& record = entries->record();
    if (record.kind == entryKindDotRecord || !rules.listsEntry(record, entries->name())) continue;
    // treeFolders_ is filled only after the root walk, so before that nothing is skipped here.
    if (lostFiles && treeFolders_.contains(record.folderId.get())) continue;
    if (isFolder(record)) {
      considerFolder(record, entries->name(), folder, entersFolders, deferred);
    } else {
      considerFile(record, entries->name(), folder, deferred);
    }
  } while (entries->advance());
}

// Example: subfolders listed as A, B, C are pushed as C, B, A; A is popped first, and A's own
// subfolders go on top, so they are walked before B.
void SearchWalk::walkFolder(const FolderToWalk& folder, bool entersFolders, std::vector<FolderToWalk>& subfolders) {
  Deferred deferred;
  enumerate(folder, entersFolders, deferred);
  // Stop is read again after each read, so a file whose reading stop cut short is not stored.
  for (std::size_t file = 0; file < deferred.files.size() && !ended(); ++file) {
    showPath(folder.path, deferred.fileNames[file]);
    if (contentMatches(deferred.files[file]) && !stop_.load()) {
      store(deferred.files[file], deferred.fileNames[file], folder);
    }
  }
  // Pushed last first, so that they are walked in the order listed.
  for (auto it = deferred.folders.rbegin(); it != deferred.folders.rend(); ++it) subfolders.push_back(std::move(*it));
}

std::optional<SearchWalk::FolderToWalk> SearchWalk::startFolder(FolderToList folder, const std::u16string& path) {
  const std::optional<std::uint32_t> number = results_.addFolder(SearchResults::noFolder, folder.reference, {});
  if (!number) {
    end_ = SearchEndReason::memoryLow;
    return std::nullopt;
  }
  return FolderToWalk{std::move(folder), path, *number};
}

// A stack instead of recursion, so a deep tree does not deepen the call stack; when the walk ends,
// the folders still pending are dropped.
void SearchWalk::walkTree(FolderToWalk top, bool entersFolders) {
  std::vector<FolderToWalk> pending;
  pending.push_back(std::move(top));
  while (!pending.empty() && !ended()) {
    const FolderToWalk folder = std::move(pending.back());
    pending.pop_back();
    walkFolder(folder, entersFolders, pending);
  }
}

SearchEnd SearchWalk::run() {
  const FileSystem& fileSystem = explored_.fileSystem;
  const ListingRules& rules = fileSystem.listingRules();
  // Folders of a file system listed from its record table are all in the
  // lost files' list; the others' are entered from the root.
  const bool treeOnDisk = !fileSystem.listsThroughParentIndex();
  try {
    // Carved files first, never entering folders, so this walk adds nothing to visitedFolders_.
    if (auto raw = startFolder({rules.virtualFolderReference(VirtualFolderId::rawFiles), std::nullopt},
                               request_.paths.rawFiles)) {
      walkTree(std::move(*raw), false);
    }
    if (treeOnDisk && !ended()) {
      const std::uint32_t root = fileSystem.rootFolderReference(explored_.volume);
      visitedFolders_.insert(root);
      if (auto top = startFolder({root, fileSystem.rootFolderRecord()}, request_.paths.root)) {
        walkTree(std::move(*top), true);
      }
      treeFolders_ = visitedFolders_;
    }
    if (!ended()) {
      if (auto lost = startFolder({rules.virtualFolderReference(VirtualFolderId::lostFiles), std::nullopt},
                                  request_.paths.lostFiles)) {
        // visitedFolders_ still holds the root walk's folders, so Lost files does not enter them
        // again.
        walkTree(std::move(*lost), treeOnDisk);
      }
    }
  } catch (const std::bad_alloc&) {
    // A folder's deferred files or the visited set outgrew the memory: the
    // hits so far stay, as when a hit cannot be stored.
    end_ = SearchEndReason::memoryLow;
  }
  // The walk's own reason comes first, then the stop flag. The count is taken from the results, so
  // it includes hits stored before an early end.
  SearchEnd end;
  end.hits = results_.size();
  if (end_) {
    end.reason = *end_;
  } else if (stop_.load()) {
    end.reason = SearchEndReason::broken;
  } else {
    end.reason = end.hits == 0 ? SearchEndReason::nothingFound : SearchEndReason::finished;
  }
  return end;
}

}  // namespace orvicel
