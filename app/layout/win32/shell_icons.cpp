/*
 * Asks SHGetFileInfoW for indexes into the system image list, by name and attributes, by drive
 * root, or by a special folder's item list.
 */
#include "app/layout/win32/shell_icons.h"

#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <string>

namespace orvicel::win32 {
namespace {

// With SHGFI_USEFILEATTRIBUTES the name and attributes alone pick the icon, without touching the
// disk; the call's result is not checked, so a failure yields the zeroed record's index 0.
int iconIndex(std::u16string_view name, DWORD attributes, UINT flags) {
  const std::wstring path(name.begin(), name.end());
  SHFILEINFOW info{};
  SHGetFileInfoW(path.c_str(), attributes, &info, sizeof(info), flags | SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
  return info.iIcon;
}

}  // namespace

int shellIconIndex(std::u16string_view name, DWORD attributes) { return iconIndex(name, attributes, 0); }

int shellOpenIconIndex(std::u16string_view name, DWORD attributes) {
  return iconIndex(name, attributes, SHGFI_OPENICON | SHGFI_SMALLICON);
}

int shellDriveIconIndex(char16_t letter) {
  // The drive itself is asked: its picture depends on what it is.
  const std::array<wchar_t, 4> root{static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
  SHFILEINFOW info{};
  const DWORD_PTR found =
      SHGetFileInfoW(root.data(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  return found != 0 ? info.iIcon : -1;
}

int shellSpecialFolderIcon(HWND window, int csidl) {
  PIDLIST_ABSOLUTE folder = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(window, csidl, &folder))) return -1;
  SHFILEINFOW info{};
  // The item list is passed in place of a path, as SHGFI_PIDL requires, and freed with
  // CoTaskMemFree once the index is read.
  const DWORD_PTR found = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(folder), 0, &info, sizeof(info),
                                         SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  CoTaskMemFree(folder);
  return found != 0 ? info.iIcon : -1;
}

}  // namespace orvicel::win32
