/*
 * Asks Windows for its version and checks whether the current token belongs to the Administrators
 * group. The version checks read GetVersionExW's major and minor numbers and treat a failed query
 * as false.
 */
#include "app/common/win32/system_info.h"

#include <windows.h>

#include <optional>

namespace orvicel::win32 {
namespace {

std::optional<OSVERSIONINFOW> windowsVersion() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return std::nullopt;
  return version;
}

}  // namespace

std::int32_t packedWindowsVersion() {
  const DWORD version = GetVersion();
  // The low byte of the low word is the major version and the high byte is the minor, so 6.1 gives
  // 6*16+1 = 0x61.
  return static_cast<std::int32_t>(LOBYTE(LOWORD(version)) * 16 + HIBYTE(LOWORD(version)));
}

bool isBeforeWindows8() {
  const auto version = windowsVersion();
  return version && (version->dwMajorVersion < 6 || (version->dwMajorVersion == 6 && version->dwMinorVersion < 2));
}

bool isVistaOrLater() {
  const auto version = windowsVersion();
  return version && version->dwMajorVersion > 5;
}

bool isUserAdmin() {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                0, &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  // A failed check counts as not a member, and the SID is freed on both paths.
  if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  FreeSid(administrators);
  return member != FALSE;
}

}  // namespace orvicel::win32
