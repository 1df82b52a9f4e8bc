/*
 * Asks for the size one listed file should have and returns its record with that size, leaving the
 * disk untouched. askFileSize lends a stack FileSizeWindow to the modal dialog. initializeFileSize
 * fills in the current size and the unit list. accept parses the entry, checks it against the
 * largest allowed size, stores the edited record and ends with IDOK. destroyIcon frees the small
 * icon when the window goes, and only an IDOK end hands the stored record back.
 */
#include "app/properties_windows/win32/file_size_dialog.h"

#include <shellapi.h>

#include <array>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/properties_windows/file_size_edit.h"
#include "core/number_text.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// Lives on askFileSize's stack for the whole modal run, and the dialog only borrows it; result
// stays empty until accept succeeds.
struct FileSizeWindow {
  const FileSizeSubject* subject = nullptr;
  std::optional<ScanEntry> result{};
  HICON icon = nullptr;
};

using FileSizeSlot = BorrowedDialogState<FileSizeWindow>;

void initializeFileSize(HWND dialog, FileSizeWindow& window) {
  FileSizeSlot::keep(dialog, window);
  const FileSizeSubject& subject = *window.subject;
  applyUiFontToChildren(dialog);
  localizeWindow(dialog, u"WINDOW_FILE_SIZE");
  SetWindowTextW(dialog, asWide(subject.name.c_str()));
  centerWindow(dialog);
  SHFILEINFOW info{};
  // With SHGFI_USEFILEATTRIBUTES the icon is looked up from the name's extension alone, so no file
  // on disk is opened; the dialog keeps the returned icon until destroyIcon frees it.
  SHGetFileInfoW(asWide(subject.name.c_str()), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                 SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
  window.icon = info.hIcon;
  if (window.icon != nullptr) SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window.icon));
  SetDlgItemTextW(dialog, IDC_FILE_SIZE_VALUE, asWide(editedSizeText(*subject.fileSystem, subject.record).c_str()));
  const HWND units = GetDlgItem(dialog, IDC_FILE_SIZE_UNIT);
  // This order fills combo indices 0 to 3, which accept casts straight to SizeUnit, so the list
  // and the enum must stay in step.
  for (const wchar_t* unit : {L"B", L"kB", L"MB", L"GB"}) {
    SendMessageW(units, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
  }
  SendMessageW(units, CB_SETCURSEL, 0, 0);
}

// The size the user gave, or a message why it cannot be taken (the dialog
// stays open, the edit in focus).
void accept(HWND dialog, FileSizeWindow& window) {
  const FileSizeSubject& subject = *window.subject;
  const HWND edit = GetDlgItem(dialog, IDC_FILE_SIZE_VALUE);
  // The length plus one leaves room for the terminator that GetWindowTextW writes.
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  const LRESULT unit = SendDlgItemMessageW(dialog, IDC_FILE_SIZE_UNIT, CB_GETCURSEL, 0, 0);
  const std::uint64_t largest = largestEditableSize(*subject.fileSystem, subject.record, subject.volumeBytes);
  // An index outside 0..3, such as CB_ERR (-1) when nothing is selected, falls back to unit 0,
  // bytes.
  const SizeEdit edited =
      parseEditedSize(asUtf16(text.data()), static_cast<SizeUnit>(unit < 0 || unit > 3 ? 0 : unit), largest);
  if (edited.fault == SizeEditFault::none) {
    window.result = withEditedSize(subject.record, edited.size);
    EndDialog(dialog, IDOK);
    return;
  }
  std::u16string message = edited.fault == SizeEditFault::notANumber ? uiStrings.szFileSizeNotANumber.data()
                                                                     : uiStrings.szFileSizeTooLarge.data();
  // Only the too-large message carries the limit, written by appendGroupedDecimal after a space;
  // 32 chars hold the 20 digits of any 64-bit value plus separators.
  if (edited.fault == SizeEditFault::tooLarge) {
    std::array<char16_t, 32> number{};
    TextWriter out(number);
    appendGroupedDecimal(out, largest);
    message += u' ';
    message += number.data();
  }
  MessageBoxW(dialog, asWide(message.c_str()), asWide(subject.name.c_str()), MB_OK | MB_ICONWARNING);
  // Focus goes back to the edit with all its text selected so the user can type over it, while the
  // dialog stays open.
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

void destroyIcon(HWND dialog) {
  FileSizeWindow* window = FileSizeSlot::of(dialog);
  // Guards against both a missing state and an icon SHGetFileInfoW did not return, and clears the
  // field so a second call frees nothing.
  if (window == nullptr || window->icon == nullptr) return;
  DestroyIcon(window->icon);
  window->icon = nullptr;
}

struct FileSizeDialog {
  using Slot = FileSizeSlot;
  static constexpr auto init = initializeFileSize;

  static std::optional<INT_PTR> handle(HWND dialog, FileSizeWindow& window, UINT message, WPARAM wParam, LPARAM) {
    // Every WM_COMMAND is reported handled whatever its id; other messages go on to the shared
    // procedure.
    if (message != WM_COMMAND) return std::nullopt;
    if (LOWORD(wParam) == IDOK) accept(dialog, window);
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
    return TRUE;
  }

  static constexpr auto destroy = destroyIcon;
};

}  // namespace

std::optional<ScanEntry> askFileSize(HWND owner, const FileSizeSubject& subject) {
  FileSizeWindow window{.subject = &subject};
  // Cancel ends with 0, and a dialog that could not be created returns something other than IDOK
  // too, so neither gives a record.
  if (DialogBoxParamW(GetModuleHandleW(nullptr), fileSizeDialogName, owner, fileSizeDialogProc,
                      reinterpret_cast<LPARAM>(&window)) != IDOK) {
    return std::nullopt;
  }
  return window.result;
}

INT_PTR CALLBACK fileSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<FileSizeDialog, plainDialogTail>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
