#include "app/explorer/sort_entries.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/case_tables.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

int compareIgnoringCase(std::u16string_view a, std::u16string_view b) {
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
  if ((record.attribute & attributeFolder) != 0) return {};
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot + 1);
}

// Dates as numbers that order like the dates: the DOS date and the exFAT
// timestamp hold their fields from the year down, so their unsigned values
// order as the field-by-field comparison does.
std::uint64_t dateKey(const ScanEntry& record, ListingFamily family) {
  if (record.kind == entryKindCarved || record.kind >= entryKindDotRecord) return 0;
  switch (family) {
    case ListingFamily::ntfs:
      return ntfsChangeTime(record);
    case ListingFamily::exfat:
      return record.lastAccessed.get();
    case ListingFamily::fat:
      return record.accessDate.get();
  }
  return 0;
}

template <typename Key>
int compareKeys(Key a, Key b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

struct RowOrder {
  std::u16string_view names;
  ListingFamily family;
  SortColumn column;

  std::u16string_view nameOf(const ListingRow& row) const { return names.substr(row.nameOffset, row.nameLength); }

  int compare(const ListingRow& a, const ListingRow& b) const {
    switch (column) {
      case SortColumn::name:
        return compareIgnoringCase(nameOf(a), nameOf(b));
      case SortColumn::size:
        return compareKeys(a.record.size.get(), b.record.size.get());
      case SortColumn::type:
        return compareIgnoringCase(extensionOf(a.record, nameOf(a)), extensionOf(b.record, nameOf(b)));
      case SortColumn::date:
        return compareKeys(dateKey(a.record, family), dateKey(b.record, family));
      case SortColumn::rating:
        return compareKeys(a.record.status, b.record.status);
      case SortColumn::recordNumber:
        return compareKeys(a.record.mftRecord.get(), b.record.mftRecord.get());
    }
    return 0;
  }
};

// A stable sort of [first, last) by the column; descending keeps equal
// rows in their listed order too.
template <typename Iterator, typename RowOf>
void stableSortRange(Iterator first, Iterator last, const RowOrder& order, SortState state, RowOf rowOf) {
  if (state == SortState::descending) {
    std::stable_sort(first, last, [&](const auto& a, const auto& b) { return order.compare(rowOf(b), rowOf(a)) < 0; });
  } else {
    std::stable_sort(first, last, [&](const auto& a, const auto& b) { return order.compare(rowOf(a), rowOf(b)) < 0; });
  }
}

}  // namespace

void sortEntries(std::span<ListingRow> rows, std::u16string_view names, ListingFamily family, std::size_t first,
                 SortColumn column, SortState state) {
  if (state == SortState::unsorted || first + 1 >= rows.size()) return;
  const RowOrder order{names, family, column};
  stableSortRange(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(), order, state,
                  [](const ListingRow& row) -> const ListingRow& { return row; });
}

std::shared_ptr<const Listing> sortedListing(const Listing& listing, SortColumn column, SortState state) {
  std::vector<std::uint32_t> order(listing.size());
  std::iota(order.begin(), order.end(), 0u);
  const std::size_t first = listing.fixedCount();
  if (state != SortState::unsorted && first + 1 < order.size()) {
    const RowOrder rowOrder{*listing.names(), listing.family(), column};
    const std::span<const ListingRow> rows = listing.rows();
    stableSortRange(order.begin() + static_cast<std::ptrdiff_t>(first), order.end(), rowOrder, state,
                    [rows](std::uint32_t index) -> const ListingRow& { return rows[index]; });
  }
  return listing.reordered(order);
}

ColumnClick clickColumn(SortColumn sorted, SortState state, SortColumn clicked, bool showsSearchResults) {
  if (clicked != sorted) return {clicked, SortState::ascending};
  switch (state) {
    case SortState::ascending:
      return {clicked, SortState::descending};
    case SortState::descending:
      if (showsSearchResults) return {clicked, SortState::ascending};
      return {clicked, SortState::unsorted, true};
    case SortState::unsorted:
      return {clicked, SortState::ascending};
  }
  return {clicked, SortState::ascending};
}

}  // namespace orvicel
