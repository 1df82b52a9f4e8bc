/*
 * Tests localizeWindow, which sets a window's title, its child controls' texts, its list-view
 * column titles, its menu texts and its tooltips from one section of a language document. It also
 * tests localizeMenu. The fixture loads Localize.lng from the source tree and builds the host
 * window. The host holds controls with ids 21, 11, 22, -1, 12 and 30, a three-column list view,
 * and a menu bar with File and Help popups. A tooltip window is owned by the host.
 */
#include "app/language/win32/localize_window.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "app/config/ini_file.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using test::gui::createChildControl;
using test::gui::createHostWindow;
using test::gui::listViewColumnTitles;
using test::gui::UniqueWindow;
using test::gui::windowText;

std::wstring menuText(HMENU menu, int position) {
  wchar_t text[64]{};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
  return text;
}

class LocalizeWindow : public ::testing::Test {
 protected:
  LocalizeWindow() {
    // If the file is missing, an empty document is used, so the tests fail on their comparisons
    // instead of crashing.
    const auto fixture = loadIniFile(test::toUtf16(test::sourcePath("tests/app/language/win32/fixtures/Localize.lng")));
    EXPECT_TRUE(fixture.has_value());
    language_ = fixture.value_or(IniDocument{});
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host_.get(),
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    label_ = createChildControl(host_.get(), L"STATIC", SS_LEFT, 21, {10, 10, 200, 30}, L"Settings:");
    browse_ = createChildControl(host_.get(), L"BUTTON", BS_PUSHBUTTON, 11, {210, 10, 290, 34}, L"Browse");
    edit_ = createChildControl(host_.get(), L"EDIT", WS_BORDER, 22, {10, 40, 200, 60}, L"unchanged");
    // A control with id -1 keeps its text.
    noId_ = createChildControl(host_.get(), L"STATIC", SS_LEFT, -1, {10, 70, 200, 90}, L"static");
    // The tests expect this control to keep its text and get no tooltip.
    tipOnly_ = createChildControl(host_.get(), L"BUTTON", BS_PUSHBUTTON, 12, {210, 40, 290, 64}, L"Twelve");
    list_ = createChildControl(host_.get(), WC_LISTVIEWW, LVS_REPORT, 30, {10, 100, 290, 190});
    // Three columns a, b and c. Only the first two titles get a translation in the test below, and
    // c keeps its title.
    int index = 0;
    for (const wchar_t* title : {L"a", L"b", L"c"}) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 80;
      column.pszText = const_cast<wchar_t*>(title);
      ListView_InsertColumn(list_, index++, &column);
    }
    const HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 101, L"Open");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, 102, L"Exit");
    const HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 103, L"About");
    const HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Help");
    SetMenu(host_.get(), bar);
  }
  ~LocalizeWindow() override { DestroyWindow(tooltip_); }

  int toolCount() const { return static_cast<int>(SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0)); }

  UniqueWindow host_ = createHostWindow(L"Window", {300, 200});
  IniDocument language_;
  HWND tooltip_ = nullptr;
  HWND label_ = nullptr;
  HWND browse_ = nullptr;
  HWND edit_ = nullptr;
  HWND noId_ = nullptr;
  HWND tipOnly_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(LocalizeWindow, EveryTextComesFromTheWindowsSection) {
  localizeWindow(host_.get(), tooltip_, language_, u"WINDOW_TEST");
  EXPECT_EQ(windowText(host_.get()), L"Fenster \"Test\"");
  EXPECT_EQ(windowText(label_), L"Einstellungen:\tOrdner");
  EXPECT_EQ(windowText(browse_), L"Durchsuchen") << "#V wins over #";
  EXPECT_EQ(windowText(edit_), L"unchanged");
  EXPECT_EQ(windowText(noId_), L"static");
  EXPECT_EQ(windowText(tipOnly_), L"Twelve");
  EXPECT_EQ(listViewColumnTitles(list_), (std::vector<std::wstring>{L"Name", L"Gr\u00f6\u00dfe", L"c"}));

  const HMENU bar = GetMenu(host_.get());
  EXPECT_EQ(menuText(bar, 0), L"&Datei");
  // The Help item keeps its English text, while its About item is still translated below.
  EXPECT_EQ(menuText(bar, 1), L"Help");
  const HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr) << "a top-level item keeps its submenu";
  EXPECT_EQ(menuText(file, 0), L"\u00d6&ffnen");
  EXPECT_EQ(menuText(file, 2), L"&Beenden") << "separators are not counted";
  // The Exit item keeps its command id, 102.
  EXPECT_EQ(GetMenuItemID(file, 2), 102u) << "an item keeps its command";
  EXPECT_EQ(menuText(GetSubMenu(bar, 1), 0), L"\u00dc&ber");
}

TEST_F(LocalizeWindow, TooltipsGoOnlyToControlsThatGotATextAndAreNeverAddedTwice) {
  localizeWindow(host_.get(), tooltip_, language_, u"WINDOW_TEST");
  localizeWindow(host_.get(), tooltip_, language_, u"WINDOW_TEST");
  // Localizing twice adds a tooltip once, and no other control gets one.
  EXPECT_EQ(toolCount(), 1);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = host_.get();
  tool.uId = reinterpret_cast<UINT_PTR>(tipOnly_);
  // FALSE means the tooltip holds no tool for the control with id 12.
  EXPECT_EQ(SendMessageW(tooltip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)), FALSE);
}

TEST_F(LocalizeWindow, AnotherSectionOrNoneChangesNothing) {
  localizeWindow(host_.get(), tooltip_, language_, u"WINDOW_OTHER");
  // A null tooltip window together with an empty document is accepted and changes nothing.
  localizeWindow(host_.get(), nullptr, IniDocument{}, u"WINDOW_TEST");
  EXPECT_EQ(windowText(host_.get()), L"Window");
  EXPECT_EQ(windowText(browse_), L"Browse");
  EXPECT_EQ(menuText(GetMenu(host_.get()), 0), L"File");
  EXPECT_EQ(toolCount(), 0);
}

TEST(LocalizeMenu, ASeparatorBeforeTheFirstItemIsNotCounted) {
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 7, L"first");
  AppendMenuW(menu, MF_STRING, 8, L"second");
  // The menu prefix "P" with "#1" names the first string item, which sits at position 1 behind the
  // separator.
  localizeMenu(menu, u"P", IniDocument(u"[S]\r\nP#1=erste\r\nP#2=zweite\r\n"), u"S");
  EXPECT_EQ(menuText(menu, 1), L"erste");
  EXPECT_EQ(menuText(menu, 2), L"zweite");
  DestroyMenu(menu);
}

}  // namespace
}  // namespace orvicel::win32
