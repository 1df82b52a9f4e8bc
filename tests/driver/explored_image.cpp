/*
 * Mounts an image and prepares its exploration for the driver's commands, keeping the source,
 * entry checks and folder reader alive together. open must succeed before checks or reader are
 * used, and the destructor closes the source and detaches the message sink.
 */
#include "tests/driver/explored_image.h"

#include <cstdio>

#include "disk/fs_kind.h"
#include "disk/mount.h"
#include "platform/utf.h"

namespace orvicel::test {

ExploredImage::~ExploredImage() {
  disk.source.closeSource();
  disk.source.setDiskEvents(nullptr);
}

bool ExploredImage::open(const std::string& image) {
  MountedVolume& volume = disk.volume;
  // Buffer allocation failure returns false without a line on stderr.
  if (disk.source.allocSectorBuffers() != BufferAllocation::allocated) return false;
  disk.source.setDiskEvents(&messages_);
  setCurrentDriveSettings(volume, &settings_);
  MountRequest request;
  request.where.imagePath = platform::utf8ToUtf16(image);
  // A mount that succeeds on an unrecognised file system still counts as a failure.
  if (!mountVolume(volume, request).mounted || volume.fsKind == FsKind::unrecognised) {
    std::fputs("orvicel-driver: the image does not mount\n", stderr);
    return false;
  }
  // The checks are bound to the exploration's lists; the reader holds them and, being declared
  // after them, is destroyed first.
  checks = wiring.entryChecksFor(exploration.lists);
  reader = std::make_unique<ListingFolderReader>(ExploredVolume{volume, exploration, *checks});
  // On NTFS, open succeeds only if the MFT could also be read.
  return volume.fsKind != FsKind::ntfs || ListingFolderReader::readMft(volume, exploration);
}

}  // namespace orvicel::test
