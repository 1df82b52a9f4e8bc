// The harness reports a failing Windows call as an exception: GoogleTest then
// fails the test and prints what went wrong.
#pragma once

#include <string_view>

namespace orvicel::test::gui {

// Throws std::system_error with GetLastError() and a description of the call.
[[noreturn]] void throwLastError(std::string_view failedCall);

}  // namespace orvicel::test::gui
