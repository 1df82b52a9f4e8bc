// The Windows shell: display names, shortcuts, the folder browser and
// opening a page or a folder as the user would. COM
// must be initialised on the calling thread (start-up does so for the main
// thread, apartment-threaded).
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace orvicel::win32 {

// The name the shell shows for a file or folder ("Local Disk (C:)" for
// "C:\"); empty when the shell does not know the path.
std::u16string shellDisplayName(std::u16string_view path);

// The target of a shortcut (.lnk) in its 8.3 form, after the shell has
// looked for it if it moved (owner is the window of any question the shell
// asks meanwhile). out is written
// only when every step succeeds and is empty otherwise; the result is the
// first failing step's HRESULT, or E_NOT_SUFFICIENT_BUFFER when the target
// does not fit.
HRESULT resolveShortcut(HWND owner, std::u16string_view shortcut, std::span<char16_t> out);

// The shell's folder picker, opened at startFolder when one is given. Returns
// the chosen folder's length (its text in out), 0 when the user cancels or
// picks something that is not a file-system folder, or when out is too
// small.
std::size_t browseForFolder(HWND owner, std::u16string_view title, std::span<char16_t> out,
                            std::u16string_view startFolder);

// Opens a web address in the user's browser, or a shell folder such as
// "shell:RecycleBinFolder" in Explorer (the "open" verb, shown normally);
// false when the shell could not.
bool openWithShell(HWND owner, std::u16string_view target);

}  // namespace orvicel::win32
