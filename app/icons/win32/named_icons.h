// The program's icons, loaded once at start-up at the sizes the windows use
// them, and found again by resource name and size.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <span>

namespace orvicel::win32 {

struct IconResource {
  LPCWSTR name;  // a resource name, or MAKEINTRESOURCEW of its number
  int size;      // pixels, square
};

// Every icon loadNamedIcons loads, in loading order.
std::span<const IconResource> namedIconResources();

// The pictures of the start window's drive list, in the list's order.
std::span<const LPCWSTR> driveIconNames();
// The pictures of the imaging event log, in the list's order.
std::span<const LPCWSTR> logIconNames();

void loadNamedIcons();
void destroyNamedIcons();

// The icon loaded for this name at this size; null when the resource is
// missing (a window then shows no picture).
HICON uiIcon(LPCWSTR name, int size);

// An image list of the icons of these names at one size, in order.
HIMAGELIST makeIconList(std::span<const LPCWSTR> names, int size);

}  // namespace orvicel::win32
