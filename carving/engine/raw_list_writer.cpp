/*
 * Lists carved items in the exploration's RAW list. commit runs the type's finisher outside
 * rawListLock, then under the lock marks the cluster, ends the open camera RAW item the new item
 * follows, and appends. Only one camera item is open at a time; it is listed only when it is
 * closed, by a later item, a new camera item or closeCameraItem. appendLocked queues the tree
 * items that became due, and flushTreeItems reports them to the events after every lock is
 * released.
 */
#include "carving/engine/raw_list_writer.h"

#include <algorithm>
#include <mutex>

#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// Every entry starts with a generated name; appendLocked swaps in a stored name's handle when the
// item has one.
ScanEntry entryOf(const RawItem& item) {
  ScanEntry entry;
  entry.name.set(generatedName);
  entry.size.set(item.size);
  entry.sector.set(item.startSector);
  entry.status = item.status;
  setCarvedFileNumber(entry, item.number);
  entry.typeIndex.set(item.type);
  entry.borrowedName = 1;
  entry.kind = entryKindCarved;
  return entry;
}

}  // namespace

RawListWriter::RawListWriter(const RawListWriterParts& parts) : parts_(parts) {}

const RawFileType* RawListWriter::typeRecord(RawTypeIndex index) const {
  // Guards both noRawType and indexes past the catalogue's end before indexing.
  if (index == noRawType || index >= parts_.catalogue.size()) return nullptr;
  return parts_.catalogue[index];
}

std::uint32_t RawListWriter::numberNext(RawTypeIndex type) {
  // The counter countItem answers is mapped through the scan's numbering, forward or reverse.
  return rawItemNumber(parts_.exploration.countItem(type), parts_.numbering);
}

void RawListWriter::runFinisher(RawItem& item) const {
  const RawFileType* type = typeRecord(item.type);
  if (type == nullptr || type->finisher == nullptr) return;
  // The finisher works on an entry built from the item. It may set foundName and refinedType on
  // `finishing`, and numbers through `entry`.
  ScanEntry entry = entryOf(item);
  RawFinishing finishing{.entry = entry,
                         .reader = parts_.reader,
                         .exploration = parts_.exploration,
                         .refinedType = noRawType,
                         .foundName = {}};
  type->finisher(finishing);
  std::u16string found = committedFoundName(finishing.foundName.text());
  // An empty result leaves the item to be named from its number.
  if (!found.empty()) item.name = std::move(found);
  // A finisher that re-typed the item numbered it in its new type itself.
  if (finishing.refinedType != noRawType && typeRecord(finishing.refinedType) != nullptr) {
    item.type = finishing.refinedType;
    // The new number is read back from the entry, which the finisher renumbered in the refined
    // type.
    item.number = carvedFileNumber(entry);
  }
}

void RawListWriter::commit(RawItem item, std::uint8_t mapState) {
  const ActivityScope activity{ActivityId::commitRawEntry};
  // Finishers read the disk: never with the list locked.
  runFinisher(item);
  {
    const std::lock_guard locked(parts_.lists.rawListLock);
    // The cluster is marked before the item is appended, both under the same lock.
    parts_.marks.mark(item.startSector, mapState);
    const RawFileType* type = typeRecord(item.type);
    // A type the catalogue does not know also ends the camera item.
    const bool endsCameraItem = type == nullptr || !type->leavesCameraItemOpen;
    // Only an item starting after the camera item's start ends it. The camera item then ends at
    // that item's start sector and keeps its own status.
    if (camera_ && endsCameraItem && item.startSector > camera_->startSector) {
      closeCameraItemLocked(item.startSector, camera_->status);
    }
    appendLocked(item);
  }
  // The flush runs outside the lock, since the events must never be called with a list lock held.
  flushTreeItems();
}

void RawListWriter::openCameraItem(RawTypeIndex type, std::uint64_t sector) {
  {
    const std::lock_guard locked(parts_.lists.rawListLock);
    parts_.marks.mark(sector, clusterFileStart);
    // A camera item already open ends at the new one's sector, keeping its status.
    if (camera_) closeCameraItemLocked(sector, camera_->status);
    camera_ = CameraRawItem{.type = type,
                            .startSector = sector,
                            .horizonSector = sector + CameraRawItem::horizonBytes / parts_.reader.unitBytes()};
  }
  flushTreeItems();
}

void RawListWriter::closeCameraItem(std::uint64_t endSector, RawHitStatus status) {
  {
    const std::lock_guard locked(parts_.lists.rawListLock);
    closeCameraItemLocked(endSector, status);
  }
  flushTreeItems();
}

void RawListWriter::closeCameraItemLocked(std::uint64_t endSector, RawHitStatus status) {
  // Closing with no item open does nothing.
  if (!camera_) return;
  const CameraRawItem open = *camera_;
  // camera_ is cleared before the item is appended, so nothing else sees it open while it is
  // listed.
  camera_.reset();
  // The horizon sector itself may be reached, hence +1. For start 100, horizon 150 and endSector
  // 400, the end is 151, giving 51 units, or 26,112 bytes at 512 bytes per unit. An end below the
  // start gives size 0.
  const std::uint64_t end = std::min({endSector, open.horizonSector + 1, volumeUnits()});
  RawItem item{.type = open.type,
               .startSector = open.startSector,
               .size = (end - std::min(end, open.startSector)) * parts_.reader.unitBytes(),
               .status = static_cast<std::uint8_t>(status),
               .number = numberNext(open.type),
               .name = {}};
  appendLocked(item);
}

void RawListWriter::appendLocked(const RawItem& item) {
  ScanEntry entry = entryOf(item);
  if (!item.name.empty()) {
    // If the name store refuses the name (noName), the entry keeps its generated name.
    const std::uint32_t handle = parts_.lists.rawNames.add(item.name);
    if (handle != noName) entry.name.set(handle);
  }
  // A failed append lists nothing, counts nothing and queues no tree item.
  if (dynListAppendBytes(parts_.lists.rawList, &entry, sizeof entry) == nullptr) return;
  ++listed_;
  const RawFileType* type = typeRecord(item.type);
  if (type == nullptr) return;
  // The tree item belongs to the type the item counts in, so several types can share one tree
  // item.
  const RawTypeIndex treeType = type->countsIn;
  // Each tree type is queued once per exploration, the first time an item of it is listed.
  if (!parts_.exploration.treeItemShown(treeType)) {
    parts_.exploration.markTreeItemShown(treeType);
    dueTreeItems_.push_back(treeType);
  }
}

void RawListWriter::flushTreeItems() {
  for (const RawTypeIndex type : dueTreeItems_) {
    const RawFileType* record = typeRecord(type);
    if (record == nullptr) continue;
    // `first` is true only for the first tree item this exploration reports.
    const bool first = !parts_.exploration.rawFolderHasChildren();
    parts_.exploration.markRawFolderHasChildren();
    parts_.events.insertRawTypeItem(*record, first);
  }
  dueTreeItems_.clear();
}

}  // namespace orvicel
