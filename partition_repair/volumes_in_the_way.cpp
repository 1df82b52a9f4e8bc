/*
 * Finds the mounted volumes whose extents on a given disk share bytes with sector spans, and locks
 * and dismounts them before a write. Sector spans become byte ranges through saturating
 * arithmetic, so a value too large clamps to the maximum instead of wrapping. holdVolumesOver
 * lists the volumes once and holds each one over the spans in list order. On the first refusal it
 * releases the holds and returns that volume's shown name. SystemMountedVolumes keeps each hold in
 * a vector until releaseAll clears it.
 */
#include "partition_repair/volumes_in_the_way.h"

#include <algorithm>
#include <limits>

namespace orvicel {
namespace {

constexpr std::uint64_t farthest = std::numeric_limits<std::uint64_t>::max();

// Byte offsets that would not fit count as the disk's far end: a stretch
// that reaches there still overlaps whatever lies beyond its start.
std::uint64_t saturatedProduct(std::uint64_t a, std::uint64_t b) {
  // For example, a first sector near 2^60 times 4096-byte sectors would overflow and yields the
  // maximum instead.
  return b != 0 && a > farthest / b ? farthest : a * b;
}

std::uint64_t saturatedSum(std::uint64_t a, std::uint64_t b) { return a > farthest - b ? farthest : a + b; }

bool extentOverlapsSpan(const platform::VolumeExtent& extent, const SectorSpan& span, std::uint32_t sectorBytes) {
  // An empty extent or span never overlaps anything.
  if (extent.length == 0 || span.count == 0) return false;
  const std::uint64_t start = saturatedProduct(span.first, sectorBytes);
  const std::uint64_t end = saturatedSum(start, saturatedProduct(span.count, sectorBytes));
  // Both are half-open byte ranges, so extents that only touch do not overlap.
  return start < saturatedSum(extent.offset, extent.length) && extent.offset < end;
}

}  // namespace

std::vector<std::size_t> volumesOverSectors(std::span<const platform::MountedVolumeFacts> volumes,
                                            std::uint32_t diskNumber, std::span<const SectorSpan> spans,
                                            std::uint32_t sectorBytes) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    const bool over = std::ranges::any_of(volumes[i].extents, [&](const platform::VolumeExtent& extent) {
      return extent.disk == diskNumber &&
             std::ranges::any_of(spans, [&](const SectorSpan& span) { return extentOverlapsSpan(extent, span, sectorBytes); });
    });
    if (over) found.push_back(i);
  }
  return found;
}

std::u16string volumeShownName(const platform::MountedVolumeFacts& volume) {
  // A mount point of at most three characters, such as "E:\", is taken as a drive letter and shown
  // as "E:".
  const auto letter = std::ranges::find_if(volume.mountPoints, [](const std::u16string& point) { return point.size() <= 3; });
  if (letter != volume.mountPoints.end()) {
    std::u16string name = *letter;
    if (name.ends_with(u'\\')) name.pop_back();
    return name;
  }
  return volume.mountPoints.empty() ? volume.guidPath : volume.mountPoints.front();
}

bool SystemMountedVolumes::hold(const platform::MountedVolumeFacts& volume) {
  platform::VolumeHold held = platform::VolumeHold::lockAndDismount(volume.guidPath);
  if (!held.held()) return false;
  // The hold is kept until releaseAll, so the volume stays dismounted for the whole write.
  holds_.push_back(std::move(held));
  return true;
}

std::optional<std::u16string> holdVolumesOver(MountedVolumes& volumes, std::uint32_t diskNumber,
                                              std::span<const SectorSpan> spans, std::uint32_t sectorBytes) {
  const std::vector<platform::MountedVolumeFacts> listed = volumes.list();
  for (const std::size_t index : volumesOverSectors(listed, diskNumber, spans, sectorBytes)) {
    if (!volumes.hold(listed[index])) {
      // Releases every hold the object keeps, those taken earlier in this loop among them, so a
      // refused job leaves nothing locked.
      volumes.releaseAll();
      return volumeShownName(listed[index]);
    }
  }
  return std::nullopt;
}

}  // namespace orvicel
