/*
 * Maps list folders to and from the 32-bit ids a listing uses: the four list ids are matched by
 * value, and a Rebuild subfolder id carries a first cluster in its low 24 bits under the Rebuild
 * base, so the two rebuild functions undo each other over clusters 1 to 0x00FFFFFF.
 */
#include "filesystems/store/virtual_folder.h"

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

constexpr std::uint32_t rebuildBase = static_cast<std::uint32_t>(VirtualFolderId::rebuild);
// The Rebuild base has none of these bits set, so adding a cluster never carries into the high
// byte.
constexpr std::uint32_t rebuildClusterMask = 0x00FFFFFF;

}  // namespace

bool isRawListFolder(std::uint32_t folderId) {
  return folderId == static_cast<std::uint32_t>(VirtualFolderId::rawFiles) ||
         folderId == static_cast<std::uint32_t>(VirtualFolderId::rawFilesOfExtension);
}

bool isListFolder(std::uint32_t folderId) {
  switch (static_cast<VirtualFolderId>(folderId)) {
    case VirtualFolderId::lostFiles:
    case VirtualFolderId::rawFiles:
    case VirtualFolderId::rawFilesOfExtension:
    case VirtualFolderId::rebuild:
      return true;
  }
  // With no default case, every other value, including each Rebuild subfolder id, falls through to
  // false.
  return false;
}

std::optional<std::uint32_t> rebuildSubfolderId(std::uint32_t firstCluster) {
  // Cluster 0 would give the bare Rebuild id, and a cluster above 24 bits would spill into the
  // base byte; for example, cluster 0x2A gives 0x1100002A.
  if (firstCluster == 0 || firstCluster > rebuildClusterMask) return std::nullopt;
  return rebuildBase + firstCluster;
}

std::optional<std::uint32_t> rebuildSubfolderCluster(std::uint32_t folderId) {
  // The bare Rebuild id is the list itself, not a subfolder, so it gives no cluster.
  if ((folderId & ~rebuildClusterMask) != rebuildBase || folderId == rebuildBase) return std::nullopt;
  return folderId & rebuildClusterMask;
}

ScanEntry listFolderDotRecord(VirtualFolderId folder, std::uint32_t rootCluster, std::uint32_t volumeTextHandle) {
  ScanEntry dot;
  dot.name.set(volumeTextHandle);
  dot.borrowedName = 1;
  dot.firstCluster.set(rootCluster);
  dot.folderId.set(static_cast<std::uint32_t>(folder));
  dot.status = entryStatusUnparsed;
  dot.kind = entryKindDotRecord;
  dot.attribute = attributeFolder;
  dot.allocated = 1;
  return dot;
}

}  // namespace orvicel
