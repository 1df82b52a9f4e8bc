/*
 * Checks the shared UI fonts. primeUiFonts and createUiFonts build a normal, a bold and a bold
 * underlined font from a theme-font function, and fall back to the priming dialog's font when that
 * function fails. uiFonts returns them until deleteUiFonts releases them. The tests pass either
 * testThemeFont, which answers only font id 805 with a fixed face and height, or failingThemeFont,
 * which always fails.
 */
#include "app/layout/win32/ui_fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "app/layout/win32/font_priming_dialog.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using test::gui::createChildControl;
using test::gui::createHostWindow;

LOGFONTW logFontOf(HFONT font) {
  LOGFONTW info{};
  GetObjectW(font, sizeof(info), &info);
  return info;
}

HRESULT WINAPI testThemeFont(HANDLE, int fontId, LOGFONTW* font) {
  if (fontId != 805) return E_INVALIDARG;  // only the message-box font
  *font = LOGFONTW{};
  font->lfHeight = -13;
  lstrcpyW(font->lfFaceName, L"Orvicel Test Face");
  return S_OK;
}

HRESULT WINAPI failingThemeFont(HANDLE, int, LOGFONTW*) { return E_FAIL; }

// The fonts outlive a single test, so the fixture deletes them after each one and the next test
// starts with none.
class UiFontsTest : public ::testing::Test {
 protected:
  ~UiFontsTest() override { deleteUiFonts(); }
};

TEST_F(UiFontsTest, WithoutVisualStylesNoFontsAreMade) {
  // With visual styles off, no fonts are made, even though the theme font would work.
  primeUiFonts(GetModuleHandleW(nullptr), false, testThemeFont);
  EXPECT_EQ(uiFonts().normal, nullptr);
}

TEST_F(UiFontsTest, TheThemesMessageBoxFontGivesThreeWeights) {
  primeUiFonts(GetModuleHandleW(nullptr), true, testThemeFont);
  const UiFonts fonts = uiFonts();
  ASSERT_NE(fonts.normal, nullptr);
  for (const auto& [font, weight, underlined] :
       {std::tuple{fonts.normal, FW_NORMAL, false}, std::tuple{fonts.bold, FW_BOLD, false},
        std::tuple{fonts.boldUnderlined, FW_BOLD, true}}) {
    const LOGFONTW info = logFontOf(font);
    EXPECT_EQ(std::wstring(info.lfFaceName), L"Orvicel Test Face");
    EXPECT_EQ(info.lfHeight, -13);
    EXPECT_EQ(info.lfWeight, weight);
    EXPECT_EQ(info.lfUnderline != 0, underlined);
  }
}

TEST_F(UiFontsTest, WithoutTheThemesFontThePrimingDialogsFontIsUsed) {
  // The theme font fails, so the face comes from the priming dialog's font instead.
  primeUiFonts(GetModuleHandleW(nullptr), true, failingThemeFont);
  ASSERT_NE(uiFonts().normal, nullptr);
  EXPECT_EQ(std::wstring(logFontOf(uiFonts().normal).lfFaceName), L"MS Shell Dlg");
  EXPECT_EQ(logFontOf(uiFonts().bold).lfWeight, FW_BOLD);
}

TEST_F(UiFontsTest, AreMadeOnceAndDeletedAtTheEnd) {
  const test::gui::UniqueWindow host = createHostWindow(L"fonts", {100, 100});
  const UiFonts first = createUiFonts(host.get(), testThemeFont);
  // The second call returns the fonts of the first, though its own function would fail.
  const UiFonts again = createUiFonts(host.get(), failingThemeFont);
  EXPECT_EQ(again.normal, first.normal);
  EXPECT_EQ(again.bold, first.bold);
  primeUiFonts(GetModuleHandleW(nullptr), true, failingThemeFont);
  EXPECT_EQ(uiFonts().normal, first.normal) << "priming again must not replace the fonts";
  // setSegoeUiFont keeps one font per size, so asking twice for 32 gives the same handle.
  const HFONT segoe = setSegoeUiFont(host.get(), 32);
  EXPECT_EQ(setSegoeUiFont(host.get(), 32), segoe) << "one font per size";
  deleteUiFonts();
  EXPECT_EQ(uiFonts().normal, nullptr);
  // GetObjectType gives 0 for a handle that is no longer valid, so every font, including the Segoe
  // one, must be gone.
  for (const HFONT font : {first.normal, first.bold, first.boldUnderlined, segoe}) {
    EXPECT_EQ(GetObjectType(font), 0u) << "a font outlived the program's end";
  }
}

TEST_F(UiFontsTest, ChildrenGetTheNormalFontUnlessTheyAreBold) {
  const test::gui::UniqueWindow host = createHostWindow(L"children", {200, 100});
  const HWND panel = createChildControl(host.get(), L"STATIC", SS_LEFT, 10, {0, 0, 200, 100});
  const HWND label = createChildControl(host.get(), L"STATIC", SS_LEFT, 11, {0, 0, 50, 20}, L"label");
  const HWND nested = createChildControl(panel, L"BUTTON", BS_PUSHBUTTON, 12, {0, 30, 50, 20}, L"nested");
  const HWND heading = createChildControl(host.get(), L"STATIC", SS_LEFT, 13, {0, 60, 50, 20}, L"heading");
  applyUiFontToChildren(host.get());
  // Before any font exists, the children are left with none.
  EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), 0) << "nothing to give before the fonts exist";

  const UiFonts fonts = createUiFonts(host.get(), testThemeFont);
  // A child already set to the bold font keeps it, and the nested button shows that children of
  // children are reached as well.
  SendMessageW(heading, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.bold), FALSE);
  applyUiFontToChildren(host.get());
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), fonts.normal);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(nested, WM_GETFONT, 0, 0)), fonts.normal);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)), fonts.bold);
}

}  // namespace
}  // namespace orvicel::win32
