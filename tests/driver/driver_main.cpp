// orvicel-driver: the test driver of the readers. Given a volume image, or a
// disk image and a partition's first sector, it mounts the volume the way
// the program does, lists every entry found (existing and deleted) and, when
// asked, recovers all of them into a folder. Results are JSON lines on
// standard output, one per entry, after one line about the volume:
//
//   orvicel-driver list <image> [<where>]
//   orvicel-driver recover <image> <folder> [<where>] [--flat] [--defragment]
//   orvicel-driver measure <image> [<where>]
//   orvicel-driver partitions <image> [--sector-bytes <bytes>] [--search]
//   orvicel-driver partitions <image> --deep|--fast [--sector-bytes <bytes>]
//                  [--stop-after <sector> --save <partition session>]
//   orvicel-driver partitions --resume <partition session> [--sector-bytes <bytes>]
//   orvicel-driver carve <image> <folder> [--start <sector>] [--sectors <count>]
//                  [--reverse [--from <sector>] [--window-sectors <count>]]
//   orvicel-driver scan <image> <folder> [<where>] [--stop-after <sector> --save <session>]
//                  [--reverse [--from <sector>] [--window-sectors <count>]]
//   orvicel-driver resume <session> <folder> [<where>]
//   orvicel-driver image <source> <target.img> [--start <sector>] [--sectors <count>] [--skip once|cyclic|x2]
//   orvicel-driver backup|restore|repair ... (repair_command.h)
//   orvicel-driver thumbnail <image> <entry path or carved number> <out.bmp> [--size WxH]
//                  (thumbnail_command.h)
//   orvicel-driver search <image> ... (search_command.h)
//
// <where>: [--start <sector>] [--sectors <count>], or --partition <n> (the
// n-th volume `partitions` lists) [--sector-bytes <bytes>].
// The drive settings a user makes before exploring, for list, recover,
// measure and scan: --as fat16|fat32|ntfs|exfat [--cluster-bytes <bytes>]
// mounts the volume as that file system, whatever its boot sector says;
// --damaged reads no FAT or bitmap; --no-raw finds no files by content;
// --reverse-mode is the damaged volume read from its end to its start.
// recover --flat puts every file into the folder itself, as a recovery
// without its folders does (taken names numbered). --defragment (recover,
// measure, scan, resume) saves as Recover (DEFRAGMENTATION) does: deleted
// and lost FAT and exFAT files whose chain is gone are put back together
// where their format confirms an order (tree_recovery.h).
// measure reads every file as recover does and reports its bytes, but
// writes nothing. partitions lists the volumes the disk's tables give, one
// JSON line each; --search lists those the lost-partition search finds;
// --deep and --fast search every sector (partition_search_command.h).
// carve finds files by their content in every sector (carve_command.h).
// scan runs the deep scan over the volume's free clusters to its end, then
// recovers as recover does, with what the scan found (scan_command.h); with
// --stop-after it stops once it has passed that sector and saves a session
// file instead of recovering. scan --reverse walks from the sector --from
// names (the volume's last by default) down to the first in windows of
// 20 MiB (or --window-sectors), each walked as the forward scan walks; it
// stops for --stop-after once the windows above that sector are walked. resume loads such a session, finishes its
// scan and recovers as scan does; it mounts the volume where the session
// says it lies on its image, or where <where> says (a session of another
// volume is refused).
// image copies the source's sectors into a raw image file as the program's
// imaging does and prints its counters (image_command.h).
// Not part of the product: the end-to-end tests and the benchmarks use it.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/program_wiring.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/file_system_opener.h"
#include "disk/fs_kind.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/readers/file_system_readers.h"
#include "filesystems/store/result_lists.h"
#include "scan/exploration.h"
#include "platform/utf.h"
#include "tests/driver/carve_command.h"
#include "tests/driver/disk_partitions.h"
#include "tests/driver/entry_report.h"
#include "tests/driver/image_command.h"
#include "tests/driver/listing_folder_reader.h"
#include "tests/driver/json_line.h"
#include "tests/driver/mount_messages.h"
#include "tests/driver/partition_search_command.h"
#include "tests/driver/repair_command.h"
#include "tests/driver/scan_command.h"
#include "tests/driver/scan_session.h"
#include "tests/driver/thumbnail_command.h"
#include "tests/driver/search_command.h"
#include "tests/driver/tree_recovery.h"

