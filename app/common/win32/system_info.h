// The Windows version and the user's rights.
#pragma once

#include <cstdint>

namespace orvicel::win32 {

// Major version * 16 + minor, as the system reports it (0x61 on Windows 7).
std::int32_t packedWindowsVersion();

// Before Windows 8 (6.2); false when the system does not answer.
bool isBeforeWindows8();

bool isVistaOrLater();

// Whether the process's token is a member of the built-in Administrators
// group (raw disks can only be opened then).
bool isUserAdmin();

}  // namespace orvicel::win32
