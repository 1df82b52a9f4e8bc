// The explorer's commands whose windows come with other parts of the
// program: the search in the results, the thumbnail view, the hex view,
// the properties and file-size dialogs, the miniature recovery, the
// partition results, scan sessions and the help pages. The program hands
// the explorer a table of the commands it offers, each with its handler;
// the menu items and keys of the others are greyed and do nothing.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/explorer/win32/explorer_focused_row.h"

namespace orvicel::win32 {

enum class ExplorerFeature : std::uint8_t {
  search,            // 23, 233 and the search box
  breakSearch,       // 61, 111
  advancedSearch,    // 62
  miniatures,        // 52 and the Miniatures button: the thumbnail view
  hexView,           // 81
  properties,        // 990
  editFileSize,      // 40027
  recoverMiniature,  // 85
  partitionResults,  // 70
  saveSession,       // 35
  loadSession,       // 36
  positionLog,       // 1001
  onlineHelp,        // 20, 998, 40028
  about,             // 40017
  details,           // 51 and the Details button: back from the thumbnail view
  switchView,        // 1111 (F12): between the details and the thumbnail view
};
inline constexpr std::size_t explorerFeatureCount = 16;

// Runs a command from the explorer `explorer` on the row it works on: the
// focused row where it lies (the tree's folder for the properties while
// the tree has the focus); none when no row has the focus or a listing is
// under way.
using ExplorerCommandHandler = std::function<void(HWND explorer, const std::optional<FocusedRow>& row)>;

class ExplorerCommandTable {
 public:
  // `offered` says whether the command is offered now; without it, the
  // command is offered while the table holds it.
  void add(ExplorerFeature feature, ExplorerCommandHandler handler, std::function<bool()> offered = nullptr);
  // Each explorer's window as it is made (its panes exist): for a feature
  // that follows the explorer from the start.
  void addOpenedListener(std::function<void(HWND explorer)> listener);

  bool offers(ExplorerFeature feature) const;
  // Runs an offered command; nothing for one that is not.
  void run(ExplorerFeature feature, HWND explorer, const std::optional<FocusedRow>& row) const;
  void explorerOpened(HWND explorer) const;

 private:
  struct Command {
    ExplorerCommandHandler handler;
    std::function<bool()> offered;
  };
  std::array<Command, explorerFeatureCount> commands_;
  std::vector<std::function<void(HWND)>> openedListeners_;
};

}  // namespace orvicel::win32
