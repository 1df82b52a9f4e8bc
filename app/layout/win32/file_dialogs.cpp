/*
 * Builds an OPENFILENAMEW from a request and runs the given open or save routine on it; both
 * public calls share one builder and differ only in the flags they pass.
 */
#include "app/layout/win32/file_dialogs.h"

#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/layout/file_dialog_filter.h"

namespace orvicel::win32 {
namespace {

bool show(const FileDialogRequest& request, OPENFILENAMEW& record, FileDialogRoutine routine, DWORD flags) {
  // An empty buffer has no room even for the terminator, so the dialog is not shown.
  if (request.file.empty()) return false;
  // Forcing the last slot to zero keeps the proposed name terminated within nMaxFile.
  request.file.back() = u'\0';
  // The filter, title, folder and extension are copied into terminated strings that live until the
  // routine returns, and the record points into them.
  const std::u16string filter = fileDialogFilter(request.filter);
  const std::u16string title(request.title);
  const std::u16string folder(request.initialFolder);
  const std::u16string extension(request.defaultExtension);
  // Resetting the record clears whatever an earlier call left in it.
  record = OPENFILENAMEW{};
  record.lStructSize = sizeof(record);
  record.hwndOwner = request.owner;
  record.hInstance = GetModuleHandleW(nullptr);
  record.lpstrFilter = asWide(filter.c_str());
  record.nFilterIndex = request.filterIndex;
  record.lpstrFile = asWide(request.file.data());
  record.nMaxFile = static_cast<DWORD>(request.file.size());
  record.lpstrInitialDir = folder.empty() ? nullptr : asWide(folder.c_str());
  record.lpstrTitle = title.empty() ? nullptr : asWide(title.c_str());
  record.lpstrDefExt = extension.empty() ? nullptr : asWide(extension.c_str());
  record.Flags = flags;
  return routine(&record) == TRUE;
}

}  // namespace

bool showFileDialog(const FileDialogRequest& request, OPENFILENAMEW& record, FileDialogRoutine routine) {
  return show(request, record, routine, OFN_HIDEREADONLY);
}

bool showFileDialogWithOverwritePrompt(const FileDialogRequest& request, OPENFILENAMEW& record,
                                       FileDialogRoutine routine) {
  return show(request, record, routine, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}

}  // namespace orvicel::win32
