// Sorting a listing by one of the list's columns. The leading rows (the
// folder itself, the virtual folders of a root) never move; rows that
// compare equal keep their listed order, so sorting by one column after
// another gives the same result on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "app/explorer/listing.h"

namespace orvicel {

// The list's columns by their sort numbers (the record number column only
// exists where the file system numbers its records).
enum class SortColumn : std::int32_t { name = 0, size = 1, type = 2, date = 3, rating = 4, recordNumber = 101 };

enum class SortState : std::int32_t { ascending = 0, descending = 1, unsorted = 2 };

// Sorts rows [first, end) by the column; `names` is the text the rows'
// name offsets point into. Unsorted leaves them as they are; nothing
// happens when fewer than two rows are in the range.
void sortEntries(std::span<ListingRow> rows, std::u16string_view names, const ListingRules& rules, std::size_t first,
                 SortColumn column, SortState state);

// The listing sorted past its fixed rows: a new listing sharing the names.
std::shared_ptr<const Listing> sortedListing(const Listing& listing, SortColumn column, SortState state);

// What a click on a column header does.
struct ColumnClick {
  SortColumn column;
  SortState state;
  // A folder listing returns to its natural order by being listed again.
  bool relist = false;
};

// Clicking the sorted column moves ascending -> descending -> unsorted ->
// ascending; any other column starts ascending. The search result list
// has no natural order to return to: its third click sorts ascending again.
ColumnClick clickColumn(SortColumn sorted, SortState state, SortColumn clicked, bool showsSearchResults);

}  // namespace orvicel
