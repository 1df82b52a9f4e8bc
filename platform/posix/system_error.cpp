/*
 * Maps errno values onto the few error kinds callers act on, and supplies the posix codes for a
 * malformed request and for the last failure.
 */
#include <cerrno>

#include "platform/posix/last_error.h"
#include "platform/system_result.h"

namespace orvicel::platform {

SystemErrorKind kindOfSystemError(uint32_t systemError) {
  switch (systemError) {
    case 0:
      return SystemErrorKind::none;
    case ENOENT:
    // A path component naming a file rather than a folder also counts as not found.
    case ENOTDIR:
      return SystemErrorKind::notFound;
    case EEXIST:
      return SystemErrorKind::alreadyExists;
    case EINVAL:
      return SystemErrorKind::invalidArgument;
    case ENOSPC:
    // Running out of quota counts as a full disk, just like running out of room.
    case EDQUOT:
      return SystemErrorKind::diskFull;
    default:
      return SystemErrorKind::other;
  }
}

uint32_t invalidArgumentError() { return EINVAL; }

namespace posix {

uint32_t lastError() { return errno != 0 ? static_cast<uint32_t>(errno) : EIO; }

}  // namespace posix
}  // namespace orvicel::platform
