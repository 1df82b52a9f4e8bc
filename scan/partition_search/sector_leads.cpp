#include "scan/partition_search/sector_leads.h"

#include <algorithm>
#include <string_view>

#include "core/little_endian.h"
#include "filesystems/recognition/other_file_systems.h"

namespace orvicel {
namespace {

constexpr std::uint16_t extMagic = 0xEF53;
// An ext superblock's log block size equals its log cluster size (both
// small) unless the bytes only happen to hold the magic.
constexpr std::uint32_t extLargestLogBlockSize = 16;
// The superblock's fields looked at lie in its first 512 bytes, which a
// sector holds whatever its size.
constexpr std::size_t extFieldsLooked = 0x5C;
constexpr std::string_view reiserMagic = "ReIsErFs";
constexpr std::size_t reiserMagicAt = 0x34;
constexpr std::u16string_view bitmapName = u"$Bitmap";
// Where a FILE record of the first MFT records holds its $FILE_NAME's name:
// after a $STANDARD_INFORMATION of the old (0xF2) or the new (0x102) size.
constexpr std::size_t bitmapNameAt[] = {0xF2, 0x102};

std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return loadLittleEndian<std::uint32_t>(bytes.data() + at);
}
std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return loadLittleEndian<std::uint16_t>(bytes.data() + at);
}

bool isBootSignature(std::span<const std::uint8_t> sector) { return sector[510] == 0x55 && sector[511] == 0xAA; }

// Backup superblocks (in later block groups) carry their group's number: a
// volume is found through its first superblock only.
bool isFirstExtSuperblock(std::span<const std::uint8_t> sector) {
  const std::size_t at = extSuperblockOffset % sector.size();
  if (sector.size() - at < extFieldsLooked) return false;
  const auto superblock = sector.subspan(at, extFieldsLooked);
  const std::uint32_t logBlockSize = u32At(superblock, 0x18);
  return u16At(superblock, 0x38) == extMagic && logBlockSize == u32At(superblock, 0x1C) &&
         logBlockSize < extLargestLogBlockSize && u16At(superblock, 0x5A) == 0;
}

bool isReiserSuperblock(std::span<const std::uint8_t> sector) {
  return std::equal(reiserMagic.begin(), reiserMagic.end(), sector.begin() + reiserMagicAt);
}

// Each unit of the name may stand at either place: the record's fixups
// may have left a block's last two bytes in the middle of it.
bool namesBitmap(std::span<const std::uint8_t> sector) {
  if (!(sector[0] == 'F' && sector[1] == 'I' && sector[2] == 'L' && sector[3] == 'E' && sector[4] == '0')) return false;
  for (std::size_t unit = 0; unit < bitmapName.size(); ++unit) {
    const bool found = std::any_of(std::begin(bitmapNameAt), std::end(bitmapNameAt), [&](std::size_t at) {
      return u16At(sector, at + 2 * unit) == bitmapName[unit];
    });
    if (!found) return false;
  }
  return true;
}

}  // namespace

SectorLead sectorLead(std::span<const std::uint8_t> sector) {
  if (sector.size() < 512) return SectorLead::none;
  if (isBootSignature(sector)) return SectorLead::bootSignature;
  if (isFirstExtSuperblock(sector)) return SectorLead::extSuperblock;
  if (isReiserSuperblock(sector)) return SectorLead::reiserSuperblock;
  if (namesBitmap(sector)) return SectorLead::ntfsBitmapRecord;
  return SectorLead::none;
}

std::uint64_t extSuperblockSectorsIn(std::uint32_t sectorBytes) { return extSuperblockOffset / sectorBytes; }
std::uint64_t reiserSuperblockSectorsIn(std::uint32_t sectorBytes) { return reiserSuperblockOffset / sectorBytes; }

}  // namespace orvicel
