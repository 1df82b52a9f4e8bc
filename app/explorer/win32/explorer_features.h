// The explorer's commands whose windows come with other parts of the
// program: the search in the results, the thumbnail view, the hex view,
// the properties and file-size dialogs, the miniature recovery, the
// partition results, scan sessions and the help pages.
// The explorer asks which of them the program offers: the menu items and
// keys of the others are greyed and do nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "app/explorer/win32/explorer_focused_row.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel::win32 {

enum class ExplorerFeature : std::uint8_t {
  search,             // 23, 233 and the search box
  breakSearch,        // 61, 111
  advancedSearch,     // 62
  miniatures,         // 52 and the Miniatures button: the thumbnail view
  hexView,            // 81
  properties,         // 990
  editFileSize,       // 40027
  recoverMiniature,   // 85
  partitionResults,   // 70
  saveSession,        // 35
  loadSession,        // 36
  positionLog,        // 1001
  onlineHelp,         // 20, 998, 40028
  about,              // 40017
  details,            // 51 and the Details button: back from the thumbnail view
  switchView,         // 1111 (F12): between the details and the thumbnail view
};

class ExplorerFeatures {
 public:
  virtual ~ExplorerFeatures() = default;
  virtual bool offers(ExplorerFeature feature) const = 0;
  // Runs an offered feature from the explorer, with the focused row's
  // record when the feature works on one.
  virtual void run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) = 0;
  // The same with the focused row where it lies (none when no row has the
  // focus or a listing is under way), which the explorer runs every feature
  // through. A feature that needs more of the row than its record (its
  // name, listing or folder) overrides it, stands in front of the features
  // that do not, and hands theirs on with runOnRow.
  virtual void runOnRow(ExplorerFeature feature, HWND explorer, const std::optional<FocusedRow>& focused) {
    run(feature, explorer, focused ? std::optional<ScanEntry>(focused->record()) : std::nullopt);
  }
  // The explorer's window has been made (its panes exist); a feature that
  // follows it from the start takes it here (a feature in front of others
  // hands it on).
  virtual void explorerOpened(HWND) {}
};

// The program as it is built today: none of these windows exist yet.
class FeaturesNotBuiltYet final : public ExplorerFeatures {
 public:
  bool offers(ExplorerFeature) const override { return false; }
  void run(ExplorerFeature, HWND, const std::optional<ScanEntry>&) override {}
};

}  // namespace orvicel::win32
