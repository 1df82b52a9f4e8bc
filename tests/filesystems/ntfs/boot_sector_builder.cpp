/*
 * Builds raw NTFS boot sectors for tests. One helper makes a zeroed two-sector buffer whose first
 * sector gets the NTFS name, geometry fields, total sector count and 55 AA signature; another
 * writes a loader name into a sector.
 */
#include "tests/filesystems/ntfs/boot_sector_builder.h"

#include <cstring>
#include <string_view>

#include "core/little_endian.h"

namespace orvicel::test {

std::vector<std::uint8_t> ntfsBootSectorAndNext(std::uint64_t total) {
  std::vector<std::uint8_t> two(1024, 0);
  std::memcpy(two.data() + 3, "NTFS    ", 8);
  storeLittleEndian<std::uint16_t>(two.data() + 11, 512);
  two[13] = 8;
  storeLittleEndian<std::uint32_t>(two.data() + 36, 0x00800080);
  storeLittleEndian<std::uint64_t>(two.data() + 40, total);
  two[510] = 0x55;
  two[511] = 0xAA;
  return two;
}

void putBootLoaderName(std::span<std::uint8_t> sector) {
  constexpr std::u16string_view name = u"BOOTMGR";
  // Only the low byte of each UTF-16 unit is written, at 100 + 2i, and the loop stops once a unit
  // would not fit.
  for (std::size_t i = 0; i < name.size() && 100 + 2 * i + 1 < sector.size(); ++i) {
    sector[100 + 2 * i] = static_cast<std::uint8_t>(name[i]);
  }
}

}  // namespace orvicel::test
