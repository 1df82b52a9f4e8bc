/*
 * Turns the slots at an offset of a loaded folder into one ScanEntry record. fatParseEntry takes a
 * live entry (its long-name slots, then its 8.3 slot) and passes a deleted one to
 * fatParseDeletedEntry. Both return the bytes of slots the record took, or 0 at the folder's end,
 * and the caller moves its offset by that amount. Both also write to the handle's folder data
 * (trimmed names, a restored first byte), set the handle's current long name and mark free first
 * clusters in the volume's allocation map. The start cluster of a deleted entry is checked before
 * its status is computed.
 */
#include "filesystems/fat/fat_entry_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "core/case_tables.h"
#include "core/little_endian.h"
#include "core/windows1250.h"
#include "disk/cluster_chain.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_cluster_state.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_directory_load.h"
#include "filesystems/fat/fat_long_name.h"
#include "filesystems/fat/fat_status.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// Each record starts from the same defaults, so nothing carries over from the previous record.
void resetRecord(ScanEntry& out) {
  out.name.set(noName);
  out.size.set(0);
  out.deleted = 0;
  out.endVerified = 0;
  out.borrowedName = 0;
  out.zero56 = 0;
  out.kind = entryKindNormal;
  out.firstCluster.set(0);
  out.status = entryStatusNotComputable;
}

MutableFatSlot writableSlotAt(DirHandle& handle, std::uint32_t offset) {
  return MutableFatSlot(handle.folder.data() + offset, fatSlotBytes);
}

// With 64 bytes of data, offset 32 fits and offset 33 does not.
bool fitsSlot(const DirHandle& handle, std::uint64_t offset) { return offset + fatSlotBytes <= handle.dataBytes(); }

bool isFolderSlot(FatSlot slot) { return (slot[11] & attributeFolder) != 0; }
bool isLabelSlot(FatSlot slot) { return (slot[11] & attributeVolumeLabel) != 0; }

// Slots nobody can use (an extension that is no text, long-name slots
// without their 8.3 slot): the caller passes over the record.
std::uint32_t unusable(ScanEntry& out, std::uint32_t taken) {
  // The record is still returned with its byte count, so the caller can step past these slots.
  out.firstCluster.set(unusableShortNameCluster);
  out.accessDate.set(0);
  return taken;
}

bool hasUnusableExtension(FatSlot slot) {
  // Extension bytes below 0x20 or from 0x80 up are not taken as text.
  return std::any_of(slot.begin() + 8, slot.begin() + 11, [](std::uint8_t c) { return c < 0x20 || c >= 0x80; });
}

// The 8.3 name as the record's shown name when there is no long name:
// windows-1250, each part in lower case when byte 12 says so, a stored
// 0x05 as the 0xE5 it stands for.
void setShortNameAsLongName(DirHandle& handle, MutableFatSlot slot) {
  std::array<char, 13> text{};
  std::size_t length = 0;
  if (isLabelSlot(slot)) {
    // A label is one 11-byte text with no dot. Its trailing blanks are trimmed in the copy only,
    // not in the slot.
    length = 11;
    while (length > 0 && (slot[length - 1] == ' ' || slot[length - 1] == 0)) --length;
    std::copy_n(slot.begin(), length, text.begin());
  } else {
    length = fatShortNameToText(slot, text);
  }
  const CaseTables& cases = caseTables();
  const bool lowerBase = (slot[12] & fatLowerCaseBase) != 0 && !isLabelSlot(slot);
  const bool lowerExtension = (slot[12] & fatLowerCaseExtension) != 0 && !isLabelSlot(slot);
  std::u16string name;
  bool inExtension = false;
  for (std::size_t i = 0; i < length; ++i) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    // Only the first byte can stand for 0xE5.
    if (i == 0 && byte == fatEscapedE5) byte = fatDeletedMark;
    // The first dot after position 0 starts the extension; a label never has one.
    if (byte == '.' && i > 0 && !isLabelSlot(slot)) inExtension = true;
    if (inExtension ? lowerExtension : lowerBase) byte = cases.lowerByte[byte];
    name.push_back(widenWindows1250(byte));
  }
  handle.setLongName(name);
}

