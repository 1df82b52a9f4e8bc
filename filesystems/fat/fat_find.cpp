/*
 * Lists one FAT folder. fatFindFirst maps a rebuild subfolder id to its cluster and sends
 * result-list ids to openListFolder. Otherwise it loads the folder data into a new DirHandle and
 * parses the entry at offset 0. fatFindNext then walks the data by the handle's position and step,
 * parsing with fatParseEntry. In that walk each record is checked against its folder's FAT state,
 * given the folder as parent, and filtered unless noFilter is set. Between calls the handle holds
 * the volume, the data, the current long name and the cursor.
 */
#include "filesystems/fat/fat_find.h"

#include <utility>

#include "core/activity_table.h"
#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_cluster_state.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_directory_load.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/fat/fat_status.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/list_folder_listing.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

// Folder id 1 names the fixed FAT12/16 root, which has no cluster of its own.
constexpr std::uint32_t fixedRootFolderId = 1;
constexpr std::uint32_t workClusters = 4;

// The first slot of folder data: "." , a long-name slot, a label, or an
// entry with a plausible date.
bool looksLikeFolderStart(const DirHandle& handle) {
  // Both the reported size and the loaded bytes must hold a whole slot before bytes 11 and 18 are
  // read.
  if (handle.size < fatSlotBytes || handle.folder.size() < fatSlotBytes) return false;
  const std::uint8_t* slot = handle.folder.data();
  if (slot[0] == '.' || slot[11] == fatAttributeLongName || (slot[11] & attributeVolumeLabel) != 0) return true;
  // The date keeps the day in bits 0-4 and the month in bits 5-8. For example, 0x5A21 gives day
  // 0x21&0x1F = 1 and month (0x5A21>>5)&0xF = 1, which passes.
  const std::uint16_t date = loadLittleEndian<std::uint16_t>(slot + 18);
  const unsigned day = date & 0x1F;
  const unsigned month = (date >> 5) & 0x0F;
  return date != 0 && day >= 1 && month >= 1 && month <= 12;
}

bool isDotDot(std::u16string_view name) {
  // Accepts ".." alone or followed by a space, as in a padded 8.3 name; "..a" does not match.
  return name.size() >= 2 && name[0] == u'.' && name[1] == u'.' && (name.size() == 2 || name[2] == u' ');
}

// A live record inside a folder that is free in the FAT lost its folder
// with it; its own clusters, still in use, now belong to something else.
void applyDeletedFolderRule(DirHandle& handle, ScanEntry& out) {
  MountedVolume& volume = *handle.volume;
  // Only live, allocated, normal records are judged; all others keep what the parser set.
  if (out.deleted != 0 || out.allocated != 1 || out.kind != entryKindNormal) return;
  // While the folder's own cluster is still in use in the FAT, its records are left as they are.
  if (isFatClusterFree(volume, handle.folderId) == 0) return;
  if (isFolder(out)) {
    if (isDotDot(handle.currentLongName())) return;
    // A folder record pointing at this folder's own cluster, such as its ".", is marked
    // overwritten but stays live.
    if (out.firstCluster.get() == handle.folderId) {
      out.kind = entryKindOverwritten;
      return;
    }
  }
  // Every other record counts as deleted. It also becomes overwritten unless the drive settings
  // mark the volume damaged.
  out.deleted = 1;
  if (currentDriveSettings(volume).damaged == 0) out.kind = entryKindOverwritten;
  // Rated as what it now is, as the deep scan rates the entry it finds in
  // the same folder data.
  out.status = fatFreeClusterPercent(volume, out);
}

bool loadFolder(DirHandle& handle, std::uint32_t folderId) {
  MountedVolume& volume = *handle.volume;
  handle.allocateWork(volume.bytesPerCluster, volume.source->sourceBytesPerSector(), workClusters);
  // Id 1 is the fixed root only on FAT12/16; on FAT32 it is loaded as cluster 1 like any other
  // folder.
  const bool fixedRoot =
      folderId == fixedRootFolderId && (volume.fsKind == FsKind::fat12 || volume.fsKind == FsKind::fat16);
  const std::uint32_t bytes = fixedRoot ? fatLoadFixedRoot(volume, handle) : fatLoadDirectory(volume, folderId, handle);
  // A folder is accepted only when bytes were loaded and its first slot looks like the start of
  // folder data.
  return bytes != 0 && looksLikeFolderStart(handle);
}

