#include "app/explorer/listing.h"

#include <new>
#include <utility>

namespace orvicel {

ListingFamily listingFamilyOf(FsKind kind) {
  if (kind == FsKind::ntfs) return ListingFamily::ntfs;
  if (kind == FsKind::exfat) return ListingFamily::exfat;
  return ListingFamily::fat;
}

Listing::Listing(ListingFamily family, std::vector<ListingRow> rows, std::shared_ptr<const std::u16string> names,
                 std::uint32_t fixedCount)
    : family_(family),
      rows_(std::move(rows)),
      names_(std::move(names)),
      fixedCount_(static_cast<std::uint32_t>(std::min<std::size_t>(fixedCount, rows_.size()))),
      checks_(std::make_unique<std::atomic<std::uint8_t>[]>(rows_.size())) {}

std::u16string_view Listing::name(std::size_t row) const {
  const ListingRow& r = rows_[row];
  return std::u16string_view(*names_).substr(r.nameOffset, r.nameLength);
}

std::shared_ptr<const Listing> Listing::reordered(std::span<const std::uint32_t> order) const {
  std::vector<ListingRow> rows;
  rows.reserve(order.size());
  for (const std::uint32_t index : order) rows.push_back(rows_[index]);
  auto listing = std::make_shared<Listing>(family_, std::move(rows), names_, fixedCount_);
  for (std::size_t i = 0; i < order.size(); ++i) listing->setChecked(i, checked(order[i]));
  return listing;
}

bool ListingBuilder::reserve(std::size_t rows) {
  try {
    rows_.reserve(rows);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool ListingBuilder::append(const ScanEntry& record, std::u16string_view name) {
  // Offsets are 32-bit: a name text that would pass 4 G units ends the
  // listing there, as running out of memory would.
  if (names_->size() + name.size() > UINT32_MAX) return false;
  try {
    const auto offset = static_cast<std::uint32_t>(names_->size());
    names_->append(name);
    rows_.push_back({record, offset, static_cast<std::uint32_t>(name.size())});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

std::u16string_view ListingBuilder::name(std::size_t row) const {
  const ListingRow& r = rows_[row];
  return std::u16string_view(*names_).substr(r.nameOffset, r.nameLength);
}

bool ListingBuilder::rename(std::size_t row, std::u16string_view name) {
  if (names_->size() + name.size() > UINT32_MAX) return false;
  try {
    rows_[row].nameOffset = static_cast<std::uint32_t>(names_->size());
    rows_[row].nameLength = static_cast<std::uint32_t>(name.size());
    names_->append(name);
    return true;
  } catch (const std::bad_alloc&) {
    rows_[row].nameLength = 0;
    return false;
  }
}

std::shared_ptr<const Listing> ListingBuilder::finish() {
  auto listing = std::make_shared<const Listing>(family_, std::move(rows_), std::move(names_), fixedCount_);
  rows_ = {};
  names_ = std::make_shared<std::u16string>();
  fixedCount_ = 0;
  return listing;
}

}  // namespace orvicel
