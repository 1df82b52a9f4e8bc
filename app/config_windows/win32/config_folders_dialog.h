// SETTINGS, "Configuration folders": where the settings file and the
// temporary files go. OK checks each folder (a full path, not on the drive
// being recovered, creatable, writable), applies it and stores it in the
// registry; a folder that fails keeps the dialog open with the user's text.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>

#include "app/config/win32/registry.h"

namespace orvicel::win32 {

inline constexpr wchar_t configFoldersDialogName[] = L"SETTINGS";

struct ConfigFolders {
  RegistryKey registry;               // where "sp" and "tp" are kept
  std::span<char16_t> settings;       // the settings folder the program uses
  std::span<char16_t> temporary;      // the configured temporary folder
  std::u16string_view systemTemporary;
  std::optional<char16_t> openedDrive;  // of the source explored last, if any
};

// Runs the dialog over the owner. Always 0.
INT_PTR showConfigFoldersDialog(HWND owner, ConfigFolders& folders);

// The dialog's procedure; its creation parameter is the ConfigFolders.
INT_PTR CALLBACK configFoldersDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