// Attribute, date, first cluster, size, allocation (and the map's mark of a
// free first cluster) from the 8.3 slot.
void readSlotFields(MountedVolume& volume, FatSlot slot, ScanEntry& out) {
  out.attribute = slot[11];
  out.accessDate.set(loadLittleEndian<std::uint16_t>(slot.data() + 18));
  out.firstCluster.set(fatSlotFirstCluster(slot));
  // The size field of a folder slot is not used.
  out.size.set(isFolderSlot(slot) ? 0 : loadLittleEndian<std::uint32_t>(slot.data() + 28));
  out.allocated = 1;
  // A live first cluster whose FAT entry is free is not allocated, and the map marks it as the
  // start of a file.
  if (fatEntryIsFree(volume, out.firstCluster.get())) {
    out.allocated = 0;
    allocMapMark(volume.allocationMap, out.firstCluster.get(), clusterFileStart);
  }
}

// The deleted slot's first byte: '_', or the letter a camera name began with.
void restoreFirstByte(MutableFatSlot slot) {
  slot[0] = '_';
  // When the extension is JPG, a name whose bytes 1-2 are "MG" gets 'I' and one with "SC" gets
  // 'D'; any other name keeps '_'.
  if (std::memcmp(slot.data() + 8, "JPG", 3) != 0) return;
  if (slot[1] == 'M' && slot[2] == 'G') slot[0] = 'I';
  if (slot[1] == 'S' && slot[2] == 'C') slot[0] = 'D';
}

// Whether the deleted file's first cluster holds the start of its type.
void judgeDeletedStart(DirHandle& handle, ScanEntry& out) {
  MountedVolume& volume = *handle.volume;
  // Folders are checked at the low 16 bits of their first cluster only, so 0x00012345 is checked
  // as 0x2345.
  const std::uint32_t low = out.firstCluster.get() & 0xFFFF;
  if (isFolder(out)) {
    if (isDirectoryCluster(volume, low, handle.workBuffer()) == 0) out.kind = entryKindOverwritten;
    return;
  }
  EntryChecks& checks = *handle.checks;
  const TypeChecker checker = checks.selectTypeChecker(handle.currentLongName());
  // Without a checker for the name, the start cannot be confirmed, so the record is marked likely
  // overwritten.
  if (checker == nullptr) {
    out.kind = entryKindLikelyOverwritten;
    return;
  }
  const std::uint32_t cluster = out.firstCluster.get();
  // Reads one cluster into the work buffer before the type checker runs on it.
  if (readClusters(volume, cluster, handle.workBuffer(), 1) != ReadOutcome::read ||
      !checks.runTypeChecker(volume, cluster, out, handle.workBuffer(), checker)) {
    out.kind = entryKindOverwritten;
  }
}

}  // namespace

