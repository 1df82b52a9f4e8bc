/*
 * Loads an image file into the drive tables in one pass. It checks the slot and row limits, opens
 * the file through the caller's source, and lists its partitions under the next free slot. It then
 * closes the source and appends a whole-image row. The slot is the current count of image paths,
 * so the path is recorded only after its rows. If the whole row does not fit, the rows carrying
 * the path are removed and nothing is recorded.
 */
#include "app/start_window/image_loading.h"

#include "disk/partitions/source_sectors.h"
#include "disk/source_with_volume.h"
#include "disk/mount_requests.h"
#include "filesystems/recognition/structure_probe.h"

namespace orvicel {

namespace {

constexpr std::uint32_t imageBytesPerSector = 512;

// The slot is the disk index and the file name serves as both labels. No drive letter or start
// sector is set.
VolumeRecord wholeImageRow(std::uint32_t slot, std::u16string_view path, std::uint64_t sectorCount) {
  VolumeRecord row{};
  row.diskIndex.set(slot);
  row.displayLabel.set(imageFileName(path));
  row.foundLabel.set(imageFileName(path));
  row.sectorCount.set(sectorCount);
  row.bytesPerSector.set(imageBytesPerSector);
  row.wholeDisk.set(1);
  row.imagePath.set(path);
  return row;
}

}  // namespace

bool imageLoadAllowed(const DriveTables& tables) {
  // Image slots count as rows: 3 images and 108 volumes sum to 111, still under 112, so the load
  // is allowed.
  return tables.imagePaths.size() < imageSlotCapacity &&
         tables.imagePaths.size() + tables.volumes.size() < imageLoadRowLimit;
}

bool isNetworkPath(std::u16string_view path) {
  // The long UNC form is matched before the general "\\?\" and "\\.\" prefixes, which it also
  // starts with. Only the spellings UNC and unc are recognised.
  if (path.starts_with(u"\\\\?\\UNC\\") || path.starts_with(u"\\\\?\\unc\\")) return true;
  if (path.starts_with(u"\\\\?\\") || path.starts_with(u"\\\\.\\")) return false;
  return path.starts_with(u"\\\\") || path.starts_with(u"//");
}

std::u16string_view imageFileName(std::u16string_view path) {
  // Either separator counts, so "C:\imgs/disk.img" gives "disk.img". A path with no separator is
  // returned whole, and the view points into the caller's path.
  const std::size_t separator = path.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

ImageLoad loadImageIntoTables(std::u16string_view path, DriveTables& tables, const SourceServices& services) {
  SourceWithVolume opened;
  return loadImageIntoTables(path, tables, services, opened);
}

ImageLoad loadImageIntoTables(std::u16string_view path, DriveTables& tables, const SourceServices& services,
                              SourceWithVolume& opened) {
  ImageLoad load;
  if (!imageLoadAllowed(tables)) {
    load.outcome = ImageLoadOutcome::limitReached;
    return load;
  }
  opened.source.setSourceServices(services);
  if (!openImageFile(opened.volume, path)) {
    return load;
  }
  const std::uint64_t sectorCount = opened.source.sourceSectorCount();
  if (sectorCount == 0 || sectorCount == noSector) {
    opened.source.closeSource();
    return load;
  }

  const auto slot = static_cast<std::uint32_t>(tables.imagePaths.size());
  SourceSectors sectors(opened.source);
  VolumeProbe probe(sectors);
  probe.diskIndex = slot;
  probe.image = true;
  // An NTFS partition whose boot sectors are both gone is still named.
  probe.bootFromStructures = structureSearch(opened.volume, sectorCount - 1);
  load.listing = listDiskPartitions(probe, {}, path, tables);
  opened.source.closeSource();

  const VolumeRecord whole = wholeImageRow(slot, path, sectorCount);
  // The whole row is appended after the partitions, so at the limit it is this row that fails.
  if (!tables.appendVolume(whole)) {
    // Half an image would name a source without its whole row: none of it.
    std::erase_if(tables.volumes, [&](const VolumeRecord& row) { return row.imagePath.get() == path; });
    load.outcome = ImageLoadOutcome::limitReached;
    return load;
  }
  tables.imagePaths.emplace_back(path);
  load.outcome = ImageLoadOutcome::loaded;
  if (load.listing.repairWorthOffering()) load.repairOffer = RepairOffer{whole, load.listing.repairCandidates()};
  return load;
}

}  // namespace orvicel
