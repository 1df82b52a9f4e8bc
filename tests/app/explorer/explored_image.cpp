/*
 * Builds the fixture state for the explorer tests. The constructor allocates sector buffers,
 * mounts the fixture image and, on NTFS, fills the exploration with an MFT pass. The request
 * helpers build ListingRequests that carry the explorer's Lost files and Rebuild paths, and
 * rootRequest adds the root record on NTFS.
 */
#include "tests/app/explorer/explored_image.h"

#include "app/explorer/explorer_rows.h"
#include "disk/mount.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

// This is a function-local static, built on the first call and shared by every ExploredImage for
// the rest of the test run.
ProgramWiring& ExploredImage::wiring() {
  static ProgramWiring programWiring;
  return programWiring;
}

ExploredImage::ExploredImage(const std::string& fixture) : checks_(wiring().entryChecksFor(exploration_.lists)) {
  // The && keeps mountVolume from running when the buffers could not be allocated; mounted_ is
  // false in that case.
  mounted_ = disk_.source.allocSectorBuffers() == BufferAllocation::allocated &&
             mountVolume(disk_.volume, {.where = {.imagePath = toUtf16(fixtureImage(fixture))}}).mounted;
  if (mounted_ && disk_.volume.fsKind == FsKind::ntfs) {
    // NTFS folders are listed from what the MFT pass read.
    resetForMftPass(exploration_.control);
    MftPassEvents quiet;
    // An MFT pass that ends in any other way leaves mounted_ false. The tests' ASSERT on mounted()
    // then fails instead of listing from partial results.
    mounted_ = readMftPass(disk_.volume, exploration_.mftRecordResults(), quiet) == MftPassEnd::completed;
  }
}

ListingRequest requestFor(FolderToList folder, FolderChain chain, std::u16string path) {
  ListingRequest request;
  request.folder = std::move(folder);
  request.chain = chain;
  request.path = ExplorerPath::fromText(path);
  request.lostFilesPath = ExplorerPath::fromText(u"X:\\Lost files\\");
  request.rebuildPath = ExplorerPath::fromText(u"X:\\Rebuild\\");
  return request;
}

ListingRequest rootRequest(ExploredImage& image) {
  const std::uint32_t root = rootFolderReference(image.volume());
  ListingRequest request = requestFor({root, std::nullopt}, FolderChain::rootOnly(root), u"X:\\");
  // Only NTFS gets the root's record; the other kinds list the root by its reference alone.
  if (image.volume().fsKind == FsKind::ntfs) {
    ScanEntry record;
    record.mftRecord.set(ntfsRootRecord);
    request.folder.record = record;
  }
  return request;
}

}  // namespace orvicel::test