std::uint32_t fatParseEntry(DirHandle& handle, std::uint32_t offset, ScanEntry& out, FatListMode mode) {
  MountedVolume& volume = *handle.volume;
  const ActivityScope activity{ActivityId::fatParseEntry};
  resetRecord(out);
  // The record's place keys the start-cluster validation of a deleted entry.
  out.folderId.set(handle.folderId);
  out.slotOffset.set(offset);
  handle.clearLongName();
  // Running past the data ends the folder, as a zero first byte does.
  if (!fitsSlot(handle, offset)) return 0;
  const FatSlot first = writableSlotAt(handle, offset);
  if (first[0] == 0) return 0;
  // Only the end marker ends a folder: a slot no entry can begin with hides
  // itself, not the entries after it.
  if (!isValidFatDirEntry(first)) return unusable(out, fatSlotBytes);
  // The deleted parser counts its own long-name slots, starting from this slot.
  if (first[0] == fatDeletedMark) {
    out.deleted = 1;
    return fatParseDeletedEntry(handle, offset, out, mode);
  }
  const std::span<const std::uint8_t> folder = handle.folderData();
  // The 8.3 slot follows the counted long-name slots, so with 2 of them it lies at offset + 64.
  const std::uint32_t longSlots = isLongNameSlot(first) ? countLongNameSlots(folder, offset, false) : 0;
  const std::uint64_t shortOffset = offset + std::uint64_t{longSlots} * fatSlotBytes;
  if (!fitsSlot(handle, shortOffset)) return 0;
  const MutableFatSlot slot = writableSlotAt(handle, static_cast<std::uint32_t>(shortOffset));
  if (slot[0] == 0) return 0;
  // The long-name slots are passed over alone, so the next call starts at this 8.3 slot.
  if (slot[0] == fatDeletedMark || isLongNameSlot(slot) || !isValidFatDirEntry(slot)) {
    return unusable(out, longSlots * fatSlotBytes);
  }
  // Two long-name slots and their 8.3 slot take 96 bytes.
  const std::uint32_t taken = longSlots * fatSlotBytes + fatSlotBytes;
  if (longSlots > 0) attachLongName(folder, offset, static_cast<std::uint32_t>(shortOffset), false, handle);
  out.attribute = slot[11];
  if (hasUnusableExtension(slot)) return unusable(out, taken);
  // Read before setShortNameAsLongName can fill the long name in.
  const bool named = handle.longNameLength > 0;
  readSlotFields(volume, slot, out);
  const std::uint32_t cluster = out.firstCluster.get();
  // Cluster 0 and the root cluster are not checked; any other folder cluster must begin like a
  // folder.
  if (isFolderSlot(slot) && cluster != 0 && cluster != volume.rootCluster &&
      isDirectoryCluster(volume, cluster, handle.workBuffer()) == 0) {
    out.kind = entryKindOverwritten;
  }
  if (!named) setShortNameAsLongName(handle, slot);
  // The status is computed last, after kind and allocation are set.
  out.status = fatFreeClusterPercent(volume, out);
  return taken;
}

std::uint32_t fatParseDeletedEntry(DirHandle& handle, std::uint32_t offset, ScanEntry& out, FatListMode mode) {
  MountedVolume& volume = *handle.volume;
  const ActivityScope activity{ActivityId::fatParseDeletedEntry};
  // Set again here because callers may call this function directly.
  out.deleted = 1;
  if (!fitsSlot(handle, offset)) return 0;
  const std::span<const std::uint8_t> folder = handle.folderData();
  // Counts deleted long-name slots.
  const std::uint32_t longSlots = countLongNameSlots(folder, offset, true);
  const std::uint64_t shortOffset = offset + std::uint64_t{longSlots} * fatSlotBytes;
  if (!fitsSlot(handle, shortOffset)) return 0;
  const MutableFatSlot slot = writableSlotAt(handle, static_cast<std::uint32_t>(shortOffset));
  if (slot[0] == 0) return 0;
  // Deleted long-name slots in front of a live entry belonged to another.
  if (slot[0] != fatDeletedMark) return unusable(out, longSlots * fatSlotBytes);
  const std::uint32_t taken = longSlots * fatSlotBytes + fatSlotBytes;
  // An invalid 8.3 slot still takes all of its set's slots.
  if (!isValidFatDirEntry(slot)) return unusable(out, taken);
  if (longSlots > 0) attachLongName(folder, offset, static_cast<std::uint32_t>(shortOffset), true, handle);
  out.attribute = slot[11];
  if (hasUnusableExtension(slot)) return unusable(out, taken);
  // The first byte is restored in the folder buffer itself, so the name built from it, and any
  // later read of the slot, see the restored byte.
  restoreFirstByte(slot);
  readSlotFields(volume, slot, out);
  if (handle.longNameLength == 0) setShortNameAsLongName(handle, slot);

  const bool folderRecord = isFolderSlot(slot);
  // On FAT32, checks reconstruct the start of a deleted entry. In a path walk, file starts are not
  // reconstructed and the status stays not computable.
  if (volume.fsKind == FsKind::fat32) {
    if (folderRecord) {
      handle.checks->reconstructFat32DirStart(volume, out, handle.workBuffer());
    } else if (mode == fatModePathWalk) {
      out.status = entryStatusNotComputable;
      return taken;
    } else {
      handle.checks->reconstructFat32FileStart(volume, out, handle.workBuffer(), handle.currentLongName());
    }
  } else {
    // On FAT12/16, the first cluster is judged by what it holds.
    judgeDeletedStart(handle, out);
  }
  out.status = fatFreeClusterPercent(volume, out);
  return taken;
}

}  // namespace orvicel
