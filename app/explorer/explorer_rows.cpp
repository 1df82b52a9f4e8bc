/*
 * Maps the explorer's VirtualFolder values to store ids and asks the listing rules whether a
 * reference names Lost files or RAW files.
 */
#include "app/explorer/explorer_rows.h"

namespace orvicel {

VirtualFolderId virtualFolderId(VirtualFolder folder) {
  switch (folder) {
    case VirtualFolder::lostFiles: return VirtualFolderId::lostFiles;
    case VirtualFolder::rebuild: return VirtualFolderId::rebuild;
    case VirtualFolder::rawFiles: return VirtualFolderId::rawFiles;
  }
  // Reached only for a value outside the enumeration.
  return VirtualFolderId::lostFiles;
}

bool growsWhileScanning(std::uint32_t reference, const ListingRules& rules) {
  const std::optional<VirtualFolderId> folder = rules.virtualFolderOf(reference);
  // A reference that names no virtual folder gives an empty optional, which matches neither id.
  return folder == VirtualFolderId::lostFiles || folder == VirtualFolderId::rawFiles;
}

}  // namespace orvicel
