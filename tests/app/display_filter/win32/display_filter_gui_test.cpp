// Dialog 110 over a stand-in for the explorer: boxes ticked by message, the
// filter it publishes read back, what it asks of the explorer, the NTFS
// boxes on a FAT volume, the swatches and their menus, and a screenshot.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/win32/color_square.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/controls/win32/theme_button.h"
#include "app/controls/win32/window_class.h"
#include "app/display_filter/display_filter_checks.h"
#include "app/display_filter/published_display_filter.h"
#include "app/display_filter/type_groups.h"
#include "app/display_filter/win32/display_filter_dialog.h"
#include "app/layout/win32/ui_fonts.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/display_filter_flags.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;
namespace bit = displayFilter;

// Resource id of the cursor handed to the colour square class when it is registered.
constexpr WORD swatchCursor = 3;
// The three flags that only NTFS volumes can supply.
constexpr std::int32_t ntfsBits = bit::encrypted | bit::compressed | bit::ntfsMetafiles;

// Records each explorer call by name. The state can be changed by a test to steer which action a
// filter change takes.
class StandInExplorer final : public DisplayFilterHost {
 public:
  ExplorerListingState listingState() const override { return state; }
  void refreshCurrentFolder() override { calls.push_back("refresh"); }
  void rerunSearch(bool advanced) override { calls.push_back(advanced ? "advanced search" : "search"); }
  void displayFilterHidden() override { calls.push_back("hidden"); }

  // By default a plain folder listing is shown, so any filter change with auto refresh on leads to
  // one "refresh".
  ExplorerListingState state{.showsListing = true, .folderListed = true};
  std::vector<std::string> calls;
};

bool checkedBox(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The buffer holds the longest mask plus its terminator, and is then cut to the length
// GetDlgItemTextW reports.
std::wstring itemText(HWND dialog, int id) {
  std::wstring text(maxDisplayMaskUnits + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Widens unit by unit; on Windows both types are 16-bit, so the text is unchanged.
std::wstring wide(std::u16string_view text) { return {text.begin(), text.end()}; }

struct PopupItem {
  UINT id = 0;
  std::wstring text;
};

// The items of the popup menu that shows while `open` runs; the menu is
// closed as soon as it has been read.
std::vector<PopupItem> popupMenuItemsWhile(const std::function<void()>& open) {
  // Static because the timer callback below is a plain function pointer and cannot capture; it is
  // cleared at the start of each call.
  static std::vector<PopupItem> items;
  items.clear();
  // A thread timer with a callback is run by whatever message loop is active, including the menu's
  // own loop inside open, so the menu can be read while open has not yet returned.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    // "#32768" is the system class of popup menu windows. Menus from other processes and hidden
    // ones are skipped.
    for (HWND popup = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); popup != nullptr;
         popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(popup, &process);
      if (process != GetCurrentProcessId() || !IsWindowVisible(popup)) continue;
      // MN_GETHMENU yields the menu behind the popup window, whose items are then read by
      // position.
      auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
      for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
        std::wstring text(256, L'\0');
        text.resize(static_cast<std::size_t>(GetMenuStringW(menu, static_cast<UINT>(i), text.data(), 256, MF_BYPOSITION)));
        items.push_back({GetMenuItemID(menu, i), text});
      }
    }
    // Closing the menu lets open return. If no menu appeared, open returns on its own and the
    // result is empty, as it is for the checkbox.
    EndMenu();
  });
  open();
  KillTimer(nullptr, timer);
  return items;
}

class DisplayFilterDialogGui : public testing::Test {
 protected:
  // Registers the custom control classes once for the whole suite, before any dialog template that
  // uses them is created.
  static void SetUpTestSuite() {
    test::gui::initCommonControls();
    HINSTANCE program = GetModuleHandleW(nullptr);
    ASSERT_TRUE(registerThemeButtonClass(program));
    ASSERT_TRUE(registerColorSquareClass(program, MAKEINTRESOURCEW(swatchCursor)));
  }
  // Frees the brushes and fonts the dialogs shared, which outlive each individual dialog.
  static void TearDownTestSuite() {
    deleteDisplayColorBrushes();
    deleteUiFonts();
  }

  // Each test starts from the state the start window gives a new source.
  void SetUp() override { storedDisplayFilterChecks() = checksForNewSource(true); }

