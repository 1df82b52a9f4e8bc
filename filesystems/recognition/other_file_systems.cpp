/*
 * Recognises HPFS, ext, ReiserFS and Linux swap from the bytes their callers read, checking
 * signatures and fields before filling in an OtherVolume. Sizes are converted to disk sectors and
 * left 0 when unknown. Each size is paired with a tolerance that decides whether a partition
 * entry's own size is kept.
 */
#include "filesystems/recognition/other_file_systems.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "disk/boot_sector.h"
#include "disk/padded_label.h"

namespace orvicel {
namespace {

constexpr std::uint8_t linuxType = 0x83;
constexpr std::uint8_t linuxSwapType = 0x82;
constexpr std::uint16_t extMagic = 0xEF53;
constexpr std::uint32_t extIncompat64Bit = 0x80;
constexpr std::uint32_t extMaxLogBlockSize = 6;  // 64 KiB blocks
constexpr std::uint32_t extJournalOnly = 0x4;
constexpr std::uint64_t extTolerance = 528896;
constexpr std::uint64_t reiserTolerance = 131072;

// False when the span is too short to hold the text at `offset`.
bool hasText(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  return bytes.size() >= offset + text.size() && std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

OtherVolume namedVolume(std::u16string_view name, std::u16string label, std::uint8_t fittingType) {
  OtherVolume volume;
  volume.name = name;
  volume.label = std::move(label);
  volume.fittingType = fittingType;
  return volume;
}

}  // namespace

std::optional<OtherVolume> recogniseHpfs(std::span<const std::uint8_t> bootSector) {
  if (bootSector.size() < 512 || !hasText(bootSector, 54, "HPFS")) return std::nullopt;
  OtherVolume volume = namedVolume(u"HPFS", paddedLabel(bootSector, 43, 11), 0x07);
  volume.serial = bootSectorField<std::uint32_t>(bootSector, 39);
  const auto bytesPerSector = bootSectorField<std::uint16_t>(bootSector, 11);
  // Any other sector size leaves 0, meaning the disk's.
  if (bytesPerSector == 512 || bytesPerSector == 1024 || bytesPerSector == 2048 || bytesPerSector == 4096)
    volume.bytesPerSector = bytesPerSector;
  volume.sectors = bootSectorField<std::uint32_t>(bootSector, 32);
  return volume;
}

std::optional<OtherVolume> recogniseExt(std::span<const std::uint8_t> superblock, std::uint32_t diskSectorBytes) {
  if (superblock.size() < superblockBytes || diskSectorBytes == 0) return std::nullopt;
  // Besides the magic at 56, the 16-bit fields at 58 and 60 must be at most 2 and below 4.
  if (bootSectorField<std::uint16_t>(superblock, 56) != extMagic || bootSectorField<std::uint16_t>(superblock, 58) > 2 ||
      bootSectorField<std::uint16_t>(superblock, 60) >= 4)
    return std::nullopt;
  const auto compatible = bootSectorField<std::uint32_t>(superblock, 92);
  // Compatible flags of 0 name Ext2, exactly the journal flag names Ext3, and anything else gives
  // just Ext.
  OtherVolume volume = namedVolume(compatible == 0 ? u"Ext2" : compatible == extJournalOnly ? u"Ext3" : u"Ext",
                                   paddedLabel(superblock, 120, 16), linuxType);
  const auto logBlockSize = bootSectorField<std::uint32_t>(superblock, 24);
  // A block size past 64 KiB leaves the size at 0, unknown.
  if (logBlockSize <= extMaxLogBlockSize) {
    std::uint64_t blocks = bootSectorField<std::uint32_t>(superblock, 4);
    // With the 64-bit flag set, the block count's high 32 bits come from offset 0x150.
    if ((bootSectorField<std::uint32_t>(superblock, 96) & extIncompat64Bit) != 0)
      blocks |= std::uint64_t{bootSectorField<std::uint32_t>(superblock, 0x150)} << 32;
    // A log size of 2 gives 4,096-byte blocks, so 1,000,000 blocks on a 512-byte disk give
    // 8,000,000 sectors.
    const std::uint64_t blockBytes = std::uint64_t{1024} << logBlockSize;
    // Blocks of at most 64 KiB: the product overflows only past 2^48 blocks.
    if (blocks < (std::uint64_t{1} << 48)) volume.sectors = blocks * blockBytes / diskSectorBytes;
  }
  volume.entryTolerance = extTolerance;
  return volume;
}

std::optional<OtherVolume> recogniseReiserFs(std::span<const std::uint8_t> superblock, std::uint32_t diskSectorBytes) {
  if (superblock.size() < superblockBytes || diskSectorBytes == 0) return std::nullopt;
  // Besides the signature at 52, the field at 60 must be 0.
  if (!hasText(superblock, 52, "ReIsErFs") || bootSectorField<std::uint16_t>(superblock, 60) != 0) return std::nullopt;
  OtherVolume volume = namedVolume(u"ReiserFS", paddedLabel(superblock, 100, 16), linuxType);
  // The 16-bit field at 44 times the 32-bit field at 0 is taken as bytes; that product stays below
  // 2^48, so it cannot overflow.
  volume.sectors = std::uint64_t{bootSectorField<std::uint16_t>(superblock, 44)} * bootSectorField<std::uint32_t>(superblock, 0) /
                   diskSectorBytes;
  volume.entryTolerance = reiserTolerance;
  return volume;
}

std::optional<OtherVolume> recogniseLinuxSwap(std::span<const std::uint8_t> firstPage, std::uint32_t diskSectorBytes) {
  if (firstPage.size() < swapHeaderBytes || diskSectorBytes == 0) return std::nullopt;
  // The signature fills the page's last 10 bytes, starting at 4,086.
  const std::size_t signatureAt = swapHeaderBytes - 10;
  const bool version2 = hasText(firstPage, signatureAt, "SWAPSPACE2");
  if (!version2 && !hasText(firstPage, signatureAt, "SWAP-SPACE")) return std::nullopt;
  OtherVolume volume = namedVolume(version2 ? u"Linux Swap 2" : u"Linux Swap", u"Linux Swap", linuxSwapType);
  // The version-2 header gives its last page; pages are the 4 KiB the
  // signature's place implies.
  volume.entryTolerance = std::numeric_limits<std::uint64_t>::max();
  // A last page of 262,143 gives 262,144 pages, or 1 GiB, which is 2,097,152 sectors on a 512-byte
  // disk. The older signature leaves the size 0, and the maximum tolerance keeps any non-zero
  // entry size.
  if (version2) volume.sectors = (std::uint64_t{bootSectorField<std::uint32_t>(firstPage, 1028)} + 1) * swapHeaderBytes / diskSectorBytes;
  return volume;
}

}  // namespace orvicel
