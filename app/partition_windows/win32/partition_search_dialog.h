// PARTITIONSCANDLG, the window in front of a partition search of a whole
// disk: its progress, the position reached, a log line per event, and
// Save (a ".ovsp" file of the search as it stands), Pause/Resume, Next (to
// the found partitions) and Close. The search runs on its own thread from
// the dialog's start and reaches the window only through posted messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_source.h"
#include "scan/partition_search/partition_search.h"

namespace orvicel::win32 {

// The path a Save writes, or none when the user cancelled.
using PartitionSessionChooser = std::function<std::optional<std::u16string>(HWND owner, std::u16string_view proposed)>;
std::optional<std::u16string> askPartitionSessionFile(HWND owner, std::u16string_view proposed);

struct PartitionSearchRequest {
  DiskSource& source;  // the whole disk or image, open
  PartitionSearchSetup setup;
  PartitionSearchState start;  // a new search, or one continued
  std::u16string diskName;     // the disk's name, or the image's path
  // What a saved session records besides the search: for an image, its
  // record and the start window's image list.
  std::optional<VolumeRecord> image;
  std::vector<std::u16string> imagePaths;
  PartitionSessionChooser chooseSessionFile = askPartitionSessionFile;
  PartitionSearchState reached;  // out: where the search stood when the dialog ended
};

enum class PartitionSearchOutcome : std::uint8_t {
  results,  // Next, or the search ended and the user went on
  closed,
};

PartitionSearchOutcome runPartitionSearchDialog(HINSTANCE instance, HWND owner, PartitionSearchRequest& request);

INT_PTR CALLBACK partitionSearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
