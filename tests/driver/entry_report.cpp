/*
 * Builds the JSON lines the driver prints: one for the mounted volume with its geometry, and one
 * per walked entry with its deleted or existing state. The two name helpers turn the file-system
 * kind and the MFT record source into the words printed. addGeometry adds only the fields its file
 * system has, so FAT, exFAT and NTFS volume lines carry different keys. isDeleted decides the
 * state word in entryLine and is also exported, so other callers judge deletion the same way.
 */
#include "tests/driver/entry_report.h"

#include "disk/disk_source.h"
#include "disk/fs_kind.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::test {
namespace {

std::string_view fsKindName(FsKind kind) {
  switch (kind) {
    case FsKind::fat12: return "fat12";
    case FsKind::fat16: return "fat16";
    case FsKind::fat32: return "fat32";
    case FsKind::ntfs: return "ntfs";
    case FsKind::exfat: return "exfat";
    case FsKind::none: return "none";
    case FsKind::unrecognised: return "unrecognised";
    // detect is not a kind a mount settles on, so it falls through to "unknown", as any value
    // outside the enum does.
    case FsKind::detect: break;
  }
  return "unknown";
}

std::string_view mftRecordSourceName(MftRecordSource source) {
  switch (source) {
    case MftRecordSource::mft: return "mft";
    case MftRecordSource::mirror: return "mirror";
    case MftRecordSource::none: break;
  }
  // Both none and any value outside the enum print "none".
  return "none";
}

// The geometry the mount settled on, under the names the fixture scripts use
// in a truth file's header, so that a check can hold the two side by side.
void addGeometry(JsonLine& line, const MountedVolume& volume) {
  // The sector size comes from the source rather than the volume; the exFAT branch also uses it to
  // turn FAT bytes into sectors.
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  line.number("sector_size", sectorBytes)
      .number("cluster_size", volume.bytesPerCluster)
      .number("last_cluster", volume.lastCluster);
  // Every kind isFatChainKind accepts reports its FAT in bytes, while exFAT reports it in sectors.
  if (isFatChainKind(volume.fsKind)) {
    line.number("total_sectors", volume.volumeSectors)
        .number("fat_bytes", volume.fatBytes)
        .number("data_start_sector", volume.firstDataSector);
  } else if (volume.fsKind == FsKind::exfat) {
    // fat_sectors is fatBytes over the sector size, with 0 when that size is 0; for example 4096
    // FAT bytes over 512-byte sectors gives 8.
    line.number("total_sectors", volume.volumeSectors)
        .number("fat_sectors", sectorBytes != 0 ? volume.fatBytes / sectorBytes : 0)
        .number("cluster_heap_offset", volume.firstDataSector)
        .number("root_cluster", volume.rootCluster);
  } else if (volume.fsKind == FsKind::ntfs) {
    // NTFS lines carry no total_sectors or FAT fields; mft_record says whether the records were
    // read from the MFT or from its mirror.
    line.text("mft_record", mftRecordSourceName(volume.mftRecordSource))
        .number("mft_cluster", volume.mftCluster)
        .number("mftmirr_cluster", volume.mftMirrCluster)
        .number("mft_record_size", volume.mftRecordBytes);
  }
}

}  // namespace

// NTFS records keep other values where FAT keeps the deleted byte: an NTFS
// record is live when its FILE record was in use.
bool isDeleted(const MountedVolume& volume, const ScanEntry& record) {
  if (volume.fsKind == FsKind::ntfs) return record.status != entryStatusExisting;
  return record.deleted != 0;
}

std::string volumeLine(const MountedVolume& volume, bool mounted, bool listable) {
  JsonLine line;
  // An unmounted volume is named "none" and gets no geometry, whatever fsKind holds.
  line.text("volume", mounted ? fsKindName(volume.fsKind) : std::string_view("none"))
      .flag("mounted", mounted)
      .flag("listed", listable);
  if (mounted) addGeometry(line, volume);
  return line.finish();
}

JsonLine entryLine(const MountedVolume& volume, const WalkedEntry& walked) {
  const ScanEntry& record = walked.record;
  JsonLine line;
  // The line is returned unfinished so that callers can append fields before they call finish.
  line.text("path", walked.path)
      .text("kind", walked.folder ? std::string_view("folder") : std::string_view("file"))
      .text("state", isDeleted(volume, record) ? std::string_view("deleted") : std::string_view("existing"))
      .number("size", record.size.get())
      .number("status", record.status)
      .number("entry_kind", record.kind)
      .number("first_cluster", record.firstCluster.get());
  return line;
}

}  // namespace orvicel::test
