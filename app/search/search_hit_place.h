// Where a search hit lies, as the explorer walks there, so that a folder
// opened from the results is listed with its true path and chain. Hits the
// walk found by going down the folder tree lie where the walk went; an
// entry of a file system whose list folder holds every record (NTFS's
// Lost files) is placed by its file system, up its parents.
#pragma once

#include <cstddef>
#include <optional>

#include "app/explorer/folder_listing.h"
#include "app/search/search_results.h"
#include "filesystems/listing/folder_place.h"

namespace orvicel {

// None for a number past the hits. Takes the results' and the lists'
// locks in turn, never together.
std::optional<FolderPlace> placeOfHit(const ExploredVolume& explored, const SearchResults& results, std::size_t hit);

}  // namespace orvicel
