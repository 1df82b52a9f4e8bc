// The explorer's setup as the GUI tests open it: over the test disk's
// mounted fixture image, shown as an image, with nothing to protect; and
// the command tables they hand it.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "app/explorer/win32/explorer_window.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {

inline win32::ExplorerSetup fixtureExplorerSetup(const ProgramWiring& wiring, Exploration& exploration,
                                                 OuterLoopState& loop, const win32::ExplorerCommandTable& commands,
                                                 char16_t driveLetter,
                                                 std::optional<SessionScanResume> resume = std::nullopt,
                                                 std::span<const char16_t> settingsFolder = {}) {
  return {.instance = GetModuleHandleW(nullptr),
          .wiring = wiring,
          .volume = testDisk().volume,
          .exploration = exploration,
          .loop = loop,
          .commands = commands,
          .driveLetter = driveLetter,
          .rootName = u"Fixture (image)",
          .driveName = {},
          .partitionOfDrive = false,
          .protectedSource = {},
          .configureFolders = nullptr,
          .resume = resume,
          .partitionMet = nullptr,
          .settingsFolder = settingsFolder};
}

// The commands of `features`, as the program puts them into its table.
template <typename... Features>
win32::ExplorerCommandTable commandTableOf(Features&... features) {
  win32::ExplorerCommandTable table;
  (features.addTo(table), ...);
  return table;
}

// ... with the online help besides, which runs `openHelp`.
template <typename... Features>
win32::ExplorerCommandTable commandTableWithHelp(std::function<void(HWND)> openHelp, Features&... features) {
  win32::ExplorerCommandTable table = commandTableOf(features...);
  table.add(win32::ExplorerFeature::onlineHelp,
            [open = std::move(openHelp)](HWND explorer, const std::optional<win32::FocusedRow>&) { open(explorer); });
  return table;
}

}  // namespace orvicel::test