namespace orvicel::test {
namespace {

enum class Command : std::uint8_t { list, recover, partitions, carve, scan, image };

struct Arguments {
  Command command = Command::list;
  bool recover = false;
  bool flat = false;                       // recover: every file into the output folder itself
  bool defragment = false;                 // recover, scan, resume: files whose chain is gone put back together
  std::string image;
  std::string outputFolder;
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = noSector;
  std::optional<std::uint64_t> partition;  // 1 for the first volume the tables give
  std::uint32_t sectorBytes = 512;         // of the disk image, for its tables
  bool search = false;                     // partitions: the lost-partition search
  std::optional<bool> sectorSearch;        // partitions: the search of every sector, fast or deep
  bool deepScan = false;                   // scan: the deep scan before the recovery
  std::optional<std::uint64_t> stopAfter;  // scan: stop once past this sector
  std::string sessionFile;                 // scan --save, resume: the session file
  bool resume = false;                     // the image and place come from the session
  bool placed = false;                     // --start or --partition given
  DriveSettings settings;                  // --as, --cluster-bytes, --damaged, --no-raw
  std::string imageTarget;                 // image: the image file
  std::optional<SkipMode> skip;            // image --skip
  CarveDirection carveDirection;           // carve and scan --reverse [--from] [--window-sectors]
};

std::optional<std::uint64_t> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const std::string copy(text);
  const unsigned long long value = std::strtoull(copy.c_str(), &end, 0);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return value;
}

// The position of a file system's name in the drive settings' list.
std::optional<std::uint8_t> fileSystemIndexOf(std::string_view name) {
  constexpr std::string_view names[] = {"fat16", "fat32", "ntfs", "exfat"};
  for (std::uint8_t index = 0; index < std::size(names); ++index) {
    if (names[index] == name) return index;
  }
  return std::nullopt;
}

// The cluster-size index of a power of two from 512 bytes on.
std::optional<std::uint8_t> clusterSizeIndexOf(std::uint64_t bytes) {
  for (std::uint8_t index = 1; index <= maxClusterSizeIndex; ++index) {
    if (clusterBytesForIndex(index) == bytes) return index;
  }
  return std::nullopt;
}

// One of the drive settings' words at words[at]; how many words it took,
// 0 when it is none of them or its value is wrong.
std::size_t parseDriveSetting(const std::vector<std::string_view>& words, std::size_t at, DriveSettings& settings) {
  if (words[at] == "--damaged") {
    settings.damaged = 1;
    return 1;
  }
  if (words[at] == "--no-raw") {
    settings.rawAnalysisOff = 1;
    return 1;
  }
  if (words[at] == "--reverse-mode") {
    // As the drive settings' dialog stores it: damaged, and read backwards.
    settings.damaged = 1;
    settings.reverseMode = 1;
    return 1;
  }
  if (at + 1 >= words.size()) return 0;
  if (words[at] == "--as") {
    const auto index = fileSystemIndexOf(words[at + 1]);
    if (!index) return 0;
    settings.overrideFileSystem = 1;
    settings.fileSystemIndex = *index;
    return 2;
  }
  if (words[at] == "--cluster-bytes") {
    const auto bytes = parseNumber(words[at + 1]);
    const auto index = bytes ? clusterSizeIndexOf(*bytes) : std::nullopt;
    if (!index) return 0;
    settings.clusterSizeIndex = *index;
    return 2;
  }
  return 0;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  Arguments arguments;
  std::size_t at = 0;
  if (words.size() < 2) return std::nullopt;
  if (words[0] == "recover" || words[0] == "carve" || words[0] == "scan") {
    if (words.size() < 3) return std::nullopt;
    arguments.recover = words[0] != "carve";
    if (!arguments.recover) arguments.command = Command::carve;
    arguments.deepScan = words[0] == "scan";
    arguments.image = words[1];
    arguments.outputFolder = words[2];
    at = 3;
  } else if (words[0] == "list" || words[0] == "measure") {
    arguments.recover = words[0] == "measure";
    arguments.image = words[1];
    at = 2;
  } else if (words[0] == "resume") {
    if (words.size() < 3) return std::nullopt;
    arguments.recover = true;
    arguments.deepScan = true;
    arguments.resume = true;
    arguments.sessionFile = words[1];
    arguments.outputFolder = words[2];
    at = 3;
  } else if (words[0] == "image") {
    if (words.size() < 3) return std::nullopt;
    arguments.command = Command::image;
    arguments.image = words[1];
    arguments.imageTarget = words[2];
    at = 3;
  } else if (words[0] == "partitions") {
    arguments.command = Command::partitions;
    if (words[1] == "--resume") {
      if (words.size() < 3) return std::nullopt;
      arguments.resume = true;
      arguments.sessionFile = words[2];
      at = 3;
    } else {
      arguments.image = words[1];
      at = 2;
    }
  } else {
    return std::nullopt;
  }
  if (arguments.recover) arguments.command = Command::recover;
  while (at < words.size()) {
    const bool partitions = arguments.command == Command::partitions;
    if (!partitions && arguments.command != Command::carve && !arguments.resume) {
      if (const std::size_t taken = parseDriveSetting(words, at, arguments.settings)) {
        at += taken;
        continue;
      }
    }
    if (words[at] == "--flat" && arguments.recover && !arguments.outputFolder.empty()) {
      arguments.flat = true;
      ++at;
      continue;
    }
    if (words[at] == "--defragment" && arguments.recover) {
      arguments.defragment = true;
      ++at;
      continue;
    }
    const bool directed = arguments.command == Command::carve || (arguments.deepScan && !arguments.resume);
    if (words[at] == "--reverse" && directed) {
      arguments.carveDirection.reverse = true;
      ++at;
      continue;
    }
    if (words[at] == "--search" && partitions) {
      arguments.search = true;
      ++at;
      continue;
    }
    if ((words[at] == "--deep" || words[at] == "--fast") && partitions && !arguments.resume) {
      arguments.sectorSearch = words[at] == "--fast";
      ++at;
      continue;
    }
    if (at + 1 >= words.size()) return std::nullopt;
    if (words[at] == "--skip" && arguments.command == Command::image) {
      const std::string_view mode = words[at + 1];
      if (mode == "once") {
        arguments.skip = SkipMode::once;
      } else if (mode == "cyclic") {
        arguments.skip = SkipMode::cyclic;
      } else if (mode == "x2") {
        arguments.skip = SkipMode::doubling;
      } else {
        return std::nullopt;
      }
      at += 2;
      continue;
    }
    const bool stoppable = (arguments.deepScan || (partitions && arguments.sectorSearch)) && !arguments.resume;
    if (words[at] == "--save" && stoppable) {
      arguments.sessionFile = words[at + 1];
      at += 2;
      continue;
    }
    const auto value = parseNumber(words[at + 1]);
    if (!value) return std::nullopt;
    const bool volumeCommand = arguments.command != Command::partitions;
    if (words[at] == "--start" && volumeCommand) {
      arguments.startSector = *value;
      arguments.placed = true;
    } else if (words[at] == "--stop-after" && stoppable) {
      arguments.stopAfter = *value;
    } else if (words[at] == "--sectors" && volumeCommand) {
      arguments.sectorCount = *value;
    } else if (words[at] == "--partition" && volumeCommand && arguments.command != Command::image && *value >= 1) {
      arguments.partition = *value;
      arguments.placed = true;
    } else if (words[at] == "--from" && directed) {
      arguments.carveDirection.from = *value;
    } else if (words[at] == "--window-sectors" && directed && *value > 0) {
      arguments.carveDirection.windowSectors = *value;
    } else if (words[at] == "--sector-bytes" && (*value == 512 || *value == 4096)) {
      arguments.sectorBytes = static_cast<std::uint32_t>(*value);
    } else {
      return std::nullopt;
    }
    at += 2;
  }
  if (arguments.stopAfter.has_value() != !arguments.sessionFile.empty() && arguments.sectorSearch) return std::nullopt;
  return arguments;
}

std::unique_ptr<FolderReader> readerForMountedVolume(MountedVolume& volume, Exploration& exploration, EntryChecks& checks) {
  const FsKind kind = volume.fsKind;
  if (!isFatChainKind(kind) && kind != FsKind::exfat && kind != FsKind::ntfs) return nullptr;
  return std::make_unique<ListingFolderReader>(ExploredVolume{volume, exploration, checks});
}

void walkAndReport(MountedVolume& volume, const SavingContext& saving, FolderReader& reader,
                   const Arguments& arguments) {
  // Each folder's listing holds the lists' walk lock while it reads them,
  // as the explorer's does.
  if (arguments.recover) {
    const RecoveryOptions options{.keepFolderStructure = !arguments.flat};
    recoverVolume(volume, saving, reader, platform::utf8ToUtf16(arguments.outputFolder), options, stdout,
                  arguments.defragment);
    return;
  }
  walkVolume(reader, [&](const WalkedEntry& walked) { std::fputs(entryLine(volume, walked).finish().c_str(), stdout); });
}

DiskPartitionsRequest partitionsRequest(const Arguments& arguments) {
  return {.image = arguments.image, .sectorBytes = arguments.sectorBytes, .search = arguments.search};
}

int listPartitions(const Arguments& arguments) {
  if (arguments.sectorSearch || arguments.resume) {
    return runPartitionSearch({.image = arguments.image,
                               .sectorBytes = arguments.sectorBytes,
                               .fast = arguments.sectorSearch.value_or(false),
                               .stopAfter = arguments.stopAfter,
                               .saveTo = arguments.resume ? std::string() : arguments.sessionFile,
                               .resumeFrom = arguments.resume ? arguments.sessionFile : std::string()});
  }
  const auto volumes = diskPartitions(partitionsRequest(arguments));
  if (!volumes) {
    std::fputs("orvicel-driver: cannot open the image\n", stderr);
    return 1;
  }
  for (std::size_t i = 0; i < volumes->size(); ++i) std::fputs(partitionLine(i + 1, (*volumes)[i]).c_str(), stdout);
  return 0;
}

// --partition N: where the N-th volume of the disk's tables lies, in the
// image's own sectors (the mount counts in 512-byte sectors).
std::optional<Arguments> placePartition(Arguments arguments) {
  if (!arguments.partition) return arguments;
  const auto volumes = diskPartitions(partitionsRequest(arguments));
  if (!volumes || *arguments.partition > volumes->size()) {
    std::fputs("orvicel-driver: the disk's tables give no such partition\n", stderr);
    return std::nullopt;
  }
  const VolumeRecord& volume = (*volumes)[*arguments.partition - 1];
  const std::uint64_t scale = arguments.sectorBytes / 512;
  arguments.startSector = volume.startSector.get() * scale;
  arguments.sectorCount = volume.sectorCount.get() * scale;
  return arguments;
}

// resume: the image is the one the session names, and the volume lies
// where the session says unless the command line places it.
std::optional<Arguments> sessionSource(Arguments arguments) {
  if (!arguments.resume) return arguments;
  const auto session = readScanSession(platform::utf8ToUtf16(arguments.sessionFile));
  if (!session) {
    std::fputs("orvicel-driver: no session file, or a damaged one\n", stderr);
    return std::nullopt;
  }
  arguments.image = platform::utf16ToUtf8(session->image);
  if (!arguments.placed && session->place) {
    arguments.startSector = session->place->startSector;
    arguments.sectorCount = session->place->sectorCount;
  }
  return arguments;
}

// The deep scan of scan and resume. Returns the driver's exit code when
// the run ends here (a session saved, or a scan that could not run), none
// when the recovery follows.
std::optional<int> scanFreeSpace(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration,
                                 EntryChecks& checks, const Arguments& arguments) {
  DeepScanRequest request;
  request.stopAfterSector = arguments.stopAfter;
  if (arguments.carveDirection.reverse && volume.sectorsPerCluster != 0) {
    const CarveDirection& direction = arguments.carveDirection;
    const std::uint64_t sectorBytes = volume.bytesPerCluster / volume.sectorsPerCluster;
    request.reverse = ReverseScanStart{
        .fromSector = direction.from.value_or(~std::uint64_t{0}),
        .windowBytes = direction.windowSectors != 0 ? direction.windowSectors * sectorBytes : reverseScanWindowBytes};
  }
  if (arguments.resume) {
    const LoadedScanSession loaded = loadScanSession(platform::utf8ToUtf16(arguments.sessionFile), volume, exploration);
    if (!loaded.session) {
      std::fprintf(stderr, "orvicel-driver: the session cannot be continued here: %s\n", loaded.why.c_str());
      return 1;
    }
    if (loaded.damagedNameStreams != 0) {
      std::fprintf(stderr,
                   "orvicel-driver: warning: the session's names are damaged in %u list(s); some files have no "
                   "names or wrong ones\n",
                   static_cast<unsigned>(loaded.damagedNameStreams));
    }
    request.start = loaded.session->position;
    request.listsLoaded = true;
    if (loaded.session->finished) return std::nullopt;
  }
  const std::optional<DeepScanDone> done = deepScanVolume(wiring, volume, exploration, checks, request);
  if (!done) {
    std::fputs("orvicel-driver: the volume's file system has no deep scan\n", stderr);
    return 1;
  }
  if (!arguments.stopAfter) {
    if (!done->finished) std::fputs("orvicel-driver: the deep scan did not finish\n", stderr);
    return std::nullopt;
  }
  const ScanSession session{.image = platform::utf8ToUtf16(arguments.image),
                            .place = std::nullopt,
                            .position = done->position,
                            .finished = done->finished};
  if (!saveScanSession(platform::utf8ToUtf16(arguments.sessionFile), session, volume, exploration)) {
    std::fputs("orvicel-driver: the session file cannot be written\n", stderr);
    return 1;
  }
  return 0;
}

// Mounts the image's volume as the arguments place it, telling `messages`
// what the mount meets. Nothing when there is no memory for the sector
// buffers; else whether the source opened.
std::optional<bool> mountImage(SourceWithVolume& disk, Arguments& arguments, DiskEvents& messages,
                               VolumeTarget& target) {
  if (disk.source.allocSectorBuffers() != BufferAllocation::allocated) {
    std::fputs("orvicel-driver: no memory for the sector buffers\n", stderr);
    return std::nullopt;
  }
  disk.source.setDiskEvents(&messages);
  setCurrentDriveSettings(disk.volume, &arguments.settings);
  // As the program mounts a partition of a list: the partition's size tells
  // the mount where a backup boot sector lies when the first one is gone.
  target.startSector = arguments.startSector;
  if (arguments.sectorCount != noSector) target.sectorCount = arguments.sectorCount;
  MountRequest request{.where = target, .partitionSectors = target.sectorCount};
  request.where.imagePath = platform::utf8ToUtf16(arguments.image);
  const MountOutcome outcome = mountVolume(disk.volume, request);
  target.fsKind = outcome.kind;
  return outcome.mounted;
}

int run(const Arguments& requested) {
  const ProgramWiring wiring;
  if (requested.command == Command::partitions) return listPartitions(requested);
  if (requested.command == Command::image) {
    return imageSource({.source = requested.image,
                        .target = requested.imageTarget,
                        .startSector = requested.startSector,
                        .sectorCount = requested.sectorCount == noSector ? 0 : requested.sectorCount,
                        .skip = requested.skip});
  }
  const std::optional<Arguments> resumed = sessionSource(requested);
  if (!resumed) return 1;
  const std::optional<Arguments> placed = placePartition(*resumed);
  if (!placed) return 1;
  Arguments arguments = *placed;
  SourceWithVolume disk;
  MountedVolume& volume = disk.volume;
  StderrMountMessages messages;
  // A source nothing was recognised on is mounted as a plain cluster space
  // for the scans; it has no file system to list.
  VolumeTarget target;
  const std::optional<bool> opened = mountImage(disk, arguments, messages, target);
  if (!opened) return 2;
  const bool mounted = *opened && target.fsKind != FsKind::unrecognised;
  int result = 1;
  if (arguments.command == Command::carve) {
    // The writers' mounts of the volume already mounted have nothing to tell.
    DiskEvents quiet;
    const VolumeOpener openAgain = [&]() -> std::unique_ptr<SourceWithVolume> {
      auto again = std::make_unique<SourceWithVolume>();
      VolumeTarget ignored;
      return mountImage(*again, arguments, quiet, ignored).value_or(false) ? std::move(again) : nullptr;
    };
    result = *opened ? carveVolume(wiring, volume, openAgain, arguments.outputFolder, arguments.carveDirection) : 1;
  } else {
    Exploration exploration;
    const std::unique_ptr<EntryChecks> checks = wiring.entryChecksFor(exploration.lists);
    std::unique_ptr<FolderReader> reader = mounted ? readerForMountedVolume(volume, exploration, *checks) : nullptr;
    // NTFS folders are listed from what the MFT pass read, as the explorer's
    // are; a session holds what the pass read when it was saved.
    if (reader && volume.fsKind == FsKind::ntfs && !arguments.resume &&
        !ListingFolderReader::readMft(volume, exploration)) {
      reader = nullptr;
    }
    if (reader && arguments.deepScan) {
      const std::optional<int> saved = scanFreeSpace(wiring, volume, exploration, *checks, arguments);
      if (saved) return *saved;
    }
    std::fputs(volumeLine(volume, mounted, reader != nullptr).c_str(), stdout);
    if (reader) {
      walkAndReport(volume, wiring.saving(), *reader, arguments);
      result = 0;
    }
  }
  disk.source.closeSource();
  disk.source.setDiskEvents(nullptr);
  return result;
}

}  // namespace
}  // namespace orvicel::test

