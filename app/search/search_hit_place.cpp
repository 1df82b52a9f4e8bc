#include "app/search/search_hit_place.h"

namespace orvicel {

std::optional<FolderPlace> placeOfHit(const ExploredVolume& explored, const SearchResults& results, std::size_t hit) {
  const ListingRules& rules = explored.fileSystem.listingRules();
  std::optional<FolderPlace> place = results.placeOf(hit, rules);
  if (!place || place->under != VirtualFolderId::lostFiles || !place->folders.empty()) return place;
  // Found in Lost files itself: where its file system lists every record
  // there, the record's parents say where it truly lies.
  ScanEntry record;
  {
    const SearchResults::Reader reader(results);
    if (hit >= reader.size()) return place;
    record = reader.hit(hit).record;
  }
  Exploration& exploration = explored.exploration;
  const FolderSource source{explored.volume, exploration.lists, exploration.ntfsFolders, explored.checks};
  if (std::optional<FolderPlace> own = explored.fileSystem.placeOfListedEntry(source, record)) return own;
  return place;
}

}  // namespace orvicel
