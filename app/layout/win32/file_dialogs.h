// The common open and save dialogs.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <span>
#include <string_view>

namespace orvicel::win32 {

struct FileDialogRequest {
  HWND owner = nullptr;
  std::span<char16_t> file;  // the proposed name in, the chosen path out
  std::u16string_view title;
  std::span<const char16_t> filter;  // file_dialog_filter.h
  std::u16string_view initialFolder;
  DWORD filterIndex = 1;
  std::u16string_view defaultExtension;
};

// GetOpenFileNameW or GetSaveFileNameW.
using FileDialogRoutine = BOOL(WINAPI*)(OPENFILENAMEW* record);

// Fills the record and runs the routine; true when the user chose a file.
// The record keeps what the dialog reported (the filter chosen, the offset
// of the name) until the call returns, and its text pointers are not valid
// after it.
bool showFileDialog(const FileDialogRequest& request, OPENFILENAMEW& record, FileDialogRoutine routine);
// The same, asking before an existing file is replaced.
bool showFileDialogWithOverwritePrompt(const FileDialogRequest& request, OPENFILENAMEW& record,
                                       FileDialogRoutine routine);

}  // namespace orvicel::win32
