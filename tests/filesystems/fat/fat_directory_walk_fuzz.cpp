// The directory walk on a FAT16 volume whose FAT and folders come from the
// fuzz input: every folder reachable from the root listed with find-first
// and find-next, its path built and resolved. Folder chains, loops and
// garbage slots must all end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/little_endian.h"
#include "filesystems/fat/fat_paths.h"
#include "tests/filesystems/fat/fat_fuzz_walk.h"
#include "tests/filesystems/fat/fat_test_slots.h"
#include "tests/support/no_content_checks.h"

namespace {

constexpr std::uint32_t volumeSectors = 1024;
constexpr std::size_t fatEntriesFromInput = 128;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvicel::test::resetDiskState();
  orvicel::test::SyntheticFat16 volume(volumeSectors);
  std::span<const std::uint8_t> input(data, size);
  for (std::size_t i = 0; i < fatEntriesFromInput && input.size() >= 2; ++i) {
    volume.setFatEntry(static_cast<std::uint32_t>(2 + i), orvicel::loadLittleEndian<std::uint16_t>(input.data()));
    input = input.subspan(2);
  }
  const std::size_t rootBytes = std::min<std::size_t>(input.size(), 16384);
  volume.writeRoot(input.first(rootBytes));
  input = input.subspan(rootBytes);
  const std::size_t dataBytes = std::min<std::size_t>(input.size(), 256 * 1024);
  volume.writeCluster(2, input.first(dataBytes));
  if (!volume.mount()) return 0;
  orvicel::test::walkFatFolders(1);
  orvicel::fatResolvePath(orvicel::test::testDisk().volume, orvicel::test::noContentChecks(), u"F:\\", u"F:\\A\\B\\C");
  orvicel::test::resetDiskState();
  return 0;
}
