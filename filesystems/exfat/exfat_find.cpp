/*
 * Opens, steps through and closes exFAT folder listings, each drawn from one of three sources kept
 * in the handle: Rebuild's lone "." record, a result list served by the shared list-folder code,
 * or folder data read whole from disk and walked one entry set at a time. For a folder on disk,
 * find-first reads the data through its ExfatFolderRef, then returns either a made-up ".." record
 * or the first entry set that passes the filter. Find-next carries on from the handle's position
 * and step. Each record from disk carries the listed folder as both its folder id and its parent,
 * and that lets exfatFolderOf later give the subfolder its ".." target.
 */
#include "filesystems/exfat/exfat_find.h"

#include <utility>

#include "core/activity_table.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_entries.h"
#include "filesystems/exfat/exfat_filter.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/list_folder_listing.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {


bool isRebuildFolder(std::uint32_t folderId) {
  return folderId == static_cast<std::uint32_t>(VirtualFolderId::rebuild) ||
         rebuildSubfolderCluster(folderId).has_value();
}

// Rebuild regroups what is left of FAT folders; on exFAT its folder, and
// each folder below it, shows only the "." record that leads back.
std::unique_ptr<ExfatDirHandle> openRebuildFolder(MountedVolume& volume, const ResultLists* lists, std::uint32_t folderId,
                                                  ScanEntry& out, std::uint32_t& size, std::int32_t& arrayBytes) {
  // Only the shared head is filled: no folder data is read and the parser stays unset, since
  // exfatFindNext ends a rebuildDot handle at once.
  auto handle = std::make_unique<ExfatDirHandle>();
  handle->common.volume = &volume;
  handle->source = ExfatDirHandle::Source::rebuildDot;
  handle->common.folderId = folderId;
  handle->common.recordFromList = 1;
  handle->common.size = 1;
  handle->common.step = 1;
  out = listFolderDotRecord(VirtualFolderId::rebuild, volume.rootCluster, lists != nullptr ? lists->volumeTextHandle : 0);
  out.folderId.set(folderId);
  size = 1;
  arrayBytes = scanEntryArrayBytes(1);
  return handle;
}

// The ".." record of a folder: it leads to the folder that listed it.
void makeDotDotRecord(ExfatDirHandle& handle, std::uint32_t parent, ScanEntry& out) {
  // firstCluster holds the parent's cluster, so exfatFolderOf on this record opens the parent by
  // id with no parent of its own; folder id and parent both name the listed folder, as on every
  // disk record.
  out = ScanEntry{};
  out.kind = entryKindDotRecord;
  out.attribute = attributeFolder;
  out.status = entryStatusUnparsed;
  out.allocated = 1;
  out.firstCluster.set(parent);
  out.folderId.set(handle.common.folderId);
  out.parent.set(handle.common.folderId);
  handle.common.setLongName(u"..");
  handle.common.recordFromList = 0;
}

bool loadFolder(ExfatDirHandle& handle, const ExfatFolderRef& folder) {
  MountedVolume& volume = *handle.common.volume;
  handle.parser.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(volume));
  if (handle.parser.workBuffer.empty()) return false;
  const ExfatFolderLocation location{folder.id, folder.allocation, folder.dataLength};
  // Any outcome other than read fails the open, even a partly read folder.
  if (exfatLoadDirectory(volume, location, handle.parser.workBuffer.bytes(), handle.data) != ReadOutcome::read) return false;
  // The parser views the bytes held in handle.data rather than a copy of them.
  handle.parser.folder = handle.data.bytes();
  handle.common.size = handle.data.size;
  return true;
}

// The next entry set from the end of the current one that passes the
// filter; damaged sets are stepped over.
FindNext nextDiskRecord(ExfatDirHandle& handle, ScanEntry& out, ExfatListMode mode, std::uint32_t& index) {
  DirHandle& common = handle.common;
  common.recordFromList = 0;
  for (;;) {
    // Each call resumes where the previous set ended, and position and step move before the filter
    // test, so a rejected set is not read again while its bytes still count in index. Example:
    // position 64 and step 96 give from 160; a 3-slot set ending at 256 leaves position 160, step
    // 96 and index 96 larger.
    const std::uint32_t from = common.position + common.step;
    std::uint32_t next = from;
    if (!exfatNextEntrySet(next, out, mode, handle.parser)) return FindNext::end;
    common.setLongName(handle.parser.name());
    out.folderId.set(common.folderId);
    out.parent.set(common.folderId);
    out.slotOffset.set(handle.parser.setOffset);
    common.position = from;
    common.step = next - from;
    index += next - from;
    if (common.noFilter == 0 && !exfatDirEntryPassesFilter(out, handle)) continue;
    // The name stays in the handle, so it is valid only until the next call.
    out.borrowedName = 0;
    return FindNext::found;
  }
}

}  // namespace

