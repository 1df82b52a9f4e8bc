// FILESIZE: the size a recovery gives one listed file, set in the list
// only (the disk is never written; a refresh of the list brings back the
// size its file system keeps).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel::win32 {

struct FileSizeSubject {
  ScanEntry record{};
  std::u16string name{};
  const FileSystem* fileSystem = nullptr;
  // The explored volume's size: what a carved file's size is bounded by.
  std::uint64_t volumeBytes = 0;
};

inline constexpr const wchar_t* fileSizeDialogName = L"FILESIZE";

// The record with the size the user set; none on Cancel.
std::optional<ScanEntry> askFileSize(HWND owner, const FileSizeSubject& subject);

INT_PTR CALLBACK fileSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
