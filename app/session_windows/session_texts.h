// The texts of the session windows: the progress window's status line for
// each step and its title, from the language file's texts.
#pragma once

#include <string>
#include <string_view>

#include "scan/session/session_file.h"

namespace orvicel {

// "Current action: ..." for a step; "Initializing..." and "Suspending
// scan..." have their own.
std::u16string_view sessionStepText(SessionStep step);
std::u16string_view sessionInitializingText();
std::u16string_view sessionSuspendingText();

// "Saving name.ovs" / "Loading name.ovs": the window's title, with the file
// name part of `path`.
std::u16string sessionSaveTitle(std::u16string_view path);
std::u16string sessionLoadTitle(std::u16string_view path);

}  // namespace orvicel
