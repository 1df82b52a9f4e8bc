// CHOOSEDISKDLG: several connected disks share the name and size of the
// disk a session was made on, and only the user can tell which one it is.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "app/start_window/drive_tables.h"

namespace orvicel::win32 {

inline constexpr wchar_t identicalDiskDialogName[] = L"CHOOSEDISKDLG";

// Lists the candidates (drive numbers of connected disks) by name and
// number; the drive number the user picked with OK or a double click, none
// after Cancel.
std::optional<std::uint32_t> chooseIdenticalDisk(HWND owner, const DriveTables& tables,
                                                 std::span<const std::uint32_t> candidates);

}  // namespace orvicel::win32
