// exfatParseEntrySet over any folder data: every set parsed the way a
// listing walks a folder (damaged ones stepped over), on a mounted volume without a source (reads of
// clusters fail) whose bitmap and FAT come from the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "disk/mounted_volume.h"
#include "filesystems/exfat/bitmap_cluster_marking.h"
#include "tests/support/test_disk.h"
#include "filesystems/exfat/exfat_entry_set.h"
#include "filesystems/store/scan_entry.h"
#include "tests/support/no_content_checks.h"

namespace {

constexpr std::size_t tableBytes = 64;

void setUpVolume(const std::uint8_t* tables, std::size_t size) {
  using namespace orvicel;
  MountedVolume& volume = orvicel::test::testDisk().volume;
  clearMountedVolume(volume);
  volume.fsKind = FsKind::exfat;
  volume.sectorsPerCluster = 1;
  volume.bytesPerCluster = 512;
  volume.lastCluster = 300;
  volume.fatEntries = tableBytes / 4;
  volume.fatBytes = tableBytes;
  volume.fat = platform::PageMemory::allocate(tableBytes);
  volume.allocationBitmap = platform::PageMemory::allocate(tableBytes);
  volume.allocationBitmapBytes = tableBytes;
  const std::size_t copied = size < tableBytes ? size : tableBytes;
  std::memcpy(volume.fat.data(), tables, copied);
  std::memcpy(volume.allocationBitmap.data(), tables, copied);
  fillAllocationMapFromBitmap(volume);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  setUpVolume(data, size);
  const ExfatListMode mode = size > 0 && (data[0] & 1) != 0 ? exfatModeFoldersOnly : exfatModeFullChecks;
  ExfatEntrySetContext context;
  context.volume = &orvicel::test::testDisk().volume;
  context.checks = &orvicel::test::noContentChecks();
  context.folder = std::span<const std::byte>(reinterpret_cast<const std::byte*>(data), size);
  context.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(orvicel::test::testDisk().volume));
  std::uint32_t slot = 0;
  ScanEntry entry;
  while (exfatNextEntrySet(slot, entry, mode, context)) {
    if (context.longNameLength >= exfatLongNameUnits || slot > size) __builtin_trap();
  }
  return 0;
}
