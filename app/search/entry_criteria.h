// The advanced criteria applied to one entry of a search walk, apart from
// its content (which takes reading the file: the walk does that last, for
// files that passed everything else).
#pragma once

#include <string_view>

#include "app/search/search_criteria.h"
#include "filesystems/listing/listing_rules.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// A folder is a hit only where no test needs a file (no size, no content);
// then its attributes, day and name must pass. `rules` are its file
// system's, which say how it keeps attributes and dates.
bool folderMatches(const SearchCriteria& criteria, const ListingRules& rules, const ScanEntry& record,
                   std::u16string_view name);

// Size, attributes, day and name masks of a file.
bool fileMatchesApartFromContent(const SearchCriteria& criteria, const ListingRules& rules, const ScanEntry& record,
                                 std::u16string_view name);

}  // namespace orvicel
