// The start window's commands that hand the selected row or a chosen file
// to another part of the program: drive settings, imaging, mounting NTFS
// from a sector, writing a backup back and loading a session. Each shows
// its own refusals; a command whose tool is empty does nothing.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

#include "app/start_window/win32/start_window.h"

namespace orvicel::win32 {

// The open dialog over one of the window's kinds of file (a filter text
// of the string table); false when the user cancelled.
bool chooseFileToOpen(HWND window, std::u16string_view title, std::span<const char16_t> filterText,
                      std::span<char16_t> path);

// The row becomes the source the loop explores next, as a drive of its
// own: no partition search and no session pending.
void chooseSource(OuterLoopState& loop, const VolumeRecord& source);

// True when the window is to end with IDOK: context.loop.selected then
// names the source to explore.
bool runDriveSettings(HWND window, StartWindowContext& context, const VolumeRecord* selected);
bool runMountNtfsFromSector(HWND window, StartWindowContext& context, const VolumeRecord* selected);
bool runLoadSession(HWND window, StartWindowContext& context);

void runCreateImage(HWND window, StartWindowContext& context, const VolumeRecord* selected);
void runLoadBackup(HWND window, StartWindowContext& context);

}  // namespace orvicel::win32