int main(int argc, char** argv) {
  if (const auto repaired = orvicel::test::runRepairCommand(argc, argv)) return *repaired;
  if (const auto thumbnail = orvicel::test::runThumbnailCommand(argc, argv)) return *thumbnail;
  if (const auto searched = orvicel::test::runSearchCommand(argc, argv)) return *searched;
  const auto arguments = orvicel::test::parseArguments(argc, argv);
  if (!arguments) {
    std::fputs(
        "usage: orvicel-driver list <image> [--start <sector>] [--sectors <count>]\n"
        "       orvicel-driver recover <image> <folder> [--start <sector>] [--sectors <count>] [--flat]\n"
        "       orvicel-driver recover|measure|scan|resume ... --defragment\n"
        "       orvicel-driver measure <image> [--start <sector>] [--sectors <count>]\n"
        "       orvicel-driver list|recover|measure ... --partition <n> [--sector-bytes <bytes>]\n"
        "       orvicel-driver partitions <image> [--sector-bytes <bytes>] [--search]\n"
        "       orvicel-driver partitions <image> --deep|--fast [--sector-bytes <bytes>]\n"
        "                      [--stop-after <sector> --save <session.ovsp>]\n"
        "       orvicel-driver partitions --resume <session.ovsp> [--sector-bytes <bytes>]\n"
        "       orvicel-driver carve <image> <folder> [--start <sector>] [--sectors <count>]\n"
        "                      [--reverse [--from <sector>] [--window-sectors <count>]]\n"
        "       orvicel-driver scan <image> <folder> [--start <sector>] [--sectors <count>]\n"
        "                      [--stop-after <sector> --save <session>]\n"
        "                      [--reverse [--from <sector>] [--window-sectors <count>]]\n"
        "       orvicel-driver resume <session> <folder> [--start <sector>] [--sectors <count>]\n"
        "       orvicel-driver scan|resume ... --partition <n> [--sector-bytes <bytes>]\n"
        "       orvicel-driver list|recover|measure|scan ... [--as fat16|fat32|ntfs|exfat [--cluster-bytes <bytes>]]\n"
        "                      [--damaged] [--no-raw] [--reverse-mode]\n"
        "       orvicel-driver thumbnail <image> <entry path or carved number> <out.bmp> [--size WxH]\n"
        "       orvicel-driver image <source> <target.img> [--start <sector>] [--sectors <count>] [--skip once|cyclic|x2]\n",
        stderr);
    std::fputs(orvicel::test::repairCommandsUsage, stderr);
    std::fputs(orvicel::test::searchCommandUsage, stderr);
    return 2;
  }
  return orvicel::test::run(*arguments);
}
