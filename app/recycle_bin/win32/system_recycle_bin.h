// The Recycle Bin as this machine holds it: the items the shell lists, and
// the information files under each local drive's "$Recycle.Bin". COM must
// be initialised on the calling thread (the check's thread does so).
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "app/recycle_bin/recycle_bin_match.h"

namespace orvicel::win32 {

// The shell's items; none when its Recycle Bin cannot be reached or listed.
std::optional<std::vector<RecycleBinItem>> listShellRecycleBin();

// Limits of the walk over one drive's bin, which a slow or failing disk
// could otherwise draw out: the time it may take and how much it reads.
struct RecycleBinWalkLimits {
  std::chrono::milliseconds perDrive{2000};
  std::size_t userFolders = 256;
  std::size_t infoFiles = 4096;
};

// The information files in one bin folder ("X:\$Recycle.Bin"): those of
// every per-user folder ("S-..."), unreadable ones passed over.
std::vector<RecycleBinInfo> readRecycleBinFolder(std::u16string_view binFolder, const RecycleBinWalkLimits& limits);

// The bins of every local drive that holds a medium. Network drives are
// left out (a dead one would stall the walk at its first request), and so
// are optical drives, which have no bin.
std::vector<RecycleBinInfo> readDriveRecycleBins(const RecycleBinWalkLimits& limits);

class SystemRecycleBinCheck final : public RecycleBinCheck {
 public:
  RecycleBinState check() override;
};

}  // namespace orvicel::win32
