// What a deep scan of a re-formatted fixture found, as paths: every
// EntryList record placed under the folder records it names as its parent
// ("?" for a parent no record stands for), and the fixture's list of what
// it held before the format (tests/fixtures/<name>.lost.tsv).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/free_space/free_space_inspector.h"
#include "scan/exploration.h"

namespace orvicel::test {

struct PathAndSize {
  std::string path;
  std::uint64_t size = 0;  // 0 for folders
  bool folder = false;

  auto operator<=>(const PathAndSize&) const = default;
  friend void PrintTo(const PathAndSize& row, std::ostream* out) {
    *out << row.path << (row.folder ? "/" : " ") << row.size;
  }
};

// The EntryList's records as paths, sorted.
std::vector<PathAndSize> foundPaths(const Exploration& exploration, std::uint32_t rootCluster);

// The rows of <fixture>.lost.tsv, in their order.
std::vector<PathAndSize> lostRows(std::string_view fixture);

// Runs the deep scan over the volume with the inspector, carving nothing;
// true when it walked every free cluster.
bool deepScanWithoutCarving(FreeSpaceInspector& inspector, MountedVolume& volume, ScanControl& control);

}  // namespace orvicel::test
