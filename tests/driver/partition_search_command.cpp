/*
 * Runs the driver's partition search over a disk image, opened read-only. The image comes either
 * from the request or from a resumed session file. The sector size is set, then PartitionSearch
 * runs with events that stay silent. Its final snapshot is either saved as a partition session,
 * when a stop sector was given, or printed as one JSON line per partition found, with a status
 * judged against the disk's own table. searchEverySector gives other commands a plain deep search
 * to the disk's end.
 */
#include "tests/driver/partition_search_command.h"

#include <cstdio>

#include "disk/disk_source.h"
#include "disk/source_with_volume.h"
#include "filesystems/recognition/forced_kind_probe.h"
#include "disk/partitions/source_sectors.h"
#include "platform/utf.h"
#include "scan/partition_search/partition_search.h"
#include "scan/partition_search/partition_session_file.h"
#include "tests/driver/disk_partitions.h"
#include "tests/driver/json_line.h"

namespace orvicel::test {
namespace {

// The driver prints the list at the end; the search's events are not shown.
class QuietSearchEvents : public PartitionSearchEvents {
 public:
  void partitionListed(const VolumeRecord&, std::size_t) override {}
  // Of all the search's events only a full list is reported, on standard error, so standard output
  // holds only the JSON lines.
  void listFull(const VolumeRecord&) override { std::fputs("orvicel-driver: the found list is full\n", stderr); }
  void sectorPassStarting(std::uint64_t) override {}
  void progress(std::uint64_t, std::uint64_t) override {}
  void searchEnded(PartitionSearchEnd, std::uint64_t) override {}
};

// A missing file and a damaged one both give nothing, with the same message.
std::optional<PartitionSession> resumedSession(const std::string& path) {
  const PartitionSessionLoad load = loadPartitionSession(platform::utf8ToUtf16(path));
  if (!load.session) std::fputs("orvicel-driver: no partition session file, or a damaged one\n", stderr);
  return load.session;
}

// As the program searches a disk: the whole disk's own file system, its
// boot sector gone, is looked for by its structures first.
std::function<std::vector<std::u16string>()> wholeDiskFindsOf(std::u16string_view image) {
  // The lambda keeps its own copy of the path. Each call builds a fresh SourceWithVolume aimed at
  // the image and returns what forcedKindFinds finds there.
  return [path = std::u16string(image)] {
    SourceWithVolume whole;
    VolumeTarget target;
    target.imagePath = path;
    return forcedKindFinds(whole.volume, target);
  };
}

}  // namespace

// Unlike runPartitionSearch, this setup has only the image path: no stop sector and no whole-disk
// finds. The depth is always deep.
std::vector<VolumeRecord> searchEverySector(DiskSectors& disk, std::u16string_view image) {
  PartitionSearchSetup setup;
  setup.imagePath = std::u16string(image);
  QuietSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, setup, events, control);
  search.setDepth(PartitionSearchDepth::deep);
  search.run();
  return search.snapshot().found;
}

int runPartitionSearch(const PartitionSearchRequest& request) {
  std::optional<PartitionSession> resumed;
  // A session is loaded only when resumeFrom is given, and a failed load exits with 1.
  if (!request.resumeFrom.empty() && !(resumed = resumedSession(request.resumeFrom))) return 1;
  // When resuming, the session's source replaces request.image.
  const std::u16string image = resumed ? resumed->source : platform::utf8ToUtf16(request.image);
  DiskSource source;
  if (source.openDeviceSource(image, platform::DeviceAccess::readOnly) != SourceOpening::opened) {
    std::fputs("orvicel-driver: cannot open the image\n", stderr);
    return 1;
  }
  // The sector size is set before SourceSectors counts the sectors. So the same 8 MiB image counts
  // 16384 sectors at 512 bytes but 2048 at 4096, and a session saved at one size fails the check
  // below at the other.
  source.setSourceBytesPerSector(request.sectorBytes);
  SourceSectors disk(source);
  const std::uint64_t totalSectors = disk.sectorCount();
  if (resumed && resumed->totalSectors != totalSectors) {
    std::fputs("orvicel-driver: the session is of a disk of another size\n", stderr);
    return 1;
  }
  PartitionSearchSetup setup;
  setup.imagePath = image;
  setup.stopAfterSector = request.stopAfter;
  setup.wholeDiskFinds = wholeDiskFindsOf(image);
  QuietSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, setup, events, control);
  // A restored state carries its own depth, so the fast flag is ignored when resuming.
  if (resumed) search.restore(searchStateOf(*resumed));
  else search.setDepth(request.fast ? PartitionSearchDepth::fast : PartitionSearchDepth::deep);
  const PartitionSearchEnd end = search.run();
  const PartitionSearchState state = search.snapshot();
  // The disk table is read while the source is still open, and the source is closed only after
  // that.
  const DiskTable table = readDiskTable(disk);
  source.closeSource();
  // An unreadable search ends with exit code 1, and nothing is printed or saved.
  if (end == PartitionSearchEnd::unreadable) {
    std::fputs("orvicel-driver: the image has no sectors to search\n", stderr);
    return 1;
  }
  // Finds from the session that no longer match the disk are counted and left out of the list.
  if (state.findsNotConfirmed != 0)
    std::fprintf(stderr, "orvicel-driver: %zu finds of the session are not on the disk where it says; left out\n",
                 state.findsNotConfirmed);
  // With a stop sector, the state is saved to saveTo instead of being printed, with no image and
  // no image paths.
  if (request.stopAfter) {
    const PartitionSession session{.source = image,
                                   .totalSectors = totalSectors,
                                   .depth = state.depth,
                                   .position = state.position,
                                   .found = state.found,
                                   .image = std::nullopt,
                                   .imagePaths = {}};
    if (!savePartitionSession(platform::utf8ToUtf16(request.saveTo), session)) {
      std::fputs("orvicel-driver: the partition session cannot be written\n", stderr);
      return 1;
    }
    return 0;
  }
  // Partitions are numbered from 1, in the order the search found them.
  for (std::size_t i = 0; i < state.found.size(); ++i) {
    const VolumeRecord& found = state.found[i];
    std::fputs(foundPartitionLine(i + 1, found, foundPartitionStatus(found, table)).c_str(), stdout);
  }
  return 0;
}

}  // namespace orvicel::test
