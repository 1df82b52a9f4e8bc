/*
 * Turns the calling thread's last Windows error code into a thrown std::system_error whose message
 * names the failed call.
 */
#include "tests/gui/harness/win32_error.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace orvicel::test::gui {

void throwLastError(std::string_view failedCall) {
  const auto error = static_cast<int>(GetLastError());
  throw std::system_error(error, std::system_category(), std::string(failedCall));
}

}  // namespace orvicel::test::gui
