// Which volume a session belongs to and where on its source it lies. A
// save records the volume's place (start, size and sector size on its
// source), its file system's serial and the source's size; a load holds
// them against the volume it is about to continue on, so that a session
// is never continued over another volume, a resized one or one re-made
// since, and its position never points past the volume's end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "disk/mounted_volume.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

// The file system's serial as its boot sector holds it (NTFS: the low 32
// bits of its 64-bit serial); 0 for a volume without one.
std::uint32_t volumeSerial(const MountedVolume& volume);

// Where the scanned volume came from.
struct SessionSource {
  std::u16string_view imagePath;  // empty for a drive letter or a physical disk
  char driveLetter = 0;           // 0 when none
  std::int32_t diskIndex = -1;    // the physical disk's number; -1 for none
  // The row the user chose (label, partition type, flags), kept as it is
  // but for what the mount found; none: the record is made from the mount.
  const VolumeRecord* chosen = nullptr;
  // The physical disk's record, kept for a volume of a physical disk.
  const PhysicalDiskRecord* disk = nullptr;
};

// Fills the trailer's identity: the volume record (place, size, sector size,
// file system and serial as mounted, image path), the drive letter, the
// disk-record area (the disk's record, or an image's path and size in
// bytes) and the drive settings in force.
void fillSessionVolume(SessionTrailer& trailer, const MountedVolume& volume, const SessionSource& source);

// The place a session's volume is mounted at again: in the source's
// sectors, as the mount counts them.
struct SessionVolumePlace {
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;
  std::uint32_t bytesPerSector = 512;
};

// None when the trailer names no volume (a drive letter).
std::optional<SessionVolumePlace> sessionVolumePlace(const SessionTrailer& trailer);

enum class SessionVolumeProblem : std::uint8_t {
  none,
  otherFileSystem,  // the volume holds another file system than the one scanned
  otherPlace,       // it starts elsewhere, or its sectors are of another size
  otherSize,        // it is larger or smaller than the one scanned
  otherSerial,      // same place and size, but re-made since (another serial)
  positionPastEnd,  // the scan's position lies beyond the volume's last sector or cluster
};

// Whether the session may be continued on `volume`, mounted from its source.
SessionVolumeProblem checkSessionVolume(const SessionTrailer& trailer, const MountedVolume& volume);

}  // namespace orvicel
