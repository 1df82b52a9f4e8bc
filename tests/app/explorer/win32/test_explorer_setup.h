// The explorer's setup as the GUI tests open it: over the test disk's
// mounted fixture image, shown as an image, with nothing to protect.
#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "app/explorer/win32/explorer_window.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {

inline win32::ExplorerSetup fixtureExplorerSetup(const ProgramWiring& wiring, Exploration& exploration,
                                                 OuterLoopState& loop, win32::ExplorerFeatures& features,
                                                 char16_t driveLetter,
                                                 std::optional<SessionScanResume> resume = std::nullopt,
                                                 std::span<const char16_t> settingsFolder = {}) {
  return {.instance = GetModuleHandleW(nullptr),
          .wiring = wiring,
          .volume = testDisk().volume,
          .exploration = exploration,
          .loop = loop,
          .features = features,
          .driveLetter = driveLetter,
          .rootName = u"Fixture (image)",
          .protectedSource = {},
          .configureFolders = nullptr,
          .resume = resume,
          .partitionMet = nullptr,
          .settingsFolder = settingsFolder};
}

}  // namespace orvicel::test
