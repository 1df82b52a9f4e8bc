// SUBPARTDLG, the list of partitions found on a disk: a row each with its
// label, file system, start in the disk's own sectors, size and what it is
// to the disk's table now (listed, lost, overwritten), coloured by that,
// under the disk's group. Open (a double click, or Open in the row's menu) hands
// the picked partition to whoever showed the list, with the drive settings
// the user gave it; Settings edits those. The same window follows a
// partition search (modal: Open explores, Back searches on) and lives
// beside the explorer (modeless, shown by its command 70: Open explores
// the partition next, Back hides the list, and it fades while the explorer
// has the focus; a language the user picks there reaches it).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/partition_windows/found_partition_status.h"
#include "disk/drive_settings.h"
#include "disk/volume_record.h"

namespace orvicel::win32 {

struct FoundPartitionsActions {
  std::function<void(HWND list, const VolumeRecord& picked, const DriveSettings& settings)> open;
  std::function<void(HWND list)> back;
  // Where the program's partition repair joins the list; without it the
  // Repair button stays hidden.
  std::function<void(HWND list, const VolumeRecord& picked)> repair;
};

// What the list shows besides the records: what each is to the disk's
// table now (none: judged by its own damage alone) and the disk's group.
struct FoundPartitionsLooks {
  std::vector<FoundStatus> statuses;
  std::optional<std::u16string> groupHeader;
};

// After a partition search.
struct FoundPartitionsChoice {
  VolumeRecord record{};
  DriveSettings settings;
};
// The partition the user opened; none when they went back (or closed the
// list).
std::optional<FoundPartitionsChoice> chooseFoundPartition(HINSTANCE instance, HWND owner,
                                                          std::span<const VolumeRecord> records,
                                                          const FoundPartitionsActions& extra = {},
                                                          FoundPartitionsLooks looks = {});

// Beside the explorer.
class FoundPartitionsWindow {
 public:
  FoundPartitionsWindow() = default;
  FoundPartitionsWindow(const FoundPartitionsWindow&) = delete;
  FoundPartitionsWindow& operator=(const FoundPartitionsWindow&) = delete;
  ~FoundPartitionsWindow() { close(); }

  // Shows the list of `records` over `owner`, made afresh each time.
  void show(HINSTANCE instance, HWND owner, std::span<const VolumeRecord> records, FoundPartitionsActions actions,
            FoundPartitionsLooks looks = {});
  void hide();
  void close();
  // The window while it exists, else null; the message loop offers it
  // the dialog keys through this.
  const HWND& window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace orvicel::win32
