// What the explorer's GUI tests do to the window as a user would, shared by
// their programs: find the dialog a command runs modally, focus a row, and
// close the explorer as the outer loop does.
#pragma once

#include <windows.h>

#include <string_view>

#include "app/explorer/win32/explorer_window.h"
#include "app/startup/program_wiring.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"

namespace orvicel::test {

// The visible window of this thread that holds a control of this id; null
// when none is up yet.
HWND dialogOfThisThreadWith(int controlId);

// The row of the list whose name column reads `name`; -1 when none.
int listRowOf(HWND list, std::wstring_view name);

// Focuses the list and makes `row` its one focused, selected row.
void focusListRow(HWND list, int row);

// Destroys the explorer's window when still open and stops its workers,
// expecting them all to end.
void closeExplorerAndStopWorkers(win32::ExplorerHandle& explorer);

// An explorer over the test disk's mounted volume, as an image without a
// drive letter, and what it is opened with; closed when it goes.
class FixtureExplorer {
 public:
  FixtureExplorer() = default;
  ~FixtureExplorer() { close(); }
  FixtureExplorer(const FixtureExplorer&) = delete;
  FixtureExplorer& operator=(const FixtureExplorer&) = delete;

  // The open explorer; null when its window could not be made.
  win32::Explorer* open();
  void close() { closeExplorerAndStopWorkers(explorer_); }

  Exploration exploration;

 private:
  ProgramWiring wiring_;
  OuterLoopState loop_;
  win32::ExplorerCommandTable features_ = commandTableWithHelp([](HWND) {});
  win32::ExplorerHandle explorer_;
};

}  // namespace orvicel::test