FindNext nextDiskRecord(DirHandle& handle, ScanEntry& out, FatListMode mode, std::uint32_t& index) {
  handle.recordFromList = 0;
  for (;;) {
    // The next entry starts after the current one's slots. For example, position 0 and step 96
    // (two long-name slots plus the 8.3 slot) give 96. The 64-bit sum cannot wrap.
    const std::uint64_t next = std::uint64_t{handle.position} + handle.step;
    if (next + fatSlotBytes > handle.dataBytes()) return FindNext::end;
    const auto offset = static_cast<std::uint32_t>(next);
    // The offset is rounded down to its slot start; a zero first byte there marks the end of the
    // folder's entries.
    if (handle.folder[offset / fatSlotBytes * fatSlotBytes] == 0) return FindNext::end;
    const std::uint32_t taken = fatParseEntry(handle, offset, out, mode);
    if (taken == 0) return FindNext::end;
    applyDeletedFolderRule(handle, out);
    out.parent.set(handle.folderId);
    // The cursor and index advance before filtering, so a record that fails the filter is still
    // stepped over and counted.
    handle.position = offset;
    handle.step = taken;
    index += taken;
    if (handle.noFilter == 0 && !fatDirEntryPassesFilter(out, handle)) continue;
    // A disk record's name lives in the handle, so it is not borrowed from a list.
    out.borrowedName = 0;
    return FindNext::found;
  }
}

}  // namespace

std::unique_ptr<DirHandle> fatFindFirst(MountedVolume& volume, EntryChecks& checks, ResultLists* lists, std::uint32_t folderId, ScanEntry& out, FatListMode mode, std::uint32_t& index,
                                        std::uint32_t& size, std::int32_t& arrayBytes, std::int32_t filterFlags,
                                        std::u16string_view mask) {
  const ActivityScope activity{ActivityId::fatFindFirst};
  out.status = entryStatusUnparsed;
  index = 0;
  // A rebuild subfolder id is swapped for its cluster before the list-folder test.
  if (const auto cluster = rebuildSubfolderCluster(folderId)) folderId = *cluster;
  if (isListFolder(folderId)) return openListFolder(volume, lists, folderId, out, size, arrayBytes, filterFlags, mask);

  auto handle = std::make_unique<DirHandle>();
  handle->volume = &volume;
  handle->checks = &checks;
  handle->folderId = folderId;
  handle->filterFlags = filterFlags;
  handle->mask.assign(mask);
  if (!loadFolder(*handle, folderId)) return nullptr;
  size = handle->size;
  // Room is reserved for one record per slot; for example, 4096 bytes give 128 slots.
  arrayBytes = scanEntryArrayBytes(handle->size / fatSlotBytes);

  const std::uint32_t taken = fatParseEntry(*handle, 0, out, mode);
  if (taken == 0) return nullptr;
  out.parent.set(folderId);
  index += taken;
  handle->position = 0;
  handle->step = taken;
  // A first record that fails the filter hands over to fatFindNext. If none passes, the handle is
  // dropped and null is returned.
  if (fatDirEntryPassesFilter(out, *handle)) {
    out.borrowedName = 0;
    return handle;
  }
  if (fatFindNext(*handle, out, mode, index) == FindNext::end) return nullptr;
  return handle;
}

FindNext fatFindNext(DirHandle& handle, ScanEntry& out, FatListMode mode, std::uint32_t& index) {
  const ActivityScope activity{ActivityId::fatFindNext};
  // nextDiskRecord resets this to 0, so it stays 1 only for list folders.
  handle.recordFromList = 1;
  out.status = entryStatusUnparsed;
  if (isListFolder(handle.folderId)) return nextListRecord(handle, out, index, fatDirEntryPassesFilter);
  return nextDiskRecord(handle, out, mode, index);
}

void fatCloseDir(std::unique_ptr<DirHandle> handle) {
  const ActivityScope activity{ActivityId::fatCloseDir};
  // Resetting frees the handle and its folder data; a null handle does nothing.
  handle.reset();
}

}  // namespace orvicel