  // If the shared fonts do not exist yet, the first dialog is used only to create them, and a
  // second dialog replaces it so that its controls pick up the fonts.
  HWND open(bool ntfsVolume) {
    dialog_ = test::gui::UniqueWindow(createDisplayFilterDialog(GetModuleHandleW(nullptr), owner_.get(), explorer_, ntfsVolume));
    EXPECT_NE(dialog_.get(), nullptr);
    if (uiFonts().normal == nullptr) {
      createUiFonts(dialog_.get(), nullptr);
      dialog_ = test::gui::UniqueWindow(createDisplayFilterDialog(GetModuleHandleW(nullptr), owner_.get(), explorer_, ntfsVolume));
    }
    ShowWindow(dialog_.get(), SW_SHOWNORMAL);
    // Pumping lets the show and first-paint messages finish before the test reads any state.
    test::gui::pumpUntilIdle();
    return dialog_.get();
  }

  // BM_CLICK acts as a real click and sends the dialog its WM_COMMAND. Pumping afterwards finishes
  // any work that was posted.
  void click(int id) {
    SendDlgItemMessageW(dialog_.get(), id, BM_CLICK, 0, 0);
    test::gui::pumpUntilIdle();
  }

  // Right-click over `target` (a swatch or the dialog itself): the menu's items.
  std::vector<PopupItem> contextMenuItemsOver(HWND target) {
    RECT at{};
    GetWindowRect(target, &at);
    return popupMenuItemsWhile([&] {
      SendMessageW(dialog_.get(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(at.left + 2, at.bottom - 2));
    });
  }
  std::vector<UINT> contextMenuOver(HWND target) {
    std::vector<UINT> ids;
    for (const PopupItem& item : contextMenuItemsOver(target)) ids.push_back(item.id);
    return ids;
  }

  // Reads the shared published value, the same one the listings receive.
  static DisplayFilterValue published() { return *publishedDisplayFilter().snapshot(); }

  test::gui::UniqueWindow owner_ = test::gui::createHostWindow(L"Explorer", SIZE{400, 300});
  StandInExplorer explorer_;
  test::gui::UniqueWindow dialog_;
};

// The new-source flags without existing are 0x1BF. Ticking existing adds 0x40, giving 0x1FF with
// the mask "*" of the any-file group. Ticking metafiles then adds 0x200, giving 0x3FF.
TEST_F(DisplayFilterDialogGui, TickingABoxPublishesTheFilterAndRefreshesTheFolder) {
  storedDisplayFilterChecks() = checksForNewSource(false);
  HWND dialog = open(true);
  // The start window's choice stands: existing entries stay hidden.
  EXPECT_FALSE(checkedBox(dialog, IDC_FILTER_EXISTING));
  EXPECT_TRUE(checkedBox(dialog, IDC_FILTER_AUTO_REFRESH));
  EXPECT_TRUE(checkedBox(dialog, IDC_FILTER_ANY_FILE));

  click(IDC_FILTER_EXISTING);
  EXPECT_EQ(published(), (DisplayFilterValue{0x1FF & ~bit::ntfsMetafiles, u"*"}));
  EXPECT_EQ(explorer_.calls, std::vector<std::string>{"refresh"});
  EXPECT_TRUE(storedDisplayFilterChecks()[FilterBox::existing]);
  EXPECT_TRUE(storedDisplayFilterChecks().filterRead);

  click(IDC_FILTER_METAFILES);
  EXPECT_EQ(published().flags, 0x3FF);
}

// Every box starts ticked. On FAT the three NTFS boxes are cleared, so refreshing publishes 0x1FF
// without 0x8 and 0x10, which is 0x1E7.
TEST_F(DisplayFilterDialogGui, OnFatTheNtfsBoxesAreClearedAndDisabled) {
  DisplayFilterChecks everything;
  everything.checked.fill(true);
  storedDisplayFilterChecks() = everything;
  HWND dialog = open(false);
  for (const int id : {IDC_FILTER_ENCRYPTED, IDC_FILTER_COMPRESSED, IDC_FILTER_METAFILES}) {
    EXPECT_FALSE(checkedBox(dialog, id)) << id;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_FILTER_OVERWRITTEN)));
  click(IDOK);
  EXPECT_EQ(published().flags & ntfsBits, 0);
  EXPECT_EQ(published().flags, 0x1E7);
  EXPECT_EQ(explorer_.calls, std::vector<std::string>{"refresh"});
}

