/*
 * Gathers the explored volume's root reference, last cluster and entry list length, then leaves
 * the judgement of each reference to the file system itself.
 */
#include "app/explorer/session_folder_bounds.h"

namespace orvicel {

SessionFolderBounds sessionFolderBounds(const ExploredVolume& explored) {
  // The bounds hold a reference to the explored file system, so they must not outlive `explored`.
  return {.fileSystem = explored.fileSystem,
          .folders = {.root = explored.fileSystem.rootFolderReference(explored.volume),
                      .lastCluster = explored.volume.lastCluster,
                      .entryListBytes = explored.exploration.lists.entryList.length}};
}

bool folderWithinBounds(const SessionFolderBounds& bounds, std::uint32_t reference) {
  return bounds.fileSystem.holdsSessionFolder(reference, bounds.folders);
}

}  // namespace orvicel
