// Puts carved items into the exploration's RAW list: runs the type's
// finisher, ends the open camera RAW photo that the item follows, appends
// the item under rawListLock with its cluster marked, and reports the
// results-tree items that became due (after the lock is released).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "carving/engine/camera_raw_item.h"
#include "carving/engine/raw_carve_events.h"
#include "carving/engine/raw_cluster_marks.h"
#include "carving/engine/raw_entry_naming.h"
#include "carving/exploration/raw_exploration_state.h"
#include "carving/reader/carve_reader.h"
#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct RawListWriterParts {
  ResultLists& lists;
  RawExplorationState& exploration;
  RawClusterMarks& marks;
  RawCarveEvents& events;
  CarveReader& reader;  // finishers read the item's sectors through it
  std::span<const RawFileType* const> catalogue;
  RawNumbering numbering = RawNumbering::forward;
};

// An item about to be listed; `name` empty: named from its number.
struct RawItem {
  RawTypeIndex type = noRawType;
  std::uint64_t startSector = 0;
  std::uint64_t size = 0;
  std::uint8_t status = 0;
  std::uint32_t number = 0;
  std::u16string name;
};

class RawListWriter {
 public:
  explicit RawListWriter(const RawListWriterParts& parts);

  // The record of `index` in the engine's catalogue; null for noRawType
  // and indexes outside it.
  const RawFileType* typeRecord(RawTypeIndex index) const;

  // Counts one more item of `type` and answers its number.
  std::uint32_t numberNext(RawTypeIndex type);

  // commitRawEntry: the finisher may re-type or name the item; any item but a
  // JPEG (camera RAW photos embed JPEG previews) and the text kinds that
  // describe pictures ends the open camera item it follows. `mapState`
  // marks its cluster.
  void commit(RawItem item, std::uint8_t mapState);

  // A TIFF hit opened a camera RAW photo of `type` at `sector`: it stands
  // for the hit in the list once it is ended; an open one before it ends
  // here.
  void openCameraItem(RawTypeIndex type, std::uint64_t sector);
  const std::optional<CameraRawItem>& cameraItem() const { return camera_; }
  // Lists the open camera item, ended at `endSector` (kept within its
  // horizon and the volume).
  void closeCameraItem(std::uint64_t endSector, RawHitStatus status);

  // Items listed in this exploration.
  std::uint64_t itemsListed() const { return listed_; }
  std::uint64_t volumeUnits() const { return parts_.reader.volumeBytes() / parts_.reader.unitBytes(); }

 private:
  void runFinisher(RawItem& item) const;
  // The rest needs rawListLock held.
  void closeCameraItemLocked(std::uint64_t endSector, RawHitStatus status);
  void appendLocked(const RawItem& item);
  void flushTreeItems();

  RawListWriterParts parts_;
  std::optional<CameraRawItem> camera_;
  std::vector<RawTypeIndex> dueTreeItems_;
  std::uint64_t listed_ = 0;
};

}  // namespace orvicel