// readDisplayFilter first makes the published value match the boxes. With auto refresh off, clicks
// only change the boxes; the refresh button then publishes all of them at once and calls the
// explorer a single time.
TEST_F(DisplayFilterDialogGui, WithoutAutoRefreshNothingChangesUntilRefresh) {
  HWND dialog = open(true);
  readDisplayFilter(dialog);
  const DisplayFilterValue before = published();
  click(IDC_FILTER_AUTO_REFRESH);
  click(IDC_FILTER_DELETED);
  click(IDC_FILTER_GRAPHIC);
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(explorer_.calls.empty());

  click(IDOK);
  EXPECT_EQ(published().flags, before.flags & ~bit::deleted);
  EXPECT_EQ(published().mask, typeGroupMasks(TypeGroup::graphic));
  EXPECT_EQ(explorer_.calls, std::vector<std::string>{"refresh"});
}

// From a thread other than the dialog's, readDisplayFilter returns the published value even though
// the box change was already stored, so a listing thread never reads controls that are still being
// edited.
TEST_F(DisplayFilterDialogGui, AnotherThreadGetsThePublishedFilterNotTheBoxes) {
  HWND dialog = open(true);
  readDisplayFilter(dialog);
  const DisplayFilterValue before = published();
  click(IDC_FILTER_AUTO_REFRESH);
  click(IDC_FILTER_FOLDERS);
  DisplayFilterValue fromWorker;
  std::thread worker([&] { fromWorker = readDisplayFilter(dialog); });
  worker.join();
  EXPECT_EQ(fromWorker, before);
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(storedDisplayFilterChecks()[FilterBox::folders]);
}

// Unticking files disables the group choices and the mask edit but keeps the audio mask text, so
// ticking files again brings the same mask back.
TEST_F(DisplayFilterDialogGui, UncheckingFilesDisablesTheGroupsButKeepsTheirMask) {
  HWND dialog = open(true);
  click(IDC_FILTER_AUDIO);
  EXPECT_EQ(published().mask, typeGroupMasks(TypeGroup::audio));
  click(IDC_FILTER_FILES);
  for (const int id : {IDC_FILTER_ANY_FILE, IDC_FILTER_AUDIO, IDC_FILTER_SYSTEM, IDC_FILTER_MASK}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
  }
  EXPECT_EQ(itemText(dialog, IDC_FILTER_MASK), wide(typeGroupMasks(TypeGroup::audio)));
  EXPECT_EQ(published().flags & bit::files, 0);
  click(IDC_FILTER_FILES);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_FILTER_GRAPHIC)));
}

// The same box is clicked twice so that each click publishes a change. The first click runs over
// advanced search results, the second over plain ones.
TEST_F(DisplayFilterDialogGui, OverSearchResultsAChangeRunsTheSearchAgain) {
  open(true);
  explorer_.state = {.showsListing = true, .searchResultsListed = true, .advancedSearchCriteria = true};
  click(IDC_FILTER_FOLDERS);
  explorer_.state.advancedSearchCriteria = false;
  click(IDC_FILTER_FOLDERS);
  EXPECT_EQ(explorer_.calls, (std::vector<std::string>{"advanced search", "search"}));
}

TEST_F(DisplayFilterDialogGui, EscapeHidesTheDialogAndTellsTheExplorer) {
  HWND dialog = open(true);
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(explorer_.calls, std::vector<std::string>{"hidden"});
}