ExfatFolderRef exfatFolderById(std::uint32_t id) {
  ExfatFolderRef folder;
  folder.id = id;
  return folder;
}

ExfatFolderRef exfatFolderOf(const ScanEntry& record) {
  ExfatFolderRef folder = exfatFolderById(record.firstCluster.get());
  folder.onDisk = true;
  // A ".." record's cluster is the parent, whose allocation and length are unknown; it keeps
  // fatChain and dataLength 0, which exfatLoadDirectory reads as a chain of unknown length.
  if (record.kind == entryKindDotRecord) return folder;
  // Disk listings set parent equal to folderId. A record whose folderId is a list folder gets no
  // parent, so its folder opens without a ".." record.
  if (record.parent.get() == record.folderId.get() && !isListFolder(record.folderId.get())) {
    folder.parent = record.parent.get();
  }
  folder.allocation = exfatNoFatChain(record) ? ExfatAllocation::contiguous : ExfatAllocation::fatChain;
  folder.dataLength = record.size.get();
  return folder;
}

std::unique_ptr<ExfatDirHandle> exfatFindFirst(MountedVolume& volume, EntryChecks& checks, ResultLists* lists, const ExfatFolderRef& folder, ScanEntry& out, ExfatListMode mode,
                                               std::uint32_t& index, std::uint32_t& size, std::int32_t& arrayBytes,
                                               std::int32_t filterFlags, std::u16string_view mask) {
  const ActivityScope activity{ActivityId::exfatFindFirst};
  out.status = entryStatusUnparsed;
  index = 0;
  // Virtual ids count only when the ref is not marked onDisk, so a real cluster with the same
  // number is still read from disk.
  const bool virtualFolder = !folder.onDisk;
  if (virtualFolder && isRebuildFolder(folder.id)) return openRebuildFolder(volume, lists, folder.id, out, size, arrayBytes);
  auto handle = std::make_unique<ExfatDirHandle>();
  handle->common.volume = &volume;
  handle->parser.volume = &volume;
  handle->parser.checks = &checks;
  handle->common.checks = &checks;
  // The list folder's head replaces common whole, including the volume and checks just set; this
  // source does not use the parser.
  if (virtualFolder && isListFolder(folder.id)) {
    handle->source = ExfatDirHandle::Source::resultList;
    handle->common = std::move(*openListFolder(volume, lists, folder.id, out, size, arrayBytes, filterFlags, mask));
    return handle;
  }

  handle->common.folderId = folder.id;
  handle->common.filterFlags = filterFlags;
  handle->common.mask.assign(mask);
  // On failure the handle is freed here, so the caller has nothing to close.
  if (!loadFolder(*handle, folder)) return nullptr;
  size = handle->data.size;
  arrayBytes = scanEntryArrayBytes(handle->data.size / exfat::slotBytes);

  // There is no ".." for the root, in exfatModeScan, or when the parent is unknown. The ".."
  // record skips the filter, and a position and step of 0 make the next call start at the folder's
  // first byte.
  const bool root = folder.id == volume.rootCluster;
  if (!root && mode != exfatModeScan && folder.parent) {
    makeDotDotRecord(*handle, *folder.parent, out);
    handle->common.position = 0;
    handle->common.step = 0;
    return handle;
  }
  if (nextDiskRecord(*handle, out, mode, index) == FindNext::end) return nullptr;
  return handle;
}

FindNext exfatFindNext(ExfatDirHandle& handle, ScanEntry& out, ExfatListMode mode, std::uint32_t& index) {
  const ActivityScope activity{ActivityId::exfatFindNext};
  out.status = entryStatusUnparsed;
  switch (handle.source) {
    case ExfatDirHandle::Source::rebuildDot:
      return FindNext::end;
    case ExfatDirHandle::Source::resultList:
      // List records use the FAT predicate directly, the same one exfatDirEntryPassesFilter
      // forwards to.
      return nextListRecord(handle.common, out, index, fatDirEntryPassesFilter);
    case ExfatDirHandle::Source::disk:
      break;
  }
  return nextDiskRecord(handle, out, mode, index);
}

void exfatCloseDir(std::unique_ptr<ExfatDirHandle> handle) {
  const ActivityScope activity{ActivityId::exfatCloseDir};
  handle.reset();
}

}  // namespace orvicel
