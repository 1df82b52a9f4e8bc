// FILEPROPERTIES and FILEPROPERTIES_FOLDER: the properties of one listed
// entry, shown modally over the explorer. What needs the disk or the
// explorer (where the row lies, a program's description read from its own
// bytes, the fragments) is worked out by the caller; the dialog adds what
// the running system says of the type.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel::win32 {

struct PropertiesSubject {
  ScanEntry record{};
  // The name the list shows (a carved file's generated one).
  std::u16string name{};
  const FileSystem* fileSystem = nullptr;
  std::u16string location{};
  // The stand-in row of a virtual folder (its type and icon).
  bool virtualFolderRow = false;
  // A program's description from its own version resource, when the
  // entry is one and holds it.
  std::optional<std::u16string> ownDescription{};
  std::u16string fragments{};
  COLORREF nameColor = 0;
};

inline constexpr const wchar_t* filePropertiesDialogName = L"FILEPROPERTIES";
inline constexpr const wchar_t* folderPropertiesDialogName = L"FILEPROPERTIES_FOLDER";

// Shows the dialog of a file or a folder (by the record's attributes);
// returns when the user closed it.
void showFileProperties(HWND owner, const PropertiesSubject& subject);

INT_PTR CALLBACK filePropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
