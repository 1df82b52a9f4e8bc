// The whole folder walk of a FAT16 volume that is mounted once: each input
// rewrites the FAT the mount holds in memory (the first entries) and the
// root folder and data clusters on the fake disk, then every folder
// reachable from the root is listed and its path built and resolved. An
// input costs its walk, not a mount, so the fuzzer explores folder trees,
// chains and loops many times faster than fat_directory_walk_fuzz, which
// mounts a new volume for each input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/fat/fat_paths.h"
#include "tests/filesystems/fat/fat_fuzz_walk.h"
#include "tests/filesystems/fat/fat_test_slots.h"
#include "tests/support/no_content_checks.h"

namespace {

constexpr std::uint32_t volumeSectors = 1024;
constexpr std::uint16_t rootEntries = 512;
constexpr std::size_t fatEntriesFromInput = 128;
constexpr std::size_t rootBytes = std::size_t{rootEntries} * 32;
constexpr std::size_t dataBytes = fatEntriesFromInput * orvicel::test::SyntheticFat16::sectorBytes;

orvicel::test::SyntheticFat16& mountedVolume() {
  static orvicel::test::SyntheticFat16* volume = [] {
    orvicel::test::resetDiskState();
    auto* made = new orvicel::test::SyntheticFat16(volumeSectors, rootEntries);
    if (made->mount() != 1) __builtin_trap();
    return made;
  }();
  return *volume;
}

// The next `bytes` bytes of the input, zero-padded: every input overwrites
// the whole of what it owns, so no byte of an earlier input survives.
std::vector<std::uint8_t> take(std::span<const std::uint8_t>& input, std::size_t bytes) {
  std::vector<std::uint8_t> out(bytes, 0);
  const std::size_t taken = std::min(bytes, input.size());
  std::copy_n(input.begin(), taken, out.begin());
  input = input.subspan(taken);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvicel::test::SyntheticFat16& volume = mountedVolume();
  orvicel::MountedVolume& mounted = orvicel::test::testDisk().volume;
  std::span<const std::uint8_t> input(data, size);
  const std::vector<std::uint8_t> fat = take(input, fatEntriesFromInput * 2);
  std::memcpy(reinterpret_cast<std::uint8_t*>(mounted.fat.data()) + 4, fat.data(), fat.size());
  volume.writeRoot(take(input, rootBytes));
  volume.writeCluster(2, take(input, dataBytes));
  orvicel::test::walkFatFolders(1);
  orvicel::fatResolvePath(mounted, orvicel::test::noContentChecks(), u"F:\\", u"F:\\A\\B\\C");
  return 0;
}
