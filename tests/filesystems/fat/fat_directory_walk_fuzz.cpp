// The directory walk on a FAT16 volume whose FAT and folders come from the
// fuzz input: every folder reachable from the root listed with find-first
// and find-next, its path built and resolved. Folder chains, loops and
// garbage slots must all end.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/fat/fat_find.h"
#include "filesystems/fat/fat_paths.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/fat/fat_test_slots.h"

namespace {

constexpr std::uint32_t volumeSectors = 1024;
constexpr std::size_t fatEntriesFromInput = 128;
constexpr int maxDepth = 8;

void walk(std::uint32_t folderId, int depth, std::set<std::uint32_t>& seen) {
  if (depth > maxDepth || !seen.insert(folderId).second) return;
  orvicel::ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  orvicel::MountedVolume& volume = orvicel::test::testDisk().volume;
  const orvicel::FatListMode mode = depth % 2 != 0 ? orvicel::fatModePathWalk : orvicel::fatModeFullChecks;
  auto handle = orvicel::fatFindFirst(volume, nullptr, folderId, record, mode, index, size, arrayBytes, -1, {});
  if (!handle) return;
  std::vector<orvicel::ScanEntry> folders;
  int steps = 0;
  do {
    if (++steps > 70000) __builtin_trap();  // more records than a folder can hold
    if ((record.attribute & orvicel::attributeFolder) != 0 && record.firstCluster.get() >= 2) folders.push_back(record);
  } while (orvicel::fatFindNext(*handle, record, orvicel::fatModeFullChecks, index) == 1);
  orvicel::fatCloseDir(std::move(handle));
  for (const orvicel::ScanEntry& folder : folders) {
    orvicel::fatBuildFolderPath(volume, folder, u"F", u"F:\\");
    walk(folder.firstCluster.get(), depth + 1, seen);
  }
}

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
  if (volume.mount() != 1) return 0;
  std::set<std::uint32_t> seen;
  walk(1, 0, seen);
  orvicel::fatResolvePath(orvicel::test::testDisk().volume, u"F:\\", u"F:\\A\\B\\C");
  orvicel::test::resetDiskState();
  return 0;
}
