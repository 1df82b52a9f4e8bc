// The entries a search found, in the order it found them. The worker
// appends while the explorer reads: every read happens under the results'
// lock (searchResultsLock), and a hit never moves once stored (hits and
// their names live in fixed blocks that are only ever added), so a reader
// that listed rows while the search went on keeps valid rows. A new search
// empties them only after the old one has stopped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/explorer/listing.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/listing/folder_place.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// One entry found: its record, the name it is shown by, the path of the
// folder the walk found it in ("X:\Documents\", "Lost files\") and that
// folder's number among the folders the walk went through.
struct SearchHit {
  ScanEntry record;
  std::u16string_view name;
  std::u16string_view folderPath;
  std::uint32_t folder = 0;
};

class SearchResults {
 public:
  // At most this many hits are kept; the search ends when one more is found.
  static constexpr std::size_t maxHits = 200'000;

  SearchResults();
  ~SearchResults();
  SearchResults(const SearchResults&) = delete;
  SearchResults& operator=(const SearchResults&) = delete;

  // Read access for as long as the reader lives; the worker waits to
  // append meanwhile, so hold it briefly.
  class Reader {
   public:
    explicit Reader(const SearchResults& results) : results_(results), guard_(results.searchResultsLock_) {}
    std::size_t size() const { return results_.count_; }
    SearchHit hit(std::size_t index) const { return results_.hitAt(index); }

   private:
    const SearchResults& results_;
    std::lock_guard<std::mutex> guard_;
  };

  std::size_t size() const { return Reader(*this).size(); }

  // The hits as a listing of the results folder (copies: it outlives the
  // results; each row's origin is its hit's number); `fileSystem` is the
  // explored volume's. Under the lock.
  std::shared_ptr<const Listing> listing(const FileSystem& fileSystem) const;
  // Where hit `index` lies, by the way the walk took to its folder: from
  // the folder it started in (the root, or a list folder that `rules`
  // name) down. None for a number past the hits.
  std::optional<FolderPlace> placeOf(std::size_t index, const ListingRules& rules) const;

  // The worker's side. A folder the walk goes through: its reference, name
  // and the folder it was found in (noFolder for one the walk starts in);
  // its number, none when there is no memory for it.
  static constexpr std::uint32_t noFolder = 0xFFFFFFFFu;
  std::optional<std::uint32_t> addFolder(std::uint32_t parent, std::uint32_t reference, std::u16string_view name);
  // Stores the hit, found in folder `folder`, unless maxHits are stored
  // already or there is no memory for it.
  enum class Appended : std::uint8_t { stored, full, noMemory };
  Appended append(const ScanEntry& record, std::u16string_view name, std::u16string_view folderPath,
                  std::uint32_t folder);
  // Frees every hit; only while no search runs.
  void clear();

 private:
  static constexpr std::size_t hitsPerBlock = 4096;
  static constexpr std::size_t unitsPerNameBlock = 64 * 1024;
  struct StoredHit {
    ScanEntry record;
    const char16_t* name = nullptr;
    std::uint32_t nameLength = 0;
    const char16_t* folderPath = nullptr;
    std::uint32_t folderPathLength = 0;
    std::uint32_t folder = 0;
  };
  using HitBlock = std::array<StoredHit, hitsPerBlock>;
  struct WalkedFolder {
    std::uint32_t parent = noFolder;
    std::uint32_t reference = 0;
    const char16_t* name = nullptr;
    std::uint32_t nameLength = 0;
  };

  SearchHit hitAt(std::size_t index) const;
  const char16_t* storeText(std::u16string_view text);

  mutable std::mutex searchResultsLock_;
  std::vector<std::unique_ptr<HitBlock>> hitBlocks_;
  std::vector<std::unique_ptr<char16_t[]>> nameBlocks_;
  std::vector<WalkedFolder> folders_;
  std::size_t nameBlockUsed_ = 0;
  std::size_t count_ = 0;
};

}  // namespace orvicel