// The dialog is layered from the start and fades to alpha 180 while inactive, returning to 255
// when active.
TEST_F(DisplayFilterDialogGui, FadesWhileInactive) {
  HWND dialog = open(true);
  EXPECT_NE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  BYTE alpha = 0;
  DWORD flags = 0;
  SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
  ASSERT_TRUE(GetLayeredWindowAttributes(dialog, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 180);
  SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
  ASSERT_TRUE(GetLayeredWindowAttributes(dialog, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 255);
}

// Each swatch is 13 pixels wide and starts 18 pixels left of the refresh button's right edge, so
// it ends 5 pixels inside that edge. Its row ends 3 pixels before the swatch and spans it
// vertically.
TEST_F(DisplayFilterDialogGui, SwatchesEndTheStateRows) {
  HWND dialog = open(true);
  const std::vector<std::pair<int, int>> swatchRows{
      {IDC_FILTER_SWATCH_DELETED, IDC_FILTER_DELETED},     {IDC_FILTER_SWATCH_EXISTING, IDC_FILTER_EXISTING},
      {IDC_FILTER_SWATCH_OVERWRITTEN, IDC_FILTER_OVERWRITTEN}, {IDC_FILTER_SWATCH_NOT_DETECTED, IDC_FILTER_LIKELY_OVERWRITTEN},
      {IDC_FILTER_SWATCH_ENCRYPTED, IDC_FILTER_ENCRYPTED}, {IDC_FILTER_SWATCH_COMPRESSED, IDC_FILTER_COMPRESSED},
      {IDC_FILTER_SWATCH_SPECIAL, IDC_FILTER_METAFILES}};
  RECT refresh{};
  GetWindowRect(GetDlgItem(dialog, IDOK), &refresh);
  for (const auto& [swatchId, rowId] : swatchRows) {
    SCOPED_TRACE(swatchId);
    HWND swatch = GetDlgItem(dialog, swatchId);
    ASSERT_TRUE(hasWindowClass(swatch, colorSquareClassName));
    RECT box{};
    RECT row{};
    GetWindowRect(swatch, &box);
    GetWindowRect(GetDlgItem(dialog, rowId), &row);
    EXPECT_EQ(box.right - box.left, 13);
    EXPECT_EQ(box.left, refresh.right - 18);
    EXPECT_EQ(row.right, box.left - 3);
    EXPECT_LE(row.top, box.top);
    EXPECT_GE(row.bottom, box.bottom);
  }
}

// A swatch offers change, restore and restore-all, the background offers restore-all only, and a
// checkbox offers no menu.
TEST_F(DisplayFilterDialogGui, ContextMenusOfSwatchesAndBackgroundRestoreColours) {
  HWND dialog = open(true);
  EXPECT_EQ(contextMenuOver(GetDlgItem(dialog, IDC_FILTER_SWATCH_OVERWRITTEN)),
            (std::vector<UINT>{IDM_FILTER_CHANGE_COLOR, IDM_FILTER_RESTORE_COLOR, IDM_FILTER_RESTORE_ALL_COLORS}));
  EXPECT_EQ(contextMenuOver(dialog), std::vector<UINT>{IDM_FILTER_RESTORE_ALL_COLORS});
  EXPECT_TRUE(contextMenuOver(GetDlgItem(dialog, IDC_FILTER_EXISTING)).empty());

  // "Restore default color" acts on the swatch the menu was opened over.
  const DisplayColors defaults = defaultDisplayColors(GetSysColor(COLOR_WINDOWTEXT));
  setDisplayColor(DisplayColor::overwritten, RGB(1, 2, 3));
  setDisplayColor(DisplayColor::existing, RGB(4, 5, 6));
  // The menu was last opened over the background, yet restore still acts on the overwritten
  // swatch: the swatch the earlier menu was opened over stays the target until another swatch menu
  // is opened.
  SendMessageW(dialog, WM_COMMAND, IDM_FILTER_RESTORE_COLOR, 0);
  EXPECT_EQ(displayColors()[DisplayColor::overwritten], defaults[DisplayColor::overwritten]);
  EXPECT_EQ(displayColors()[DisplayColor::existing], RGB(4, 5, 6));
  SendMessageW(dialog, WM_COMMAND, IDM_FILTER_RESTORE_ALL_COLORS, 0);
  EXPECT_EQ(displayColors().values, defaults.values);
}

// The dialog's own tooltip window, a popup it owns.
HWND tooltipOf(HWND dialog) {
  for (HWND window = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, TOOLTIPS_CLASSW, nullptr)) {
    if (GetWindow(window, GW_OWNER) == dialog) return window;
  }
  return nullptr;
}

// Asks the tooltip for the text of the tool identified by the dialog and the control's window
// handle; the buffer is then cut at the first null.
std::wstring tipOf(HWND tooltip, HWND dialog, int id) {
  std::wstring text(1024, L'\0');
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
  tool.lpszText = text.data();
  SendMessageW(tooltip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  text.resize(wcslen(text.c_str()));
  return text;
}

TEST_F(DisplayFilterDialogGui, BalloonTipsNameRefreshAndEachGroupsTypes) {
  HWND dialog = open(true);
  HWND tooltip = tooltipOf(dialog);
  ASSERT_NE(tooltip, nullptr);
  EXPECT_NE(GetWindowLongPtrW(tooltip, GWL_STYLE) & TTS_BALLOON, 0);
  // Tips wrap at 300 pixels and stay up for 30000 ms.
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
  EXPECT_EQ(tipOf(tooltip, dialog, IDOK), L"Refresh files.");
  EXPECT_EQ(tipOf(tooltip, dialog, IDC_FILTER_ANY_FILE), L"*.*");
  EXPECT_EQ(tipOf(tooltip, dialog, IDC_FILTER_SYSTEM), wide(typeGroupTooltip(TypeGroup::system)));
}

// "Change this color" opens the colour chooser over the dialog for the
// swatch the menu was opened over; cancelling it keeps the colour.
// A language picked while the dialog is open reaches its tips and its
// context menus too, not only the texts of its controls.
TEST_F(DisplayFilterDialogGui, ALanguagePickedWhileOpenReachesItsTipsAndMenus) {
  const test::TestLanguageFolder languages;
  languages.addEnglish();
  languages.addPseudoLanguage();
  HWND dialog = open(true);
  // A language switch alone does not change an open dialog; relocalizeDisplayFilterDialog has to
  // be called. Pseudo texts start with "[!!".
  test::useLanguage(u"Pseudo");
  relocalizeDisplayFilterDialog(dialog);
  const auto marked = [](const std::wstring& text) { return text.starts_with(L"[!!"); };
  EXPECT_TRUE(marked(tipOf(tooltipOf(dialog), dialog, IDOK))) << tipOf(tooltipOf(dialog), dialog, IDOK);
  std::vector<PopupItem> items = contextMenuItemsOver(GetDlgItem(dialog, IDC_FILTER_SWATCH_OVERWRITTEN));
  const std::vector<PopupItem> background = contextMenuItemsOver(dialog);
  items.insert(items.end(), background.begin(), background.end());
  // Three items from the swatch menu plus one from the background menu; every one of them must be
  // translated.
  ASSERT_EQ(items.size(), 4u);
  for (const PopupItem& item : items) EXPECT_TRUE(marked(item.text)) << item.text;
  test::useLanguage(u"English");
  relocalizeDisplayFilterDialog(dialog);
  // Switching back proves the tips follow the current language rather than keeping the first text
  // they were given.
  EXPECT_EQ(tipOf(tooltipOf(dialog), dialog, IDOK), L"Refresh files.");
}

TEST_F(DisplayFilterDialogGui, ChangeThisColorOpensTheChooserOverTheDialog) {
  HWND dialog = open(true);
  // Opens and closes a menu over the encrypted swatch only so that it becomes the target of the
  // command below.
  contextMenuOver(GetDlgItem(dialog, IDC_FILTER_SWATCH_ENCRYPTED));
  const ColorRef before = displayColors()[DisplayColor::encrypted];
  // The chooser is the dialog window that the filter dialog owns.
  static HWND filterDialog;
  static bool chooserShown;
  filterDialog = dialog;
  chooserShown = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
      if (GetWindow(window, GW_OWNER) != filterDialog || !IsWindowVisible(window)) continue;
      chooserShown = true;
      // Cancels the chooser from inside its own loop; SendMessageW below returns only after the
      // chooser has closed.
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
  });
  SendMessageW(dialog, WM_COMMAND, IDM_FILTER_CHANGE_COLOR, 0);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(chooserShown);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(displayColors()[DisplayColor::encrypted], before);
}

TEST_F(DisplayFilterDialogGui, Screenshot) {
  HWND dialog = open(true);
  click(IDC_FILTER_GRAPHIC);
  // Activating the dialog keeps it at full alpha, so the screenshot is not taken while faded.
  SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
  test::gui::pumpUntilIdle();
  EXPECT_FALSE(test::gui::saveTestScreenshot(dialog).empty());
}

}  // namespace
}  // namespace orvicel::win32
