// One listing of a folder as the explorer shows it: the rows (ScanEntry
// records) with the names they are shown by, the leading rows that never
// move, and a check mark per row. A listing is built once by a
// ListingBuilder and never changes shape afterwards: the view holds it
// through a shared pointer, a newer listing (a refresh, a sort, another
// folder) replaces it whole, and a reader that still holds the old one
// keeps reading valid rows and names. A listing knows the file system it
// was listed from, whose rules say how its rows are shown and opened. Only the check marks change in
// place; they are atomic bytes, so the list's painting and the commands
// that set them may run on different threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct ListingRow {
  ScanEntry record;
  // The row's name in its listing's name text.
  std::uint32_t nameOffset = 0;
  std::uint32_t nameLength = 0;
  // Where a listing made of rows from elsewhere took the row from (a
  // search's hit number); 0 in a folder's listing.
  std::uint32_t origin = 0;
};

class Listing {
 public:
  Listing(const FileSystem& fileSystem, std::vector<ListingRow> rows, std::shared_ptr<const std::u16string> names,
          std::uint32_t fixedCount);

  const FileSystem& fileSystem() const { return *fileSystem_; }
  const ListingRules& rules() const { return fileSystem_->listingRules(); }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Leading rows that stand for the folder itself (1) or the three virtual
  // folders of a root (3); sorting leaves them where they are.
  std::uint32_t fixedCount() const { return fixedCount_; }

  const ScanEntry& record(std::size_t row) const { return rows_[row].record; }
  std::u16string_view name(std::size_t row) const;
  std::uint32_t origin(std::size_t row) const { return rows_[row].origin; }
  std::span<const ListingRow> rows() const { return rows_; }
  const std::shared_ptr<const std::u16string>& names() const { return names_; }

  bool checked(std::size_t row) const { return checks_[row].load(std::memory_order_relaxed) != 0; }
  void setChecked(std::size_t row, bool checked) const {
    checks_[row].store(checked ? 1 : 0, std::memory_order_relaxed);
  }

  // The same rows in another order (`order` holds every row index once),
  // sharing the names; the check marks follow their rows.
  std::shared_ptr<const Listing> reordered(std::span<const std::uint32_t> order) const;
  // The same rows with `record` in place of row `row`'s (a size the user
  // set for its recovery), sharing the names; the check marks stay.
  std::shared_ptr<const Listing> withRecord(std::size_t row, const ScanEntry& record) const;

 private:
  const FileSystem* fileSystem_;
  std::vector<ListingRow> rows_;
  std::shared_ptr<const std::u16string> names_;
  std::uint32_t fixedCount_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> checks_;
};

// Collects rows and copies of their names, then hands out the listing.
class ListingBuilder {
 public:
  explicit ListingBuilder(const FileSystem& fileSystem)
      : fileSystem_(&fileSystem), names_(std::make_shared<std::u16string>()) {}

  // Room for `rows` rows (the count a find handle announces), so that the
  // walk does not grow the array row by row. False when there is no memory.
  bool reserve(std::size_t rows);
  // Appends a row; false when there is no memory (the row is not added).
  bool append(const ScanEntry& record, std::u16string_view name, std::uint32_t origin = 0);

  std::size_t size() const { return rows_.size(); }
  ScanEntry& record(std::size_t row) { return rows_[row].record; }
  std::span<ListingRow> rows() { return rows_; }
  std::u16string_view name(std::size_t row) const;
  // The text the rows' name offsets point into.
  std::u16string_view names() const { return *names_; }
  // Gives a row another name (the NTFS links to Lost files and Rebuild).
  bool rename(std::size_t row, std::u16string_view name);
  void setFixedCount(std::uint32_t count) { fixedCount_ = count; }
  std::uint32_t fixedCount() const { return fixedCount_; }

  // The listing; the builder is empty afterwards.
  std::shared_ptr<const Listing> finish();

 private:
  std::optional<std::uint32_t> addName(std::u16string_view name);

  const FileSystem* fileSystem_;
  std::vector<ListingRow> rows_;
  std::shared_ptr<std::u16string> names_;
  std::uint32_t fixedCount_ = 0;
};

}  // namespace orvicel
