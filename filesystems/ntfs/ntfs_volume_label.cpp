/*
 * Reads an NTFS volume label by copying the raw FILE record, applying its fixups to the copy
 * rather than to the caller's bytes, finding the resident volume-name attribute and collecting its
 * UTF-16 units up to the first zero.
 */
#include "filesystems/ntfs/ntfs_volume_label.h"

#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/mft_record.h"

namespace orvicel {
namespace {

constexpr std::uint32_t attributeVolumeName = 0x60;
// 256 bytes is 128 UTF-16 units; a longer value yields no label at all rather than a cut one.
constexpr std::size_t maxNameBytes = 256;

}  // namespace

std::u16string ntfsReadVolumeLabel(std::span<const std::uint8_t> volumeRecord) {
  if (volumeRecord.size() < 4 || std::memcmp(volumeRecord.data(), "FILE", 4) != 0) return {};
  std::vector<std::uint8_t> record(volumeRecord.begin(), volumeRecord.end());
  if (!fixupsApplied(applyFixups(record))) return {};
  const auto name = findAttribute(record, attributeVolumeName);
  if (!name || !name->resident || name->value.size() > maxNameBytes) return {};
  std::u16string label;
  // Testing at + 1 keeps an odd trailing byte from being read as half a unit.
  for (std::size_t at = 0; at + 1 < name->value.size(); at += 2) {
    const auto unit = static_cast<char16_t>(loadLittleEndian<std::uint16_t>(name->value.data() + at));
    if (unit == 0) break;
    label.push_back(unit);
  }
  return label;
}

}  // namespace orvicel
