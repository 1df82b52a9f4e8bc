// FAT folder parsing on arbitrary bytes: every entry of the data parsed in
// turn as a listing would, and the free-space recogniser and the label
// reader over the same bytes. Nothing may read outside the data, and every
// parse must move forward.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "disk/source_with_volume.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/fat/fat_plausible_entry.h"
#include "filesystems/fat/fat_volume_label.h"
#include "filesystems/listing/dir_handle.h"
#include "tests/support/no_content_checks.h"

namespace {

constexpr std::size_t maxFolderBytes = 64 * 1024;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, std::min(size, maxFolderBytes));
  // A volume on a source that never opened: the parser's reads fail.
  static orvicel::SourceWithVolume unopened;
  orvicel::DirHandle handle;
  handle.volume = &unopened.volume;
  handle.checks = &orvicel::test::noContentChecks();
  handle.folder.assign(bytes.begin(), bytes.end());
  handle.size = static_cast<std::uint32_t>(bytes.size());
  handle.allocateWork(512, 512, 4);
  orvicel::ScanEntry record;
  for (std::uint32_t offset = 0; offset < handle.size;) {
    const orvicel::FatListMode mode = (offset / 32) % 2 != 0 ? orvicel::fatModePathWalk : orvicel::fatModeFullChecks;
    const std::uint32_t taken = orvicel::fatParseEntry(handle, offset, record, mode);
    if (taken == 0) break;
    require(taken % 32 == 0 && offset + taken <= handle.size);
    require(handle.longNameLength < orvicel::dirHandleLongNameUnits);
    offset += taken;
  }
  if (const auto found = orvicel::fatFindPlausibleEntry(bytes)) require(*found + 96 <= bytes.size());
  require(orvicel::fatReadVolumeLabel(bytes).size() <= 11);
  return 0;
}
