#include "tests/app/explorer/explored_image.h"

#include "disk/mount.h"
#include "scan/mft_pass.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

ProgramWiring& ExploredImage::wiring() {
  static ProgramWiring programWiring;
  return programWiring;
}

ExploredImage::ExploredImage(const std::string& fixture) : checks_(wiring().entryChecksFor(exploration_.lists)) {
  mounted_ = disk_.source.allocSectorBuffers() == BufferAllocation::allocated &&
             mountVolume(disk_.volume, {.where = {.imagePath = toUtf16(fixtureImage(fixture))}}).mounted;
  if (mounted_ && disk_.volume.fsKind == FsKind::ntfs) {
    // NTFS folders are listed from what the MFT pass read.
    resetForMftPass(exploration_.control);
    MftPassEvents quiet;
    mounted_ = readMftPass(disk_.volume, exploration_, quiet) == MftPassEnd::completed;
  }
}

}  // namespace orvicel::test
