/*
 * Sorts the rows past a fixed prefix by building a permutation of row indices. For numeric
 * columns, one 64-bit key is taken out of each row and key/index pairs are stable-sorted; for name
 * and type, the indices are stable-sorted with a comparison that ignores case. sortEntries applies
 * the permutation to a span of rows in place, while sortedListing hands it to the listing to build
 * a reordered one. clickColumn works out the next column and direction after a header click.
 */
#include "app/explorer/sort_entries.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "core/case_tables.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

int compareIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Each unit is mapped through the upper-case table, so "abc" and "ABC" compare equal; when one
  // name is a prefix of the other, the shorter sorts first, so "Data" comes before "data1".
  const auto& upper = caseTables().upperUnit;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t x = upper[a[i]];
    const char16_t y = upper[b[i]];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::u16string_view extensionOf(const ScanEntry& record, std::u16string_view name) {
  // Folders have no extension here, so under the type column they compare equal to files without a
  // dot and keep their listed order among those.
  if ((record.attribute & attributeFolder) != 0) return {};
  const std::size_t dot = name.rfind(u'.');
  // The extension is the text after the last dot: "a.tar.gz" gives "gz", and "name." gives an
  // empty extension.
  return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot + 1);
}

// Dates as numbers that order like the dates; carved files and the rows
// that stand for folders show none.
std::uint64_t dateKey(const ScanEntry& record, const ListingRules& rules) {
  if (record.kind == entryKindCarved || record.kind >= entryKindDotRecord) return 0;
  return rules.dateSortKey(record);
}

// The numeric columns sort by a key taken out of each row once, so the sort
// moves 16-byte pairs instead of whole rows.
std::optional<std::uint64_t> numericKey(const ListingRow& row, const ListingRules& rules, SortColumn column) {
  switch (column) {
    case SortColumn::size: return row.record.size.get();
    case SortColumn::date: return dateKey(row.record, rules);
    case SortColumn::rating: return row.record.status;
    case SortColumn::recordNumber: return row.record.mftRecord.get();
    case SortColumn::name:
    case SortColumn::type: break;
  }
  // Returning none tells sortedOrder to compare texts instead of keys.
  return std::nullopt;
}

// Names and extensions, ignoring case.
int compareTexts(const ListingRow& a, const ListingRow& b, std::u16string_view names, SortColumn column) {
  const std::u16string_view nameA = names.substr(a.nameOffset, a.nameLength);
  const std::u16string_view nameB = names.substr(b.nameOffset, b.nameLength);
  if (column == SortColumn::type) return compareIgnoringCase(extensionOf(a.record, nameA), extensionOf(b.record, nameB));
  return compareIgnoringCase(nameA, nameB);
}

// The order of the rows after sorting [first, end): every row index once.
// Rows that compare equal keep their listed order, in either direction.
std::vector<std::uint32_t> sortedOrder(std::span<const ListingRow> rows, std::u16string_view names,
                                       const ListingRules& rules, std::size_t first, SortColumn column, SortState state) {
  std::vector<std::uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  if (state == SortState::unsorted || first + 1 >= rows.size()) return order;
  const bool descending = state == SortState::descending;
  const auto sorted = order.begin() + static_cast<std::ptrdiff_t>(first);
  // Only the first row is asked whether the column is numeric, because the answer depends on the
  // column alone; the keys are then read for rows from `first` onwards.
  if (numericKey(rows[0], rules, column)) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    keyed.reserve(rows.size() - first);
    for (std::size_t i = first; i < rows.size(); ++i) {
      keyed.emplace_back(*numericKey(rows[i], rules, column), static_cast<std::uint32_t>(i));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
      // Descending swaps the operands instead of negating the result, so equal keys keep their
      // listed order: keys 5, 3, 5 sorted descending give the first 5, then the second 5, then 3.
      return descending ? b.first < a.first : a.first < b.first;
    });
    // Writes the sorted indices over the tail of the order; the fixed prefix keeps its identity
    // indices.
    std::transform(keyed.begin(), keyed.end(), sorted, [](const auto& key) { return key.second; });
    return order;
  }
  std::stable_sort(sorted, order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int compared = compareTexts(rows[a], rows[b], names, column);
    // Descending tests compared > 0 rather than !(compared < 0), so equal names stay as listed and
    // the ordering remains strict.
    return descending ? compared > 0 : compared < 0;
  });
  return order;
}

}  // namespace

void sortEntries(std::span<ListingRow> rows, std::u16string_view names, const ListingRules& rules, std::size_t first,
                 SortColumn column, SortState state) {
  if (state == SortState::unsorted || first + 1 >= rows.size()) return;
  const std::vector<std::uint32_t> order = sortedOrder(rows, names, rules, first, column, state);
  std::vector<ListingRow> moved;
  moved.reserve(rows.size() - first);
  // The sorted tail is gathered into a copy first, because writing rows in place while reading
  // them through the order would overwrite rows not yet read.
  for (std::size_t i = first; i < rows.size(); ++i) moved.push_back(rows[order[i]]);
  std::copy(moved.begin(), moved.end(), rows.begin() + static_cast<std::ptrdiff_t>(first));
}

std::shared_ptr<const Listing> sortedListing(const Listing& listing, SortColumn column, SortState state) {
  // The listing's fixedCount() is the first row that may move, so its fixed rows stay in place.
  return listing.reordered(
      sortedOrder(listing.rows(), *listing.names(), listing.rules(), listing.fixedCount(), column, state));
}

ColumnClick clickColumn(SortColumn sorted, SortState state, SortColumn clicked, bool showsSearchResults) {
  if (clicked != sorted) return {clicked, SortState::ascending};
  switch (state) {
    case SortState::ascending:
      return {clicked, SortState::descending};
    case SortState::descending:
      if (showsSearchResults) return {clicked, SortState::ascending};
      // On a folder listing, the third click asks for a relist instead of a reorder, because only
      // listing the folder again restores its natural order.
      return {clicked, SortState::unsorted, true};
    case SortState::unsorted:
      return {clicked, SortState::ascending};
  }
  // Reached only for a state outside the three named values, such as a number cast into the enum.
  return {clicked, SortState::ascending};
}

}  // namespace orvicel
