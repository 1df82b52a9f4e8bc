/*
 * Carries out the start window's row commands. Each one first returns quietly when its optional
 * callback in context.tools is empty, then checks the selected row against the refusal rules in
 * row_commands, and shows a message box saying why a row cannot be used. When a file is needed, it
 * asks for one with the common open or save dialog. Commands that end with a source picked pass it
 * through chooseSource, which writes the shared OuterLoopState.
 */
#include "app/start_window/win32/start_window_commands.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/layout/file_dialog_filter.h"
#include "app/layout/win32/file_dialogs.h"
#include "app/start_window/row_commands.h"

namespace orvicel::win32 {

namespace {

// 512 UTF-16 units; the path buffer is zero-filled, so a name copied in keeps its terminator.
constexpr std::size_t chosenPathCapacity = 512;
using PathBuffer = std::array<char16_t, chosenPathCapacity>;

void showCommandMessage(HWND window, const char16_t* text, UINT icon = MB_ICONINFORMATION, const char16_t* caption = u"Orvicel") {
  MessageBoxW(window, asWide(text), asWide(caption), MB_OK | icon);
}

// True (after saying why) when the row cannot take the command.
bool refused(HWND window, RowRefusal refusal, const VolumeRecord* row) {
  switch (refusal) {
    case RowRefusal::none:
      return false;
    case RowRefusal::noSelection:
      showCommandMessage(window, uiStrings.szSelectDriveFromList.data());
      break;
    case RowRefusal::wholeDisk: {
      const std::u16string caption = u"Orvicel - " + row->displayLabel.get();
      showCommandMessage(window, uiStrings.szSelectNotPhysicalDrive.data(), MB_ICONINFORMATION, caption.c_str());
      break;
    }
    case RowRefusal::emptyDrive:
      showCommandMessage(window, uiStrings.szDriveIsEmpty.data());
      break;
  }
  return true;
}

// Keeps the system's "no disk in drive" boxes away while the user browses
// the drives in a file dialog, and gives the thread's mode back after.
class CriticalErrorBoxesOff {
 public:
  // modeSet_ records whether the call succeeded, so the destructor restores the saved mode only
  // when one was really replaced.
  CriticalErrorBoxesOff() { modeSet_ = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_) != 0; }
  ~CriticalErrorBoxesOff() {
    if (modeSet_) SetThreadErrorMode(previous_, nullptr);
  }
  CriticalErrorBoxesOff(const CriticalErrorBoxesOff&) = delete;
  CriticalErrorBoxesOff& operator=(const CriticalErrorBoxesOff&) = delete;

 private:
  DWORD previous_ = 0;
  bool modeSet_ = false;
};

}  // namespace

// The path span is both the starting name and the result, and the function returns false when
// there is no file to use.
bool chooseFileToOpen(HWND window, std::u16string_view title, std::span<const char16_t> filterText,
                      std::span<char16_t> path) {
  const std::u16string filter = fileDialogFilter(filterText);
  FileDialogRequest request;
  request.owner = window;
  request.file = path;
  request.title = title;
  request.filter = filter;
  OPENFILENAMEW record{};
  return showFileDialog(request, record, GetOpenFileNameW);
}

void chooseSource(OuterLoopState& loop, const VolumeRecord& source) {
  // Only the address is kept; the row lives in DriveTables, which outlive the window.
  loop.selected = &source;
  loop.searchMode = PartitionSearchMode::none;
  loop.sessionLoadPending = false;
}

bool runDriveSettings(HWND window, StartWindowContext& context, const VolumeRecord* selected) {
  // No refusal box appears when the tool is missing, and a refused or cancelled settings run
  // leaves the loop state untouched.
  if (!context.tools.driveSettings || refused(window, driveSettingsRefusal(selected), selected)) return false;
  if (!context.tools.driveSettings(window, *selected)) return false;
  chooseSource(context.loop, *selected);
  return true;
}

bool runMountNtfsFromSector(HWND window, StartWindowContext& context, const VolumeRecord* selected) {
  if (!context.tools.mountNtfsFromSector) return false;
  // The tool gets the whole tables and may return a row other than the selected one; null means
  // nothing was chosen.
  const VolumeRecord* chosen = context.tools.mountNtfsFromSector(window, context.tables, selected);
  if (chosen == nullptr) return false;
  chooseSource(context.loop, *chosen);
  return true;
}

bool runLoadSession(HWND window, StartWindowContext& context) {
  PathBuffer path{};
  if (!context.tools.loadSession ||
      !chooseFileToOpen(window, uiStrings.szLoadSessionFile.data(), uiStrings.szOVS, path)) {
    return false;
  }
  if (context.tools.loadSession(window, path.data(), context.loop)) return true;
  // A session that did not load must not leave the next source it opens
  // waiting for one.
  context.loop.sessionLoadPending = false;
  return false;
}

void runCreateImage(HWND window, StartWindowContext& context, const VolumeRecord* selected) {
  if (!context.tools.createImage || refused(window, imagingRefusal(selected), selected)) return;
  PathBuffer path{};
  const std::u16string proposed = proposedImageName(*selected);
  // Copies at most 511 units, so a long proposed name is cut but stays terminated.
  std::copy_n(proposed.begin(), std::min(proposed.size(), path.size() - 1), path.begin());
  const std::u16string filter = fileDialogFilter(uiStrings.szIMG2);
  FileDialogRequest request;
  request.owner = window;
  request.file = path;
  request.title = uiStrings.szSaveImageFile.data();
  request.filter = filter;
  // Lives until the function ends, so both the dialogs and createImage itself run with the boxes
  // off.
  const CriticalErrorBoxesOff quiet;
  // Reopens the save dialog on the last typed path until the output is allowed, or returns when
  // the user cancels.
  while (true) {
    OPENFILENAMEW record{};
    if (!showFileDialog(request, record, GetSaveFileNameW)) return;
    if (imageOutputAllowed(*selected, context.tables, path.data())) break;
    showCommandMessage(window, uiStrings.szPleaseSelectAnotherDrive.data(), MB_ICONWARNING);
  }
  context.tools.createImage(window, *selected, path.data());
}

void runLoadBackup(HWND window, StartWindowContext& context) {
  PathBuffer path{};
  if (!context.tools.restoreBackup ||
      !chooseFileToOpen(window, uiStrings.szLoadBackupFile.data(), uiStrings.szOVB, path)) {
    return;
  }
  // The restore result is not used; the window stays open either way.
  context.tools.restoreBackup(window, path.data());
}

}  // namespace orvicel::win32
