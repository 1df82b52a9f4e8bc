/*
 * ListingBuilder copies each row's name into one shared UTF-16 text and keeps only its offset and
 * length, so rows stay small. finish moves rows and text into a Listing and leaves the builder
 * empty and reusable. A Listing never changes its rows: reordered and withRecord build a new
 * listing over the same name text and carry the check marks across. reserve, append and rename
 * report a failed allocation as false instead of throwing.
 */
#include "app/explorer/listing.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

namespace orvicel {

Listing::Listing(const FileSystem& fileSystem, std::vector<ListingRow> rows, std::shared_ptr<const std::u16string> names,
                 std::uint32_t fixedCount)
    : fileSystem_(&fileSystem),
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
  auto listing = std::make_shared<Listing>(*fileSystem_, std::move(rows), names_, fixedCount_);
  // Row i of the new listing is row order[i] of this one, so its mark is read from there.
  for (std::size_t i = 0; i < order.size(); ++i) listing->setChecked(i, checked(order[i]));
  return listing;
}

std::shared_ptr<const Listing> Listing::withRecord(std::size_t row, const ScanEntry& record) const {
  std::vector<ListingRow> rows = rows_;
  rows[row].record = record;
  auto listing = std::make_shared<Listing>(*fileSystem_, std::move(rows), names_, fixedCount_);
  for (std::size_t i = 0; i < rows_.size(); ++i) listing->setChecked(i, checked(i));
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

// Copies a name into the names' text; none when there is no memory.
// Offsets are 32-bit: a text that would pass 4 G units counts as full.
std::optional<std::uint32_t> ListingBuilder::addName(std::u16string_view name) {
  // Checked before appending, so both the offset cast and nameOffset + nameLength fit in 32 bits.
  if (names_->size() + name.size() > UINT32_MAX) return std::nullopt;
  try {
    const auto offset = static_cast<std::uint32_t>(names_->size());
    names_->append(name);
    return offset;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

bool ListingBuilder::append(const ScanEntry& record, std::u16string_view name, std::uint32_t origin) {
  const std::optional<std::uint32_t> offset = addName(name);
  if (!offset) return false;
  try {
    rows_.push_back({record, *offset, static_cast<std::uint32_t>(name.size()), origin});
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
  const std::optional<std::uint32_t> offset = addName(name);
  if (!offset) return false;
  // The old name's text stays in the buffer, unused; only the row's offset and length move.
  rows_[row].nameOffset = *offset;
  rows_[row].nameLength = static_cast<std::uint32_t>(name.size());
  return true;
}

std::shared_ptr<const Listing> ListingBuilder::finish() {
  auto listing = std::make_shared<const Listing>(*fileSystem_, std::move(rows_), std::move(names_), fixedCount_);
  // names_ was moved into the listing, so a fresh text is needed before the builder can append
  // again.
  rows_ = {};
  names_ = std::make_shared<std::u16string>();
  fixedCount_ = 0;
  return listing;
}

}  // namespace orvicel
