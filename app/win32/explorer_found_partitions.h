// The explorer's list of found partitions (command 70): offered while the disk being explored
// has partitions found on it (by a partition search, or kept in a loaded
// session), it shows SUBPARTDLG beside the explorer, and hides it again. Opening one of them
// closes the explorer and the outer loop explores that partition next; its
// Repair closes the explorer too (which holds the disk open) and the loop
// opens the repair window on the disk.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/partition_windows/win32/found_partitions_dialog.h"
#include "app/startup/outer_loop.h"

namespace orvicel::win32 {

class ExplorerFoundPartitions {
 public:
  // `opened` gets the settings the user gave the partition before the
  // explorer closes.
  ExplorerFoundPartitions(HINSTANCE instance, std::function<void(const DriveSettings&)> opened)
      : instance_(instance), opened_(std::move(opened)) {}

  // The partitions found on the explored disk and the loop the choice goes
  // to.
  void explore(const std::vector<VolumeRecord>* found, OuterLoopState* loop) {
    found_ = found;
    loop_ = loop;
  }
  // Destroys the list; on the UI thread.
  void closeList() { list_.close(); }

  // Shows the list over the explorer (a loaded session reopens it), its
  // menu item checked while it is up.
  void show(HWND explorer);
  void hide(HWND explorer);

  // Puts the list's command into an explorer's table; this must outlive it.
  void addTo(ExplorerCommandTable& table);

  // The list while it exists, for the message loop's dialog keys.
  const HWND& listWindow() const { return list_.window(); }

  // Whether the list offers the repair of the explored disk (not for a
  // drive letter, which is a volume).
  void offerRepair(bool offered) { repairOffered_ = offered; }

  // The whole disk under the explored source (none for a drive letter),
  // whose table each showing judges the partitions by, and the header of
  // its group.
  void describeDisk(std::optional<VolumeRecord> disk, std::u16string groupHeader) {
    disk_ = std::move(disk);
    groupHeader_ = std::move(groupHeader);
  }

 private:
  // The command shows the list, and hides it when it is up.
  void showOrHide(HWND explorer);

  HINSTANCE instance_;
  std::function<void(const DriveSettings&)> opened_;
  bool repairOffered_ = false;
  std::optional<VolumeRecord> disk_;
  std::u16string groupHeader_;
  const std::vector<VolumeRecord>* found_ = nullptr;
  OuterLoopState* loop_ = nullptr;
  FoundPartitionsWindow list_;
};

}  // namespace orvicel::win32
