// A source's big work buffers: page-aligned, committed memory from the
// system's page allocator, made once when the source is set up and kept
// until it goes, each with one fixed use. The cluster-sized three grow with
// the mounted volume's clusters. The source allocates and resizes them
// (DiskSource::allocSectorBuffers).
//
// They are shared: whoever uses one must be the only user at that time (the
// mount, a single scan thread, a dialog's own worker). Code that may run
// beside others reads into buffers of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/page_memory.h"

namespace orvicel {

inline constexpr std::size_t bootProbeBufferBytes = 16 * 1024;
inline constexpr std::size_t partitionBufferBytes = 16 * 1024;
inline constexpr std::size_t firstSectorBufferBytes = 2 * 1024;
inline constexpr std::size_t ntfsProbeBufferBytes = 64 * 1024;
inline constexpr std::size_t recordWorkBufferBytes = 640 * 1024;
inline constexpr std::size_t generalIoBufferBytes = 1024 * 1024;
inline constexpr std::size_t largeBufferBytes = 2304 * 1024;  // 2.25 MiB
inline constexpr std::size_t initialChunkBytes = 2 * 1024 * 1024;

struct SectorBuffers {
  platform::PageMemory bootProbe;
  // Twelve of 16 KiB for boot-sector recognition and partition tables; the
  // thirteenth (2 KiB) holds the mount's copy of the first sector it read.
  std::array<platform::PageMemory, 12> partition;
  platform::PageMemory firstSector;
  platform::PageMemory ntfsProbe;
  std::array<platform::PageMemory, 2> recordWork;
  // The three that follow the cluster size.
  platform::PageMemory generalIo;
  platform::PageMemory sector;
  platform::PageMemory secondCluster;
  platform::PageMemory hexView;
  platform::PageMemory thumbnail;
  platform::PageMemory hoverPreview;
  platform::PageMemory recovery;
  platform::PageMemory searchMatcher;

  // Usable bytes of generalIo, and of sector and secondCluster (the chunk
  // that scans and recovery read at once).
  std::size_t generalIoBytes = 0;
  std::size_t chunkBytes = 0;
};

}  // namespace orvicel
