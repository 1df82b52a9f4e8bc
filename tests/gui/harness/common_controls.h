// The common controls in a test process: registering their window classes,
// and which comctl32 the process is bound to.
#pragma once

#include <optional>

namespace orvicel::test::gui {

// Registers the common control classes the program's windows use. Safe to
// call more than once; throws if comctl32 refuses.
void initCommonControls();

struct AssemblyVersion {
  unsigned major = 0;
  unsigned minor = 0;
};

// The version of the Microsoft.Windows.Common-Controls assembly that this
// process's manifest binds comctl32.dll to (6.0 for the program's manifest);
// nothing when the process has no such manifest and uses the system's
// comctl32, which is version 5.
std::optional<AssemblyVersion> commonControlsAssemblyVersion();

}  // namespace orvicel::test::gui
