// The search of a whole disk (or disk image) for the volumes on it, whatever
// its partition tables say: a pass over the last 10 MiB for NTFS backup
// boot sectors, then a pass over every sector from a resume position that
// recognises boot sectors (and their backups), ext and ReiserFS
// superblocks and NTFS $Bitmap records, and probes the volume each implies.
// DEEP looks at every sector; FAST jumps over an NTFS or FAT32 volume whose
// structures hold. It runs on a thread of its own (PartitionSearchWorker),
// reads the disk in large chunks, and reports through PartitionSearchEvents;
// its window only shows what it is told.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"
#include "filesystems/recognition/damaged_boot_list.h"
#include "filesystems/recognition/probe_volume.h"
#include "scan/partition_search/found_partition_list.h"

namespace orvicel {

// Stored in partition session files: the numbers are those of the scan mode.
enum class PartitionSearchDepth : std::uint32_t {
  deep = 0,  // every sector examined
  fast = 1,  // checked NTFS and FAT32 volumes jumped over
};

// What a search has done: enough to continue it where it stood.
struct PartitionSearchState {
  PartitionSearchDepth depth = PartitionSearchDepth::deep;
  std::uint64_t position = 0;  // where the sector pass goes on
  bool tailPassDone = false;
  std::vector<VolumeRecord> found;
  // Finds a continued search held that the disk no longer shows where they
  // say (a damaged session file, or a disk changed since): dropped.
  std::size_t findsNotConfirmed = 0;
};

enum class PartitionSearchEnd : std::uint8_t {
  finished,    // the sector pass reached the disk's end
  next,        // the user went on to the results (or a stop-after position was passed)
  stopped,     // the user closed the search
  unreadable,  // the disk has no size, or nothing of it can be read
};

// Called on the search's thread. A window posts what it is told to itself.
class PartitionSearchEvents {
 public:
  virtual ~PartitionSearchEvents() = default;
  // `index` in the found list; also for each partition a continued search
  // held already, before it looks further.
  virtual void partitionListed(const VolumeRecord& record, std::size_t index) = 0;
  // A partition was found that the full list had no room for.
  virtual void listFull(const VolumeRecord& record) = 0;
  virtual void sectorPassStarting(std::uint64_t fromSector) = 0;
  // At most every 100 ms, and once at the end of each pass.
  virtual void progress(std::uint64_t position, std::uint64_t sectorBound) = 0;
  virtual void searchEnded(PartitionSearchEnd end, std::uint64_t position) = 0;
};

// The flags between the window and the search; set from any thread, seen
// by the search within a chunk or a probe's read.
class PartitionSearchControl {
 public:
  void requestStop() { stop_ = true; }
  void requestNext() { next_ = true; }
  void setPaused(bool paused) { paused_ = paused; }
  bool stopRequested() const { return stop_; }
  bool nextRequested() const { return next_; }
  bool paused() const { return paused_; }
  bool ending() const { return stop_ || next_; }
  // A new run of the same search (after the results went back to it).
  void rearm() {
    stop_ = false;
    next_ = false;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> next_{false};
  std::atomic<bool> paused_{false};
};

struct PartitionSearchSetup {
  std::u16string imagePath;  // given to every record found; empty for a drive
  std::uint32_t diskIndex = ~std::uint32_t{0};
  std::span<const WindowsVolume> windowsVolumes;
  DamagedBootList* damagedBoots = nullptr;
  // Bytes per read of the sector pass (whole sectors are read).
  std::uint32_t chunkBytes = 4 * 1024 * 1024;
  // The search ends as by Next once its position has passed this sector.
  std::optional<std::uint64_t> stopAfterSector;
  // The file systems found on the whole disk, from its first sector, by
  // their structures alone ("FAT32(-)" and the like: forcedKindFinds):
  // listed as whole-disk volumes before the first pass. Not set: none.
  std::function<std::vector<std::u16string>()> wholeDiskFinds;
};

class PartitionSearch {
 public:
  PartitionSearch(DiskSectors& disk, PartitionSearchSetup setup, PartitionSearchEvents& events,
                  PartitionSearchControl& control);

  // Continues a search that was saved or went to its results: its depth,
  // position and the partitions it found. Held without the tail pass done
  // (as a session file gives them), each find is looked for again before
  // the search goes on (scan/partition_search/held_finds.h).
  void restore(const PartitionSearchState& state);
  void setDepth(PartitionSearchDepth depth);

  // Runs on the calling thread until the end, Next or Close.
  PartitionSearchEnd run();

  // What the search holds, taken whole between two chunks (or while it
  // waits paused): a session saved from it continues exactly there.
  PartitionSearchState snapshot() const;

 private:
  class Run;

  DiskSectors& disk_;
  PartitionSearchSetup setup_;
  PartitionSearchEvents& events_;
  PartitionSearchControl& control_;
  mutable std::mutex stateLock_;
  PartitionSearchState published_;  // under stateLock_
  FoundPartitionList found_;        // under stateLock_
};

// Runs one search on its own thread.
class PartitionSearchWorker {
 public:
  explicit PartitionSearchWorker(PartitionSearch& search) : search_(search) {}
  ~PartitionSearchWorker() { join(); }
  PartitionSearchWorker(const PartitionSearchWorker&) = delete;
  PartitionSearchWorker& operator=(const PartitionSearchWorker&) = delete;

  void start();
  void join();
  bool finished() const { return finished_; }

 private:
  PartitionSearch& search_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
};

}  // namespace orvicel
