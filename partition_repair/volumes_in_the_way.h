// The mounted volumes that lie over the sectors a repair or a restore is
// about to write. A file system that still has such a volume mounted would
// go on from what it cached, undoing the write or corrupting the volume,
// and the system refuses the writes besides; so each is locked and
// dismounted first and held until the writes end, and one that will not be
// held stops the job before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/mounted_volumes.h"

namespace orvicel {

struct SectorSpan {
  std::uint64_t first = 0;
  std::uint32_t count = 0;
};

// The indexes of the volumes with an extent on disk `diskNumber` that shares
// a byte with any of the spans (sectors of `sectorBytes`).
std::vector<std::size_t> volumesOverSectors(std::span<const platform::MountedVolumeFacts> volumes,
                                            std::uint32_t diskNumber, std::span<const SectorSpan> spans,
                                            std::uint32_t sectorBytes);

// How the user knows a volume: its drive letter ("E:"), else the folder it
// is mounted in, else its GUID path.
std::u16string volumeShownName(const platform::MountedVolumeFacts& volume);

// The system's volumes as the repair sees them.
class MountedVolumes {
 public:
  virtual ~MountedVolumes() = default;
  virtual std::vector<platform::MountedVolumeFacts> list() = 0;
  // Locks and dismounts the volume, held until `releaseAll`; false when it
  // will not be held.
  virtual bool hold(const platform::MountedVolumeFacts& volume) = 0;
  virtual void releaseAll() = 0;
};

class SystemMountedVolumes final : public MountedVolumes {
 public:
  std::vector<platform::MountedVolumeFacts> list() override { return platform::mountedVolumes(); }
  bool hold(const platform::MountedVolumeFacts& volume) override;
  void releaseAll() override { holds_.clear(); }

 private:
  std::vector<platform::VolumeHold> holds_;
};

// Holds every volume of disk `diskNumber` over the spans. On the first that
// will not be held, releases those it took and returns that one's shown name.
std::optional<std::u16string> holdVolumesOver(MountedVolumes& volumes, std::uint32_t diskNumber,
                                              std::span<const SectorSpan> spans, std::uint32_t sectorBytes);

}  // namespace orvicel
