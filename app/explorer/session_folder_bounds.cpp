#include "app/explorer/session_folder_bounds.h"

#include "app/explorer/explorer_rows.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

bool isVolumeCluster(const SessionFolderBounds& bounds, std::uint64_t cluster) {
  return cluster >= 2 && cluster <= bounds.lastCluster;
}

bool ntfsFolderWithinBounds(const SessionFolderBounds& bounds, std::uint32_t reference) {
  switch (reference) {
    case ntfsRootFolderRef:
    case ntfsLostFilesFolderRef:
    case ntfsRebuildFolderRef:
    case ntfsRawFilesFolderRef:
    case ntfsRawFilesOfExtensionFolderRef: return true;
    default: return isNtfsListOffset(reference) && reference < bounds.entryListBytes;
  }
}

bool clusterFolderWithinBounds(const SessionFolderBounds& bounds, std::uint32_t reference) {
  if (reference == bounds.root || isListFolder(reference) || isVolumeCluster(bounds, reference)) return true;
  const std::optional<std::uint32_t> rebuilt = rebuildSubfolderCluster(reference);
  return rebuilt && isVolumeCluster(bounds, *rebuilt);
}

}  // namespace

SessionFolderBounds sessionFolderBounds(const ExploredVolume& explored) {
  return {.kind = explored.volume.fsKind,
          .root = rootFolderReference(explored.volume),
          .lastCluster = explored.volume.lastCluster,
          .entryListBytes = explored.exploration.lists.entryList.length};
}

bool folderWithinBounds(const SessionFolderBounds& bounds, std::uint32_t reference) {
  return bounds.kind == FsKind::ntfs ? ntfsFolderWithinBounds(bounds, reference)
                                     : clusterFolderWithinBounds(bounds, reference);
}

}  // namespace orvicel
