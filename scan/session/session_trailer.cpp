/*
 * Stores and reads an image path in the name area of the trailer's disk record as little-endian
 * 16-bit units, so the stored bytes do not depend on the host.
 */
#include "scan/session/session_trailer.h"

#include <cstring>

namespace orvicel {
namespace {

std::uint8_t* diskAreaPath(PhysicalDiskRecord& disk) {
  return reinterpret_cast<std::uint8_t*>(&disk) + offsetof(PhysicalDiskRecord, name);
}

const std::uint8_t* diskAreaPath(const PhysicalDiskRecord& disk) {
  return reinterpret_cast<const std::uint8_t*>(&disk) + offsetof(PhysicalDiskRecord, name);
}

}  // namespace

void SessionTrailer::setDiskAreaImage(std::u16string_view path, std::uint64_t sizeBytes) {
  std::uint8_t* area = diskAreaPath(disk);
  // The whole area is cleared first, so a shorter path leaves no old units behind. At most one
  // unit fewer than the area holds is written, so a zero always ends the path.
  std::memset(area, 0, sessionDiskAreaPathUnits * 2);
  const std::size_t units = std::min(path.size(), sessionDiskAreaPathUnits - 1);
  for (std::size_t i = 0; i < units; ++i) storeLittleEndian<std::uint16_t>(area + 2 * i, path[i]);
  disk.sizeBytes.set(sizeBytes);
}

std::u16string SessionTrailer::diskAreaImagePath() const {
  const std::uint8_t* area = diskAreaPath(disk);
  std::u16string path;
  for (std::size_t i = 0; i < sessionDiskAreaPathUnits; ++i) {
    const auto unit = loadLittleEndian<std::uint16_t>(area + 2 * i);
    // Reading stops at the first zero unit or at the end of the area.
    if (unit == 0) break;
    path.push_back(static_cast<char16_t>(unit));
  }
  return path;
}

}  // namespace orvicel
