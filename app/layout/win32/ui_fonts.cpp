/*
 * Holds the three shared UI fonts and a cache of Segoe UI fonts by size in file-local state.
 * createUiFonts fills the three once, and applyUiFontToChildren hands the normal one to child
 * windows. setSegoeUiFont adds to the cache, and deleteUiFonts releases both.
 */
#include "app/layout/win32/ui_fonts.h"

#include <map>

namespace orvicel::win32 {
namespace {

// The theme's message-box font (TMT_MSGBOXFONT).
constexpr int messageBoxFontId = 805;

UiFonts fonts;
std::map<int, HFONT> segoeFonts;

// The record is changed step by step, so the third font keeps the bold weight and adds the
// underline.
UiFonts fontsFrom(LOGFONTW font) {
  UiFonts made;
  font.lfWeight = FW_NORMAL;
  made.normal = CreateFontIndirectW(&font);
  font.lfWeight = FW_BOLD;
  made.bold = CreateFontIndirectW(&font);
  font.lfUnderline = TRUE;
  made.boldUnderlined = CreateFontIndirectW(&font);
  return made;
}

BOOL CALLBACK giveNormalFont(HWND child, LPARAM) {
  const auto current = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
  // Children already holding the normal or bold font are left alone, so bold labels stay bold;
  // returning TRUE keeps the enumeration going.
  if (current != fonts.normal && current != fonts.bold) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.normal), TRUE);
  }
  return TRUE;
}

}  // namespace

const UiFonts& createUiFonts(HWND window, GetThemeSysFontRoutine getThemeSysFont) {
  if (fonts.normal != nullptr) return fonts;
  LOGFONTW font{};
  const bool themed = getThemeSysFont != nullptr && SUCCEEDED(getThemeSysFont(nullptr, messageBoxFontId, &font));
  if (!themed) {
    const auto windowFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    // On this failure the fonts stay null, so a later call tries again.
    if (windowFont == nullptr || GetObjectW(windowFont, sizeof(font), &font) != sizeof(font)) return fonts;
  }
  fonts = fontsFrom(font);
  return fonts;
}

const UiFonts& uiFonts() { return fonts; }

void deleteUiFonts() {
  for (const HFONT font : {fonts.normal, fonts.bold, fonts.boldUnderlined}) {
    if (font != nullptr) DeleteObject(font);
  }
  fonts = {};
  for (const auto& [size, font] : segoeFonts) DeleteObject(font);
  segoeFonts.clear();
}

void applyUiFontToChildren(HWND window) {
  if (fonts.normal == nullptr) return;
  EnumChildWindows(window, giveNormalFont, 0);
}

HFONT setSegoeUiFont(HWND window, int size) {
  // operator[] inserts a null entry for a new size, which the branch below fills; a failed
  // creation stays null and is tried again on the next call.
  HFONT& font = segoeFonts[size];
  if (font == nullptr) {
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Example: size 32 gives 10 points, and at 96 pixels per inch MulDiv(10, 96, 72) rounds to 13.
    // The height is therefore -13, which asks for a character height rather than a cell height.
    font = CreateFontW(-MulDiv(size / 3, pixelsPerInch, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  }
  if (font != nullptr) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return font;
}

}  // namespace orvicel::win32
