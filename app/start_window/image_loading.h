// Loading an image file (raw or VMDK) into the drive tables: the volumes its
// partition tables list and a row for the image as a whole, under the
// image's own slot. An image that cannot be opened adds nothing, so no row
// is left behind that would name a source that is not there.
#pragma once

#include <optional>
#include <string_view>

#include "app/start_window/disk_partition_listing.h"
#include "app/start_window/drive_enumeration.h"
#include "app/start_window/drive_tables.h"
#include "disk/source_services.h"
#include "disk/source_with_volume.h"

namespace orvicel {

enum class ImageLoadOutcome {
  loaded,
  limitReached,  // the image slots or the rows the images may use are taken
  notOpened,     // the file could not be opened or read as a disk
};

struct ImageLoad {
  ImageLoadOutcome outcome = ImageLoadOutcome::notOpened;
  DiskPartitionListing listing;  // what the partition repair could offer for it
  // The repair of the image, when its listing found something to repair.
  std::optional<RepairOffer> repairOffer;
};

// Whether another image may be loaded: fewer than 32 images, and fewer than
// 112 rows with the images counted.
bool imageLoadAllowed(const DriveTables& tables);

// A path on another machine ("\\server\share\...", also in its long
// form "\\?\UNC\..."): the user is asked before an image is read there.
bool isNetworkPath(std::u16string_view path);

// The file name part of a path (after the last "\" or "/").
std::u16string_view imageFileName(std::u16string_view path);

// Opens the image read-only (a VMDK through the services' library), lists
// its volumes and appends its rows. The image is read through `opened`
// (whose events the windows may hear), or a source of its own; it is closed
// again either way.
ImageLoad loadImageIntoTables(std::u16string_view path, DriveTables& tables, const SourceServices& services,
                              SourceWithVolume& opened);
ImageLoad loadImageIntoTables(std::u16string_view path, DriveTables& tables, const SourceServices& services);

}  // namespace orvicel
