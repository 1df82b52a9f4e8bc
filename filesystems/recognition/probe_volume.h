// Recognising the volume that begins at a sector of a disk (from a
// partition entry, a lost-partition search, or given directly): its file
// system, label, serial, size and sector size, and whether its boot sector
// was damaged and a backup copy stood in. The file systems the program
// reads are named and described by their readers in the readers' table
// (exFAT, FAT and NTFS, each by its own parser); HPFS, ext2/3/4,
// ReiserFS and Linux swap are named and sized; Microsoft reserved
// partitions are told by type or by size and place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "disk/partitions/gpt.h"
#include "disk/partitions/mbr.h"
#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"
#include "filesystems/recognition/damaged_boot_list.h"

namespace orvicel {

// A volume Windows mounts, as its volume list gives it: the probe gives a
// volume found there its drive letter.
struct WindowsVolume {
  std::uint32_t diskIndex = 0;
  std::uint64_t startSector = 0;
  std::uint32_t serial = 0;
  char letter = noDriveLetter;
  double freeBytes = 0;
};

// What every probe of one disk shares.
struct VolumeProbe {
  explicit VolumeProbe(DiskSectors& sectors) : disk(sectors) {}

  DiskSectors& disk;
  std::uint32_t diskIndex = ~std::uint32_t{0};  // all ones: a drive letter or an image
  bool image = false;                            // an image file: no drive letters
  std::span<const WindowsVolume> windowsVolumes;
  DamagedBootList* damagedBoots = nullptr;  // receives volumes found through a backup
  // Builds a boot sector from the structures found behind a volume start
  // whose own boot sector is gone (start and size in the disk's sectors),
  // as NTFS's reader does from the $MFT (structure_probe.h); not set:
  // volumes without a boot sector are not looked for that way.
  std::function<bool(std::uint64_t start, std::uint64_t sectors, std::span<std::uint8_t> bootOut)> bootFromStructures;
};

struct ProbeRequest {
  std::uint64_t start = 0;
  std::optional<MbrEntry> mbrEntry;
  std::optional<GptEntry> gptEntry;
  // Used instead of reading the sector at `start`.
  std::optional<std::vector<std::uint8_t>> bootSector;
};

// Fills `record` for the volume at `request.start`. True when a file
// system was recognised, or when none was but the entry gave a size.
bool probeVolume(VolumeProbe& probe, const ProbeRequest& request, VolumeRecord& record);

}  // namespace orvicel
