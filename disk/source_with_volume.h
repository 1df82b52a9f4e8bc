// One source with the volume mounted on it: what the program, a tool or a
// test holds to read one drive or image. The volume is bound to the source
// for the object's life (bindVolume); neither moves.
#pragma once

#include "disk/disk_source.h"
#include "disk/mounted_volume.h"

namespace orvicel {

struct SourceWithVolume {
  SourceWithVolume() { bindVolume(source, volume); }
  ~SourceWithVolume() { source.closeSource(); }
  SourceWithVolume(const SourceWithVolume&) = delete;
  SourceWithVolume& operator=(const SourceWithVolume&) = delete;

  DiskSource source;
  MountedVolume volume;
};

}  // namespace orvicel
