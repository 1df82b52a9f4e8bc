// What the start window lists: every volume found (partitions of the
// physical disks, drive letters, whole disks, the volumes of loaded images),
// the physical disks, the logical drives as Windows reports them, and the
// loaded images. Filled by one enumeration or image load at a time while the
// window waits; read by the window once it is told the tables are ready.
// Every table has a fixed capacity that is enforced, never overrun: what
// does not fit is left out and counted, and the window says so.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/drives/physical_disk_record.h"
#include "disk/volume_record.h"

namespace orvicel {

inline constexpr std::size_t volumeTableCapacity = 128;
inline constexpr std::size_t physicalDiskCapacity = 64;
inline constexpr std::size_t imageSlotCapacity = 32;
// Loading an image is refused at this many rows, leaving room for the
// image's own partitions and its whole-image row.
inline constexpr std::size_t imageLoadRowLimit = 112;

inline constexpr std::uint32_t letterDiskIndex = 0xFFFFFFFF;
inline constexpr std::uint32_t unknownSerial = 0xFFFFFFFF;
inline constexpr std::uint64_t unknownPartitionStart = ~std::uint64_t{0};

// A logical drive as Windows reports it (drives A: and B: are never asked).
struct WindowsVolumeRow {
  std::u16string label;
  char letter = noDriveLetter;
  std::uint64_t totalBytes = 0;
  std::uint64_t freeBytes = 0;
  std::uint32_t serial = unknownSerial;
  std::u16string fileSystemName;
  std::uint64_t partitionStart = unknownPartitionStart;
  std::uint32_t bytesPerSector = 512;
  std::int32_t diskNumber = -1;  // -1: the volume lies on no physical disk (a virtual drive)
};

struct DriveTables {
  std::vector<VolumeRecord> volumes;
  std::array<std::optional<PhysicalDiskRecord>, physicalDiskCapacity> disks;  // by drive number; empty: did not open
  std::vector<WindowsVolumeRow> windowsVolumes;
  std::vector<std::u16string> imagePaths;  // slot n: the image whose rows carry disk index n
  // Rows that did not fit since the tables were last cleared.
  std::size_t volumesLeftOut = 0;

  // Appends a copy of the record; false (counted in volumesLeftOut) when
  // the table is full.
  bool appendVolume(const VolumeRecord& record);
  // Appends unless a row with the record's disk index and start sector
  // (and, with compareSize, sector count) exists already.
  bool appendVolumeIfNew(const VolumeRecord& record, bool compareSize);
  bool volumeExists(std::uint32_t diskIndex, std::uint64_t startSector) const;
  bool letterListed(char letter) const;
  const WindowsVolumeRow* windowsVolume(char letter) const;

  // Rows the volume table still takes.
  std::size_t volumeRoom() const { return volumeTableCapacity - volumes.size(); }

  // Forgets every image and the rows that came from them.
  void purgeImageVolumes();
  // Forgets every drive and volume, the images' rows among them.
  void clear();
};

}  // namespace orvicel
