// Switching the program's language: the texts, the language's flag icons,
// and the windows that are open.
#pragma once

#include <windows.h>

#include <span>

namespace orvicel::win32 {

// Loads the named language from the program's language folder into the
// UiStringTable and makes it the current language (falling back to English,
// written back into name, when its file is missing), loads its flag icons,
// then tells every listener, with the window to relocalise (null at
// start-up).
void loadLanguage(std::span<char16_t> name, HWND window);

// The windows that show language texts outside their own opening (the
// start window, the explorer, the popup menus) register here once.
using LanguageListener = void (*)(HWND window);
void addLanguageListener(LanguageListener listener);

// The current language's 16 x 16 flag icons ("<name>.ico" and
// "<name>-H.ico"); null when the file is missing.
HICON languageFlagIcon(bool highlighted);

// Destroys the flag icons (shutdown).
void destroyLanguageFlagIcons();

}  // namespace orvicel::win32
