#include "filesystems/free_space/remnant_plausibility.h"

#include <algorithm>

#include "disk/mounted_volume.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

constexpr std::uint32_t firstDataCluster = 2;

// FAT long names and exFAT names share these rules: no control units and
// none of the characters Windows keeps out of every name.
bool isNameUnit(char16_t unit) {
  if (unit < 0x20) return false;
  constexpr std::u16string_view reserved = u"\"*/:<>?\\|";
  return reserved.find(unit) == std::u16string_view::npos;
}

bool isPlausibleName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return std::all_of(name.begin(), name.end(), isNameUnit);
}

}  // namespace

RemnantBounds remnantBoundsOf(MountedVolume& volume) {
  RemnantBounds bounds{.lastCluster = volume.lastCluster, .bytesPerCluster = volume.bytesPerCluster, .freeClusters = {}};
  if (currentDriveSettings(volume).damaged == 0) bounds.freeClusters = volume.freeClusterCount;
  return bounds;
}

RemnantFlaw judgeRemnant(const ScanEntry& record, std::u16string_view name, const RemnantBounds& bounds) {
  if (!isPlausibleName(name)) return RemnantFlaw::name;
  const std::uint64_t size = record.size.get();
  const std::uint64_t clusters = bounds.lastCluster >= firstDataCluster ? bounds.lastCluster - firstDataCluster + 1 : 0;
  const std::uint64_t clusterBytes = std::max<std::uint32_t>(bounds.bytesPerCluster, 1);
  // In clusters, so that no product of two values from the disk overflows.
  const std::uint64_t sizeClusters = size / clusterBytes + (size % clusterBytes != 0 ? 1 : 0);
  if (sizeClusters > clusters) return RemnantFlaw::size;
  if (bounds.freeClusters && sizeClusters > *bounds.freeClusters) return RemnantFlaw::size;
  const std::uint32_t first = record.firstCluster.get();
  const bool holdsData = size != 0 || (record.attribute & attributeFolder) != 0;
  if (first > bounds.lastCluster || (holdsData && first < firstDataCluster)) return RemnantFlaw::firstCluster;
  return RemnantFlaw::none;
}

}  // namespace orvicel
