// A language picked while the explorer is open reaches every window that is
// open: the explorer's menus, popup menus, list columns and tree, and the
// dialogs beside it (the read-error and device-wait dialogs, the display
// filter, the please-wait window). The pseudo language marks each text it
// gives as "[!! text !!]": after the switch no unmarked text is left.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/explorer/win32/explorer.h"
#include "app/explorer/win32/explorer_window.h"
#include "disk/mount.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

bool marked(std::wstring_view text) { return text.find(L"[!!") != std::wstring_view::npos; }

std::wstring className(HWND window) {
  std::array<wchar_t, 64> name{};
  GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return name.data();
}

// The texts of the program's language that are not marked, each with where
// it was seen.
class UnmarkedTexts {
 public:
  void seen(std::wstring_view where, std::wstring_view text) {
    if (!text.empty() && !marked(text)) found_.push_back(std::wstring(where) + L": " + std::wstring(text));
  }

  // A dialog's caption (unless it is the program's name) and the texts of
  // its labels and buttons; controls that show data (`dataIds`) are left
  // out, as are the ones still empty.
  void dialog(HWND window, bool captionIsTheProgramsName, const std::set<int>& dataIds = {}) {
    const std::wstring caption = test::gui::windowText(window);
    if (!captionIsTheProgramsName) seen(L"caption", caption);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::wstring kind = className(child);
      if (dataIds.contains(GetDlgCtrlID(child))) continue;
      if (_wcsicmp(kind.c_str(), L"Static") == 0 || _wcsicmp(kind.c_str(), L"Button") == 0 ||
          _wcsicmp(kind.c_str(), L"ThemeBtn") == 0) {
        seen(caption + L" / " + std::to_wstring(GetDlgCtrlID(child)), test::gui::windowText(child));
      }
    }
  }

  void menu(std::wstring_view where, HMENU menu) {
    for (int position = 0; menu != nullptr && position < GetMenuItemCount(menu); ++position) {
      std::array<wchar_t, 256> text{};
      GetMenuStringW(menu, static_cast<UINT>(position), text.data(), static_cast<int>(text.size()), MF_BYPOSITION);
      const std::wstring item = std::wstring(where) + L" #" + std::to_wstring(position + 1);
      seen(item, text.data());
      this->menu(item, GetSubMenu(menu, position));
    }
  }

  void columns(HWND list) {
    for (int column = 0;; ++column) {
      std::array<wchar_t, 128> text{};
      LVCOLUMNW header{};
      header.mask = LVCF_TEXT;
      header.pszText = text.data();
      header.cchTextMax = static_cast<int>(text.size());
      if (!ListView_GetColumn(list, column, &header)) return;
      seen(L"column " + std::to_wstring(column), text.data());
    }
  }

  const std::vector<std::wstring>& found() const { return found_; }

  std::string report() const {
    std::string lines;
    for (const std::wstring& line : found_) {
      for (const wchar_t c : line) lines += c < 128 ? static_cast<char>(c) : '?';
      lines += '\n';
    }
    return lines;
  }

 private:
  std::vector<std::wstring> found_;
};

std::wstring treeItemText(HWND tree, HTREEITEM item) {
  std::array<wchar_t, 260> text{};
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text.data();
  query.cchTextMax = static_cast<int>(text.size());
  TreeView_GetItem(tree, &query);
  return text.data();
}

class ExplorerLanguageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override {
    languages.addEnglish();
    languages.addPseudoLanguage();
    test::useLanguage(u"English");
  }

  void TearDown() override {
    fixture.close();
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
    test::useLanguage(u"English");
  }

  // Everything the explorer and the windows beside it show now.
  UnmarkedTexts unmarkedTexts() const {
    UnmarkedTexts texts;
    texts.dialog(opened->window(), true);
    texts.dialog(opened->sideWindows().readErrorDialog(), false, {999, 21, 22, 23});
    texts.dialog(opened->sideWindows().deviceWaitDialog(), false);
    texts.dialog(opened->sideWindows().displayFilter(), false);
    texts.dialog(opened->sideWindows().pleaseWait(), false);
    texts.menu(L"menu", GetMenu(opened->window()));
    texts.menu(L"file popup", opened->menus().filePopup());
    texts.menu(L"folder popup", opened->menus().folderPopup());
    texts.menu(L"search popup", opened->menus().searchPopup());
    texts.columns(opened->list().handle());
    // The tree's virtual folders (the others are the volume's own names).
    HWND tree = opened->tree().handle();
    for (HTREEITEM item = TreeView_GetChild(tree, TreeView_GetRoot(tree)); item != nullptr;
         item = TreeView_GetNextSibling(tree, item)) {
      const std::wstring text = treeItemText(tree, item);
      for (const wchar_t* name : {L"Lost files", L"Rebuild", L"RAW files"}) {
        if (text.starts_with(name) || text.starts_with(std::wstring(L"[!! ") + name)) texts.seen(L"tree", text);
      }
    }
    return texts;
  }

  // The explorer over the FAT32 fixture.
  void openFat32Explorer() {
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(test::testDisk().volume,
                            {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat32"))}})
                    .mounted);
    opened = fixture.open();
    ASSERT_NE(opened, nullptr);
  }

  // Preferences > Language, the pseudo language picked in LANGDLG; the
  // dialog runs modally inside the command, a thread timer answers it.
  void pickPseudoLanguage() {
    picked_ = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, pickInLanguageDialog);
    SendMessageW(opened->window(), WM_COMMAND, CMD_LANGUAGE, 0);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(picked_) << "the language dialog listed the pseudo language";
  }

  test::TestLanguageFolder languages;
  test::FixtureExplorer fixture;
  Explorer* opened = nullptr;

 private:
  static void CALLBACK pickInLanguageDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = test::dialogOfThisThreadWith(IDC_LANGUAGE_LIST);
    if (dialog == nullptr || picked_) return;
    HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
    const int row = test::listRowOf(list, L"Pseudo");
    if (row < 0) return;
    picked_ = true;
    test::focusListRow(list, row);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }

  static inline bool picked_ = false;
};

TEST_F(ExplorerLanguageTest, APseudoLanguagePickedInTheExplorerLeavesNoEnglishInAnyOpenWindowOrMenu) {
  ASSERT_NO_FATAL_FAILURE(openFat32Explorer());
  ASSERT_TRUE(test::gui::pumpUntil(
      [&] { return !opened->listingRunning() && test::listRowOf(opened->list().handle(), L"README.TXT") >= 0; },
      60s));
  SendMessageW(opened->window(), WM_COMMAND, CMD_DISPLAY_FILTER, 0);
  ASSERT_NE(opened->sideWindows().readErrorDialog(), nullptr);
  ASSERT_NE(opened->sideWindows().deviceWaitDialog(), nullptr);
  EXPECT_GT(unmarkedTexts().found().size(), 20u) << "in English every window shows its texts";

  ASSERT_NO_FATAL_FAILURE(pickPseudoLanguage());
  HWND list = opened->list().handle();
  EXPECT_TRUE(test::gui::pumpUntil(
      [&] { return !opened->listingRunning() && test::listRowOf(list, L"[!! Lost files !!]") == 0; }, 60s))
      << "the root is listed again with the virtual folders' new names";
  const UnmarkedTexts left = unmarkedTexts();
  EXPECT_TRUE(left.found().empty()) << left.report();
  test::gui::saveTestScreenshot(opened->window());
}

TEST_F(ExplorerLanguageTest, ALanguagePickedWhileTheTilesShowKeepsMiniaturesMarkedInTheViewMenu) {
  ASSERT_NO_FATAL_FAILURE(openFat32Explorer());
  ASSERT_TRUE(test::gui::pumpUntil([&] { return !opened->listingRunning(); }, 60s));
  const HMENU menu = GetMenu(opened->window());
  // As the thumbnail view marks its menu item when the tiles take the list's place.
  CheckMenuRadioItem(menu, CMD_DETAILS, CMD_MINIATURES, CMD_MINIATURES, MF_BYCOMMAND);

  ASSERT_NO_FATAL_FAILURE(pickPseudoLanguage());
  EXPECT_NE(GetMenuState(menu, CMD_MINIATURES, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(menu, CMD_DETAILS, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

}  // namespace
}  // namespace orvicel::win32
