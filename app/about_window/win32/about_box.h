// The About box (ABOUT): the program's picture, its version and a link to
// the product's web page. Opened from the start window's About icon and the
// explorer's Help menu; it holds no state between openings.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace orvicel::win32 {

inline constexpr wchar_t aboutDialogName[] = L"ABOUT";

struct AboutFacts {
  std::u16string version;      // as the build stamps it into the version resource
  std::u16string productPage;  // shown as the link's text and opened by it
  // Opens the page in the user's browser; none leaves the link inert.
  std::function<void(HWND owner, std::u16string_view page)> openPage;
};

void showAboutBox(HWND owner, const AboutFacts& facts);

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
