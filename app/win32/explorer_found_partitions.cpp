/*
 * Shows and hides the list of found partitions beside an explorer, and turns a choice in it into
 * work for the outer loop. show builds the list's actions as callbacks that write the choice into
 * the OuterLoopState given to explore and post msgCloseExplorer, so the explorer closes and the
 * loop acts on it. hide and showOrHide keep the menu item's check in step with the list.
 */
#include "app/win32/explorer_found_partitions.h"

#include "app/explorer/win32/explorer.h"
#include "app/partition_windows/repaired_disk.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {

void ExplorerFoundPartitions::show(HWND explorer) {
  // An empty vector counts as no partitions.
  if (found_ == nullptr || found_->empty() || loop_ == nullptr) return;
  FoundPartitionsActions actions;
  actions.open = [this, explorer](HWND, const VolumeRecord& picked, const DriveSettings& settings) {
    // Checked again when the user picks, since explore may have set the loop to null while the
    // list stayed up.
    if (loop_ == nullptr) return;
    loop_->detectedPartition = picked;
    opened_(settings);
    PostMessageW(explorer, msgCloseExplorer, 0, 0);
  };
  actions.back = [this, explorer](HWND) { hide(explorer); };
  if (repairOffered_) {
    actions.repair = [this, explorer](HWND, const VolumeRecord&) {
      if (loop_ == nullptr) return;
      loop_->repairRequested = true;
      PostMessageW(explorer, msgCloseExplorer, 0, 0);
    };
  }
  FoundPartitionsLooks looks;
  if (disk_) {
    // Statuses come only when the disk's table can be read; otherwise the list shows without them.
    if (const std::optional<DiskTable> table = readTableOfDisk(*disk_)) looks.statuses = foundPartitionStatuses(*found_, *table);
  }
  if (!groupHeader_.empty()) looks.groupHeader = groupHeader_;
  list_.show(instance_, explorer, *found_, std::move(actions), std::move(looks));
  // When show made no window, the menu item is left as it was.
  if (list_.window() == nullptr) return;
  // The menu item shows whether the list is up; the explorer greyed it when
  // it opened without found partitions, and a scan that meets one makes it
  // live, so that a hidden list can be shown again.
  EnableMenuItem(GetMenu(explorer), CMD_PARTITIONS, MF_BYCOMMAND | MF_ENABLED);
  CheckMenuItem(GetMenu(explorer), CMD_PARTITIONS, MF_BYCOMMAND | MF_CHECKED);
}

void ExplorerFoundPartitions::hide(HWND explorer) {
  list_.hide();
  CheckMenuItem(GetMenu(explorer), CMD_PARTITIONS, MF_BYCOMMAND | MF_UNCHECKED);
}

void ExplorerFoundPartitions::addTo(ExplorerCommandTable& table) {
  table.add(
      ExplorerFeature::partitionResults, [this](HWND explorer, const auto&) { showOrHide(explorer); },
      [this] { return found_ != nullptr && !found_->empty(); });
}

void ExplorerFoundPartitions::showOrHide(HWND explorer) {
  // A list window that exists but is hidden counts as down, so the command shows it again.
  if (list_.window() != nullptr && IsWindowVisible(list_.window())) {
    hide(explorer);
  } else {
    show(explorer);
  }
}

}  // namespace orvicel::win32
