// The carving engine's view of a mounted volume (or of a raw image region
// mounted as a plain cluster space): its sectors as units, read through the
// volume's source, and its allocation map as the place where found files
// are marked.
#pragma once

#include <cstdint>
#include <span>

#include "carving/engine/raw_cluster_marks.h"
#include "carving/reader/carve_source.h"
#include "disk/mounted_volume.h"

namespace orvicel {

class VolumeCarveSource final : public CarveSource {
 public:
  explicit VolumeCarveSource(MountedVolume& volume);

  std::uint32_t unitBytes() const override;
  // The sectors up to the volume's last readable one.
  std::uint64_t unitCount() const override;
  // A read the device fails in part is a failure: zeros are no file data.
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override;

 private:
  MountedVolume& volume_;
};

// The sectors of a volume: its last readable sector + 1, or the size the
// mount settled on when that is not known; 0 for none.
std::uint64_t volumeSectorCount(const MountedVolume& volume);

class VolumeClusterMarks final : public RawClusterMarks {
 public:
  explicit VolumeClusterMarks(MountedVolume& volume) : volume_(volume) {}
  void mark(std::uint64_t sector, std::uint8_t state) override;

 private:
  MountedVolume& volume_;
};

}  // namespace orvicel
