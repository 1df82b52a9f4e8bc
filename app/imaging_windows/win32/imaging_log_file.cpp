/*
 * Lets the user save the imaging log as a text file and then opens that file with the shell.
 * saveImagingLog proposes a name built from the local time and the volume name in a MAX_PATH
 * buffer. The save dialog reads that buffer as its proposal and writes the chosen path back into
 * it. writeLog then asks the log for its entries page by page and writes each page as text,
 * numbering rows across pages.
 */
#include "app/imaging_windows/win32/imaging_log_file.h"

#include <commdlg.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/common/win32/shell.h"
#include "app/common/win32/wide_chars.h"
#include "app/imaging_windows/imaging_window_rules.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/file_dialogs.h"
#include "platform/file.h"
#include "platform/folders.h"

namespace orvicel::win32 {

namespace {

// One description and pattern pair; the literal's own terminator supplies the second NUL that ends
// the filter list.
constexpr char16_t textFilter[] = u"Text file (*.txt)\0*.txt\0";

// Rows turned into text and written at once.
constexpr std::size_t rowsPerPage = 4096;

bool writeLog(std::u16string_view path, const ImagingLog& log) {
  auto file = platform::File::open(path, platform::FileOpenMode::createOrTruncate);
  if (!file.ok()) return false;
  for (std::size_t first = 0;; first += rowsPerPage) {
    const std::vector<ImagingLogEntry> page = log.entriesFrom(first, rowsPerPage);
    if (page.empty()) break;
    // Row numbers count from 1 across pages, so the second page starts at row 4097.
    if (!file.value().write(savedLogText(page, first + 1)).ok()) return false;
  }
  return file.value().close().ok();
}

}  // namespace

bool saveImagingLog(HWND owner, const ImagingLog& log, std::u16string_view volumeName) {
  std::array<char16_t, MAX_PATH> path{};
  const std::u16string proposed = proposedImagingLogName(platform::localNow(), volumeName);
  // At most size - 1 characters are copied, so the zeroed buffer keeps a terminator even for a
  // long proposal.
  std::copy_n(proposed.begin(), std::min(proposed.size(), path.size() - 1), path.begin());
  FileDialogRequest request;
  request.owner = owner;
  request.file = path;
  request.title = uiStrings.szSaveLOGDiskImage2.data();
  request.filter = textFilter;
  OPENFILENAMEW record{};
  if (!showFileDialogWithOverwritePrompt(request, record, GetSaveFileNameW)) return false;
  std::u16string chosen(path.data());
  // When there is no separator, npos + 1 wraps to 0, so the whole path counts as the name.
  const std::size_t nameStart = chosen.find_last_of(u"\\/:") + 1;  // 0 when none
  const bool hasExtension = chosen.find(u'.', nameStart) != std::u16string::npos;
  // ".txt" is added only under the text filter, when the name has no dot and the path does not
  // already exist. For example, "scan" becomes "scan.txt".
  if (record.nFilterIndex == 1 && !hasExtension && !platform::pathExists(chosen)) chosen += u".txt";
  if (!writeLog(chosen, log)) {
    MessageBoxW(owner, asWide(uiStrings.szImageCannotOpen.data()), nullptr, MB_OK | MB_ICONERROR);
    return false;
  }
  openWithShell(owner, chosen);
  return true;
}

}  // namespace orvicel::win32
