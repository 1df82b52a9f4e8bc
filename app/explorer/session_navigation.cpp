/*
 * Writes and reads the navigation fields of a session trailer. Storing fills every slot of each
 * array, writing zeros, empty chains and empty texts where the state has nothing. Restoring reads
 * each history entry, the current chain and each favourite, and skips any item whose path, chain
 * or reference fails a check instead of failing the whole restore. One chain layout serves both
 * directions, and the FolderExists callback is the only test of whether a reference names a real
 * folder.
 */
#include "app/explorer/session_navigation.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace orvicel {
namespace {

// The layout of one favourite slot of the trailer.
struct StoredFavourite {
  SessionText path;
  LeU32 reference;
  SessionFolderChain chain;
};
// A size equal to the slot and an alignment of one let a favourite be copied byte for byte into
// and out of a slot of the trailer.
static_assert(sizeof(StoredFavourite) == sessionFavouriteBytes);
static_assert(alignof(StoredFavourite) == 1);

// A stored chain is its count, then the references from the root down.
void storeChain(const FolderChain& chain, SessionFolderChain& stored) {
  const std::span<const std::uint32_t> references = chain.references();
  // units[0] holds the count, and the references start at units[1], so a stored chain takes
  // folderChainCapacity + 1 units.
  stored.units[0].set(static_cast<std::uint32_t>(references.size()));
  for (std::size_t i = 0; i < folderChainCapacity; ++i) {
    // Units past the chain's end are written as zero, so nothing left over from before stays in
    // the trailer.
    stored.units[i + 1].set(i < references.size() ? references[i] : 0);
  }
}

bool everyFolderExists(std::span<const std::uint32_t> references, const FolderExists& folderExists) {
  return std::all_of(references.begin(), references.end(), folderExists);
}

// None for a count past the chain's room or a unit that names no folder.
std::optional<FolderChain> restoreChain(std::span<const LeU32> units, std::uint32_t count,
                                        const FolderExists& folderExists) {
  // The count comes from the session, so it is checked against the units before the copy; a count
  // one past their length is refused instead of read.
  if (count > units.size()) return std::nullopt;
  std::uint32_t references[folderChainCapacity];
  for (std::uint32_t i = 0; i < count; ++i) references[i] = units[i].get();
  const std::span<const std::uint32_t> read{references, count};
  // A chain is kept only when every reference names a folder; an empty chain passes, because
  // all_of over nothing is true.
  if (!everyFolderExists(read, folderExists)) return std::nullopt;
  return FolderChain::fromReferences(read);
}

std::optional<FolderChain> restoreChain(const SessionFolderChain& stored, const FolderExists& folderExists) {
  // Skips units[0], the stored count, and passes the remaining units together with that count to
  // the general restore.
  return restoreChain(std::span<const LeU32>{stored.units}.subspan(1), stored.units[0].get(), folderExists);
}

// A path read from a field; none when it does not end inside it or is empty.
std::optional<ExplorerPath> restorePath(const SessionText& stored) {
  // A text without its terminator inside the field is refused, so reading never runs past the
  // field.
  if (!stored.terminated()) return std::nullopt;
  const ExplorerPath path = ExplorerPath::fromText(stored.get());
  if (path.empty()) return std::nullopt;
  return path;
}

void storeHistory(const NavigationHistory& history, SessionTrailer& trailer) {
  // Only as many entries as the trailer has room for are stored; those with the highest indices
  // are left out.
  const std::size_t count = std::min(history.size(), sessionHistoryEntries);
  trailer.pathComboCount.set(static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < sessionHistoryEntries; ++i) {
    // Slots past the count get a default entry, which clears their reference, chain and path.
    const HistoryEntry entry = i < count ? history.entry(i) : HistoryEntry{};
    trailer.historyFolders[i].set(entry.reference);
    storeChain(entry.chain, trailer.historyChains[i]);
    trailer.pathComboItems[i].set(entry.path.text());
  }
}

NavigationHistory restoreHistory(const SessionTrailer& trailer, const FolderExists& folderExists) {
  // The stored count is clamped to the arrays, so a damaged count cannot index past them.
  const std::size_t count = std::min<std::size_t>(trailer.pathComboCount.get(), sessionHistoryEntries);
  NavigationHistory history;
  // Oldest first, so that the newest ends at the front.
  for (std::size_t i = count; i-- > 0;) {
    const std::uint32_t reference = trailer.historyFolders[i].get();
    const std::optional<ExplorerPath> path = restorePath(trailer.pathComboItems[i]);
    const std::optional<FolderChain> chain = restoreChain(trailer.historyChains[i], folderExists);
    // An entry that fails a check is skipped on its own, and the entries that remain keep their
    // relative order.
    if (!path || !chain || !folderExists(reference)) continue;
    history.push(HistoryEntry{*path, reference, *chain});
  }
  return history;
}

void storeCurrentChain(const FolderChain& current, SessionTrailer& trailer) {
  const std::span<const std::uint32_t> references = current.references();
  // pathDepth records the full depth even when only the first sessionStoredChainUnits references
  // fit; restoring then refuses that chain, because the depth exceeds the units it reads.
  trailer.pathDepth.set(static_cast<std::uint32_t>(references.size()));
  for (std::size_t i = 0; i < sessionChainUnits; ++i) {
    // Units from sessionStoredChainUnits up to sessionChainUnits are always written as zero.
    const bool stored = i < sessionStoredChainUnits && i < references.size();
    trailer.currentChain[i].set(stored ? references[i] : 0);
  }
}

void storeFavourites(const Favorites& favorites, SessionTrailer& trailer) {
  for (std::size_t i = 0; i < sessionFavourites; ++i) {
    StoredFavourite stored{};
    // An empty path marks a free slot; trailer slots past favoriteSlots are also written as free.
    if (i < favoriteSlots && !favorites.slot(i).path.empty()) {
      const FavoriteEntry& entry = favorites.slot(i);
      stored.path.set(entry.path.text());
      stored.reference.set(entry.reference);
      storeChain(entry.chain, stored.chain);
    } else {
      storeChain(FolderChain{}, stored.chain);
    }
    std::memcpy(trailer.favourites[i], &stored, sizeof stored);
  }
}

Favorites restoreFavourites(const SessionTrailer& trailer, const FolderExists& folderExists) {
  Favorites favorites;
  for (const auto& slot : trailer.favourites) {
    StoredFavourite stored;
    // The slot's bytes are copied into the struct, which the static asserts make exactly as large
    // as the slot.
    std::memcpy(&stored, slot, sizeof stored);
    const std::optional<ExplorerPath> path = restorePath(stored.path);
    const std::uint32_t reference = stored.reference.get();
    const std::optional<FolderChain> chain = restoreChain(stored.chain, folderExists);
    if (!path || !chain || !folderExists(reference)) continue;
    // Duplicates and favourites past the menu's ten are refused here.
    favorites.add(FavoriteEntry{*path, reference, *chain});
  }
  return favorites;
}

}  // namespace

void storeNavigationState(const ExplorerNavigationState& state, SessionTrailer& trailer) {
  storeHistory(state.history, trailer);
  storeCurrentChain(state.current, trailer);
  storeFavourites(state.favorites, trailer);
}

RestoredNavigationState restoreNavigationState(const SessionTrailer& trailer, const FolderExists& folderExists) {
  RestoredNavigationState restored;
  restored.history = restoreHistory(trailer, folderExists);
  restored.current = restoreChain(std::span<const LeU32>{trailer.currentChain}.first(sessionStoredChainUnits),
                                  trailer.pathDepth.get(), folderExists);
  restored.favorites = restoreFavourites(trailer, folderExists);
  return restored;
}

}  // namespace orvicel
