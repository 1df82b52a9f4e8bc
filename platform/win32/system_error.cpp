/*
 * Maps Windows error codes to the program's error kinds, sending unlisted codes to other, and
 * supplies the last-error value.
 */
#include <windows.h>

#include "platform/system_result.h"
#include "platform/win32/last_error.h"

namespace orvicel::platform {

SystemErrorKind kindOfSystemError(uint32_t systemError) {
  switch (systemError) {
    case ERROR_SUCCESS:
      return SystemErrorKind::none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return SystemErrorKind::notFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return SystemErrorKind::alreadyExists;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
      return SystemErrorKind::invalidArgument;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SystemErrorKind::diskFull;
    default:
      return SystemErrorKind::other;
  }
}

// The code used for arguments the program itself refuses; kindOfSystemError maps it to
// invalidArgument.
uint32_t invalidArgumentError() { return ERROR_INVALID_PARAMETER; }

namespace win32 {

uint32_t lastError() {
  const DWORD error = GetLastError();
  // A zero GetLastError is replaced rather than returned as the failure's code.
  return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

}  // namespace win32
}  // namespace orvicel::platform
