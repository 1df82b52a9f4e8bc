// The explorer's navigation state kept in a scan session: the history with
// its paths, references and chains, the current folder's chain and the
// favourites. Reading treats the trailer as hostile: counts are clamped to
// the arrays, texts must end inside their fields, and an entry whose
// reference or chain names no folder of the loaded lists is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/explorer/favorites.h"
#include "app/explorer/folder_chain.h"
#include "app/explorer/navigation_history.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

struct ExplorerNavigationState {
  NavigationHistory history;
  FolderChain current;
  Favorites favorites;
};

struct RestoredNavigationState {
  NavigationHistory history;  // positioned at its newest entry
  // None when the stored chain is longer than the room the session keeps
  // for it, or names a folder the lists do not hold.
  std::optional<FolderChain> current;
  Favorites favorites;
};

// Whether a reference names a folder of the loaded lists.
using FolderExists = std::function<bool(std::uint32_t reference)>;

// Fills the trailer's navigation fields, clearing what the state does not
// use; the path combo's items are the history's paths, newest first.
void storeNavigationState(const ExplorerNavigationState& state, SessionTrailer& trailer);

RestoredNavigationState restoreNavigationState(const SessionTrailer& trailer, const FolderExists& folderExists);

}  // namespace orvicel
