// The search windows as a user drives them: SEARCHOPTIONS lighting its
// groups and refusing search data it cannot search, and the explorer over
// the FAT32 fixture searching by name (the hits listed as a folder of
// their own and recovered from there), by content through the dialog, and
// broken off in the middle of a large file. Screenshots go to the build
// folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/theme_button.h"
#include "app/explorer/win32/explorer.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/search_windows/win32/search_features.h"
#include "app/search_windows/win32/search_options_dialog.h"
#include "disk/mount.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/disk/fake_device.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/when_shown.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// How long any pumped wait may last before the test fails.
constexpr auto patience = 60s;

// BM_CLICK clicks the button as a user would, so the dialog gets the same BN_CLICKED notification
// a real click sends.
void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand to make the dialog react as it does to a user's pick.
void pick(HWND dialog, int comboId, int position) {
  SendDlgItemMessageW(dialog, comboId, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, comboId)));
}

// Search pressed with a message box expected: its text, the dialog left up.
std::wstring searchRefused(HWND dialog) {
  // The message box is armed for closing before the click, because the click's handler shows the
  // box and blocks until it is closed; get() then waits for the text that was seen.
  auto seen = test::gui::closeNextMessageBox();
  click(dialog, IDOK);
  return seen.get().text;
}

// Compares the last four characters, lowered, with ".txt", so "README.TXT" and "Grüße.txt" both
// pass and names shorter than four characters never do.
bool endsWithTxt(const std::wstring& name) {
  if (name.size() < 4) return false;
  std::wstring tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](wchar_t c) { return std::towlower(c); });
  return tail == L".txt";
}

class SearchOptionsTest : public ::testing::Test {
 protected:
  // The buttons painted as the program paints them, for the screenshot.
  static void SetUpTestSuite() {
    // The painter is set for the whole suite and cleared in TearDownTestSuite, so later suites do
    // not paint with it.
    test::setUpReadingWindowsWithFonts();
    setDialogButtonPainter({drawThemeButton, nullptr});
  }
  static void TearDownTestSuite() {
    setDialogButtonPainter({});
    test::tearDownReadingWindowsWithFonts();
  }
};

TEST_F(SearchOptionsTest, ChecksLightTheirGroupsAndSearchRefusesDataItCannotSearch) {
  const test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Owner", {640, 480});
  AdvancedSearchMemory memory;
  bool scripted = false;
  const test::gui::WhenShown script(IDC_SEARCH_DATA_KIND, [&](HWND dialog) {
    scripted = true;
    // The modal loop would show the dialog once it idles, after this script:
    // shown now, so that a refusal can be seen to leave it up (EndDialog
    // hides it) and the screenshot has it whole.
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    EXPECT_EQ(test::gui::windowText(dialog), L"Advanced search");
    // Each group's first control stays grey while its check box is off.
    for (const int id : {IDC_SEARCH_MASKS, IDC_SEARCH_DATA, IDC_SEARCH_SIZE_VALUE, IDC_SEARCH_TOLERANCE,
                         IDC_SEARCH_ARCHIVE, IDC_SEARCH_DAY}) {
      EXPECT_FALSE(enabled(dialog, id)) << id << " waits for its check box";
    }
    // The mask combo is filled with the preset masks before any check is made.
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_SEARCH_MASKS, CB_GETCOUNT, 0, 0), 7) << "the ready-made masks";

    click(dialog, IDC_SEARCH_DATA_ON);
    EXPECT_TRUE(enabled(dialog, IDC_SEARCH_DATA) && enabled(dialog, IDC_SEARCH_WHOLE_WORDS));
    // The focus lands in the editable combo's edit child, so its parent is the IDC_SEARCH_DATA
    // combo.
    EXPECT_EQ(GetParent(GetFocus()), GetDlgItem(dialog, IDC_SEARCH_DATA)) << "checking it focuses the input";
    click(dialog, IDC_SEARCH_SIZE_ON);
    EXPECT_TRUE(enabled(dialog, IDC_SEARCH_SIZE_VALUE) && enabled(dialog, IDC_SEARCH_TOLERANCE));
    pick(dialog, IDC_SEARCH_SIZE_TEST, 3);  // ">="
    EXPECT_TRUE(enabled(dialog, IDC_SEARCH_SIZE_VALUE));
    // After ">=" only the value stays lit and the tolerance greys again, as enabledGroups decides.
    EXPECT_FALSE(enabled(dialog, IDC_SEARCH_TOLERANCE)) << "a tolerance only for \"=\"";
    SetDlgItemTextW(dialog, IDC_SEARCH_SIZE_VALUE, L"1.5");
    pick(dialog, IDC_SEARCH_SIZE_UNIT, 1);  // kB

    // The data check is on but its box is empty, so Search is refused first for that.
    EXPECT_EQ(searchRefused(dialog), L"Please enter search data!");
    pick(dialog, IDC_SEARCH_DATA_KIND, 2);  // HEX
    SetDlgItemTextW(dialog, IDC_SEARCH_DATA, L"4D5A9");
    // Five hex digits cannot pair into bytes, so the odd length is refused.
    EXPECT_EQ(searchRefused(dialog), L"Hex values must consists of two digits - length is parity!");
    // Four characters pair up, but G is no hex digit, and the same message refuses it.
    SetDlgItemTextW(dialog, IDC_SEARCH_DATA, L"4D5G");
    EXPECT_EQ(searchRefused(dialog), L"Hex values must consists of two digits - length is parity!")
        << "a digit that is no hexadecimal one is refused too";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "a refusal leaves the dialog up";
    EXPECT_EQ(GetParent(GetFocus()), GetDlgItem(dialog, IDC_SEARCH_DATA)) << "with the focus on the input";

    // Lowercase hex is accepted; the result below holds the bytes 0x4D and 0x5A.
    SetDlgItemTextW(dialog, IDC_SEARCH_DATA, L"4d5a");
    test::gui::saveTestScreenshot(dialog);
    click(dialog, IDOK);
  });
  // The dialog is modal: the script above runs inside this call, and OK returns the criteria while
  // a refusal keeps the loop going.
  const std::optional<SearchCriteria> criteria = showAdvancedSearchDialog(owner.get(), memory);
  ASSERT_TRUE(scripted);
  ASSERT_TRUE(criteria.has_value());
  ASSERT_TRUE(criteria->content.has_value());
  EXPECT_EQ(criteria->content->kind, ContentKind::hex);
  EXPECT_EQ(criteria->content->bytes, (std::vector<std::uint8_t>{0x4D, 0x5A}));
  ASSERT_TRUE(criteria->size.has_value());
  EXPECT_EQ(criteria->size->comparison, SizeComparison::greaterOrEqual);
  // The value 1.5 with kB picked gives 1.5 × 1024 = 1536 bytes, so kB counts 1024 bytes here.
  EXPECT_EQ(criteria->size->bytes, 1536u) << "1.5 kB in whole bytes";
  // The history keeps the text as typed, lowercase, not the bytes it became.
  EXPECT_EQ(memory.history.texts(), (std::vector<std::u16string>{u"4d5a"}));

  // The next opening shows what was searched; Cancel changes nothing.
  const test::gui::WhenShown reopened(IDC_SEARCH_DATA_KIND, [&](HWND dialog) {
    EXPECT_EQ(test::gui::windowText(GetDlgItem(dialog, IDC_SEARCH_DATA)), L"4d5a");
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_SEARCH_DATA, CB_GETCOUNT, 0, 0), 1) << "the history's one text";
    EXPECT_EQ(test::gui::windowText(GetDlgItem(dialog, IDC_SEARCH_SIZE_VALUE)), L"1.5");
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_SEARCH_SIZE_ON) == BST_CHECKED);
    click(dialog, IDC_SEARCH_RESET);
    EXPECT_FALSE(IsDlgButtonChecked(dialog, IDC_SEARCH_SIZE_ON) == BST_CHECKED);
    EXPECT_FALSE(enabled(dialog, IDC_SEARCH_SIZE_VALUE));
    click(dialog, IDCANCEL);
  });
  // Cancel returns no criteria, yet the form kept in memory already holds the Reset, as the next
  // check shows.
  EXPECT_FALSE(showAdvancedSearchDialog(owner.get(), memory).has_value());
  ASSERT_TRUE(memory.form.has_value());
  EXPECT_FALSE(memory.form->sizeOn) << "Reset empties the form the next opening shows";
}

class ExplorerSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  // The FAT32 fixture explored, its deep scan ended (so that nothing but
  // the search changes the lists), from a fake disk a test can slow down.
  void open() {
    // Mounting comes before exploring because the explorer lists the mounted test volume.
    ASSERT_NO_FATAL_FAILURE(mount());
    ASSERT_NO_FATAL_FAILURE(explore());
    // The first listing is taken as done only when it has stopped and README.TXT is in the list.
    ASSERT_TRUE(test::gui::pumpUntil(
        [&] { return !opened->listingRunning() && test::listRowOf(list, L"README.TXT") >= 0; }, patience));
    // CMD_DEEP_SCAN greys once the deep scan has ended, so a greyed item means no scan can still
    // add rows.
    ASSERT_TRUE(test::gui::pumpUntil(
        [&] { return (GetMenuState(GetMenu(opened->window()), CMD_DEEP_SCAN, MF_BYCOMMAND) & MF_GRAYED) != 0; },
        patience))
        << "the deep scan ends";
  }

  void mount() {
    std::ifstream in(test::fixtureImage("fat32"), std::ios::binary);
    // The whole image is read into memory; the fake disk then holds its whole 512-byte sectors.
    const std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    disk = std::make_shared<test::FakeDisk>(image.size() / 512);
    // Copies as many bytes as the fake disk holds.
    std::memcpy(disk->bytes.data(), image.data(), disk->bytes.size());
    opener = std::make_unique<test::FakeOpener>(disk);
    // The sector buffers must be allocated before mountVolume reads from the source.
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(test::testDisk().volume,
                            {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat32"))}})
                    .mounted);
  }

  void explore() {
    // The explorer is opened on drive letter F, which is why every path below starts with F:\.
    explorer = openExplorer(test::fixtureExplorerSetup(wiring, exploration, loop, features, u'F'));
    ASSERT_TRUE(explorer);
    opened = explorer.get();
    list = GetDlgItem(opened->window(), IDC_EXPLORER_LIST);
  }

  void TearDown() override {
    // The explorer and its workers stop before the source closes and the opener goes, since
    // workers may still read from the disk.
    test::closeExplorerAndStopWorkers(explorer);
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
    opener.reset();
  }

  // Sets only the text; the search itself starts on CMD_FIND or on the CBN_EDITCHANGE the tests
  // send by hand.
  void typeInSearchBox(const wchar_t* text) { SetWindowTextW(opened->bars().searchCombo(), text); }

  // The search box's text searched, to its end.
  void search(const wchar_t* text) {
    typeInSearchBox(text);
    // An lParam of 0 makes the command arrive as from a menu or key, not from a control.
    SendMessageW(opened->window(), WM_COMMAND, CMD_FIND, 0);
    ASSERT_TRUE(searchEnded());
    // The pump after the end lets the list and path box take the final results before the test
    // reads them.
    test::gui::pumpUntilIdle();
  }

  // Enter on a row, as the user presses it.
  void openRow(int row) {
    ASSERT_GE(row, 0);
    test::focusListRow(list, row);
    // IDOK to the explorer window acts on the focused row, as Enter does.
    SendMessageW(opened->window(), WM_COMMAND, IDOK, 0);
  }

  // Whether a listing ends with the path box reading `path`.
  bool listedAt(const std::wstring& path) {
    // All three must hold: no listing running, no search results shown, and the path box reading
    // the folder; a search results view never counts.
    return test::gui::pumpUntil(
        [&] { return !opened->listingRunning() && !opened->search().showsResults() && shownPath() == path; },
        patience);
  }

  // A click on a column's header.
  void clickColumn(int column) {
    // The list view's own column-click notification is built and sent to the explorer window, its
    // parent, which sorts as on a real click.
    NMLISTVIEW click{};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = IDC_EXPLORER_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = column;
    SendMessageW(opened->window(), WM_NOTIFY, IDC_EXPLORER_LIST, reinterpret_cast<LPARAM>(&click));
  }

  // The sort arrow a column's header shows: HDF_SORTUP, HDF_SORTDOWN or 0.
  int sortArrow(int column) const {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(ListView_GetHeader(list), column, &item);
    // Only the two sort flags are kept, so other format bits do not change the result.
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  }

  std::wstring shownPath() const { return test::gui::windowText(opened->bars().pathCombo()); }

  std::wstring treeSelection() const {
    // At most 260 characters, the terminating null included, are read.
    std::array<wchar_t, 260> text{};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = TreeView_GetSelection(opened->tree().handle());
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    TreeView_GetItem(opened->tree().handle(), &item);
    return text.data();
  }

  bool searchEnded() {
    // Waits only for the search to stop; whether it found anything is checked by the caller.
    return test::gui::pumpUntil([&] { return !opened->search().running(); }, patience);
  }

  std::vector<std::wstring> names() const {
    std::vector<std::wstring> shown;
    for (int row = 0; row < test::gui::listViewRowCount(list); ++row) {
      shown.push_back(test::gui::listViewCellText(list, row, 0));
    }
    return shown;
  }

  // Break search is offered exactly when its menu item is not grey.
  bool breakSearchOffered() const {
    return (GetMenuState(GetMenu(opened->window()), CMD_BREAK_SEARCH, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }

  // Alt+R with the output folder typed into the folder dialog.
  void recoverInto(const std::filesystem::path& folder) {
    bool typed = false;
    const std::wstring path = folder.wstring();
    // The script types the folder and unchecks the explore-after box so that no further window
    // opens; IDOK is posted, not sent, so the dialog ends from its own message loop once the
    // script returns.
    const test::gui::WhenShown script(IDC_OUTPUT_PATH_EXPLORE_AFTER, [&](HWND dialog) {
      typed = true;
      SetDlgItemTextW(dialog, IDC_OUTPUT_PATH_FOLDER, path.c_str());
      CheckDlgButton(dialog, IDC_OUTPUT_PATH_EXPLORE_AFTER, BST_UNCHECKED);
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // CMD_RECOVER returns only after the folder dialog has closed, so typed can be checked right
    // after it.
    SendMessageW(opened->window(), WM_COMMAND, CMD_RECOVER, 0);
    EXPECT_TRUE(typed) << "the output folder dialog came";
  }

  ProgramWiring wiring;
  Exploration exploration;
  OuterLoopState loop;
  // Declared before features, which is built from it; members are initialised in declaration
  // order, so moving it below would build the table from an unbuilt object.
  SearchFeatures searchCommands;
  ExplorerCommandTable features = test::commandTableOf(searchCommands);
  std::shared_ptr<test::FakeDisk> disk;
  std::unique_ptr<test::FakeOpener> opener;
  ExplorerHandle explorer;
  // Points into explorer and is valid only while explorer holds the window.
  Explorer* opened = nullptr;
  HWND list = nullptr;
};

// A linear lookup by path; a missing row adds a failure and returns an empty string, so the hash
// comparison fails as well.
std::string truthSha(const std::vector<test::TruthRow>& truth, std::string_view path) {
  for (const test::TruthRow& row : truth) {
    if (row.path == path) return row.sha256;
  }
  ADD_FAILURE() << "no truth row " << path;
  return {};
}

TEST_F(ExplorerSearchTest, APlainSearchListsTheMatchingNamesAsAFolderAndTheHitsRecover) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_FALSE(breakSearchOffered()) << "Break search is grey while no search runs";
  typeInSearchBox(L"*.TXT");
  SendMessageW(opened->window(), WM_COMMAND, CMD_FIND, 0);
  ASSERT_TRUE(searchEnded());
  test::gui::pumpUntilIdle();

  // A plain search titles the path box with the quoted search text.
  EXPECT_EQ(test::gui::windowText(opened->bars().pathCombo()), L"Search results of: \"*.TXT\"");
  const std::vector<std::wstring> hits = names();
  // The hits include long, accented and astral-plane names, so matching covers them all and not
  // only 8.3 names.
  for (const wchar_t* name : {L"README.TXT", L"Grüße.txt", L"A long file name that is well beyond eight-dot-three.txt",
                              L"Ünïcödé Ñame.txt", L"😀𠮷 emoji outside the BMP.txt"}) {
    EXPECT_NE(std::find(hits.begin(), hits.end(), name), hits.end()) << "a hit is missing";
  }
  for (const std::wstring& hit : hits) EXPECT_TRUE(endsWithTxt(hit)) << "only names the mask matches";
  EXPECT_FALSE(breakSearchOffered()) << "grey again once the search ended";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(opened->bars().status(), IDC_EXPLORER_TREE_BUTTON))) << "the view buttons are back";
  // Each text searched from the box adds one history entry; a second distinct search makes two
  // below.
  EXPECT_EQ(SendMessageW(opened->bars().searchCombo(), CB_GETCOUNT, 0, 0), 1) << "the search box remembers the text";
  test::gui::saveTestScreenshot(opened->window());

  // Refresh leaves the hits as they are: they are no folder to list again.
  SendMessageW(opened->window(), WM_COMMAND, CMD_REFRESH, 0);
  test::gui::pumpUntilIdle();
  EXPECT_EQ(names(), hits);

  // Checked hits recover like the rows of any folder.
  for (const wchar_t* name : {L"README.TXT", L"Grüße.txt"}) {
    const int row = test::listRowOf(list, name);
    ASSERT_GE(row, 0);
    test::focusListRow(list, row);
    // Space toggles the check on the focused row; only checked rows are recovered.
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  }
  const test::ScratchFolder output("search-hits");
  recoverInto(output.path());
  const std::vector<test::TruthRow> truth = test::truthRows("fat32");
  // Each recovered file is compared by SHA-256 with the fixture's truth rows, so its whole content
  // is checked, not only its name.
  EXPECT_EQ(test::sha256OfFile(output.path() / "README.TXT"), truthSha(truth, "/README.TXT"));
  EXPECT_EQ(test::sha256OfFile(output.path() / u8"Grüße.txt"), truthSha(truth, "/Grüße.txt"));

  // A new search replaces the hits whole.
  typeInSearchBox(L"*.csv");
  SendMessageW(opened->window(), WM_COMMAND, CMD_FIND, 0);
  ASSERT_TRUE(searchEnded());
  test::gui::pumpUntilIdle();
  EXPECT_EQ(names(), std::vector<std::wstring>{L"summary.csv"});
  EXPECT_EQ(SendMessageW(opened->bars().searchCombo(), CB_GETCOUNT, 0, 0), 2);

  // A pause in typing searches what was typed.
  typeInSearchBox(L"*.jpeg");
  // With the text changed and CBN_EDITCHANGE sent, the search starts after a pause in typing with
  // no CMD_FIND, so the wait below watches for its result.
  SendMessageW(opened->window(), WM_COMMAND, MAKEWPARAM(IDC_EXPLORER_SEARCH, CBN_EDITCHANGE),
               reinterpret_cast<LPARAM>(opened->bars().searchCombo()));
  EXPECT_TRUE(test::gui::pumpUntil(
      [&] { return !opened->search().running() && names() == std::vector<std::wstring>{L"MIXED.Case.Name.JPEG"}; },
      patience));
}

TEST_F(ExplorerSearchTest, AFolderOpenedFromTheHitsIsListedAtItsOwnPath) {
  ASSERT_NO_FATAL_FAILURE(open());
  // The search starts from another folder than the one it finds.
  ASSERT_NO_FATAL_FAILURE(openRow(test::listRowOf(list, L"Media")));
  // The search starts from Media, which does not hold 2019, so its hit cannot be a subfolder of
  // the folder shown.
  ASSERT_TRUE(listedAt(L"F:\\Media\\"));
  ASSERT_NO_FATAL_FAILURE(search(L"2019"));
  ASSERT_EQ(names(), std::vector<std::wstring>{L"2019"});
  ASSERT_NO_FATAL_FAILURE(openRow(0));
  // The hit opens at its real path, not below Media.
  ASSERT_TRUE(listedAt(L"F:\\Documents\\Reports\\2019\\")) << "not below the folder shown before";
  // The tree is filled along the chain from the root down to the folder, so its selection ends on
  // 2019.
  EXPECT_TRUE(test::gui::pumpUntil([&] { return treeSelection() == L"2019"; }, patience))
      << "the tree follows the chain to the folder";
  test::gui::saveTestScreenshot(opened->window());

  // A file in it recovers from its own folder.
  const int summary = test::listRowOf(list, L"summary.csv");
  ASSERT_GE(summary, 0);
  test::focusListRow(list, summary);
  SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  const test::ScratchFolder output("search-folder-hit");
  recoverInto(output.path());
  EXPECT_EQ(test::sha256OfFile(output.path() / "summary.csv"),
            truthSha(test::truthRows("fat32"), "/Documents/Reports/2019/summary.csv"));

  // Up leads to its true parent; Back walks the history the user made.
  SendMessageW(opened->window(), WM_COMMAND, CMD_UP, 0);
  ASSERT_TRUE(listedAt(L"F:\\Documents\\Reports\\"));
  EXPECT_GE(test::listRowOf(list, L"2019"), 0);
  // Back walks the history: first 2019, then Media; the search results are no step in it.
  SendMessageW(opened->window(), WM_COMMAND, CMD_BACK, 0);
  EXPECT_TRUE(listedAt(L"F:\\Documents\\Reports\\2019\\"));
  SendMessageW(opened->window(), WM_COMMAND, CMD_BACK, 0);
  EXPECT_TRUE(listedAt(L"F:\\Media\\"));

  // The deleted folder "nested" (its first letter gone) lies in the deleted
  // "Old stuff"; the deep scan found their data too and lists what they
  // hold in Lost files. It is one hit, opened in its deleted parent.
  ASSERT_NO_FATAL_FAILURE(search(L"_ested"));
  ASSERT_EQ(names(), std::vector<std::wstring>{L"_ested"});
  ASSERT_NO_FATAL_FAILURE(openRow(0));
  EXPECT_TRUE(listedAt(L"F:\\Old stuff\\_ested\\"));
  SendMessageW(opened->window(), WM_COMMAND, CMD_UP, 0);
  EXPECT_TRUE(listedAt(L"F:\\Old stuff\\"));
}

TEST_F(ExplorerSearchTest, TheHitsShowAsFoundAndTheFoldersOrderComesBackAfterThem) {
  ASSERT_NO_FATAL_FAILURE(open());
  // The first click sorts ascending and the second descending, which gives the HDF_SORTDOWN arrow
  // checked next.
  clickColumn(1);
  clickColumn(1);
  ASSERT_EQ(sortArrow(1), HDF_SORTDOWN) << "the root by size, largest first";
  ASSERT_NO_FATAL_FAILURE(search(L"*.bin"));
  // No column shows an arrow while the hits stay in the order found.
  for (int column = 0; column < 5; ++column) EXPECT_EQ(sortArrow(column), 0) << "the hits come as found";

  // Sorted on demand; a third click on the hits sorts ascending again.
  clickColumn(0);
  const std::vector<std::wstring> ascending = names();
  clickColumn(0);
  const std::vector<std::wstring> descending = names();
  // Descending must be the exact reverse of ascending.
  EXPECT_TRUE(std::equal(ascending.begin(), ascending.end(), descending.rbegin(), descending.rend()));
  clickColumn(0);
  EXPECT_EQ(sortArrow(0), HDF_SORTUP);
  // The third click sorts ascending again; it never returns to the order found.
  EXPECT_EQ(names(), ascending) << "not the order found again";

  // Back leaves the results and lists the root with its own size order restored.
  SendMessageW(opened->window(), WM_COMMAND, CMD_BACK, 0);
  ASSERT_TRUE(listedAt(L"F:\\"));
  EXPECT_EQ(sortArrow(1), HDF_SORTDOWN) << "the folder's order is back";
  EXPECT_EQ(sortArrow(0), 0);
}

TEST_F(ExplorerSearchTest, EmptyingTheSearchBoxListsTheFolderTheSearchStartedFrom) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(openRow(test::listRowOf(list, L"Media")));
  ASSERT_TRUE(listedAt(L"F:\\Media\\"));
  const std::vector<std::wstring> media = names();
  ASSERT_NO_FATAL_FAILURE(search(L"*.txt"));
  ASSERT_TRUE(opened->search().showsResults());
  ASSERT_NE(names(), media);

  // An empty box with CBN_EDITCHANGE ends the results view and lists again the folder the search
  // started from.
  typeInSearchBox(L"");
  SendMessageW(opened->window(), WM_COMMAND, MAKEWPARAM(IDC_EXPLORER_SEARCH, CBN_EDITCHANGE),
               reinterpret_cast<LPARAM>(opened->bars().searchCombo()));
  ASSERT_TRUE(listedAt(L"F:\\Media\\")) << "the path box reads the folder again";
  EXPECT_EQ(names(), media);
  // Listed again, not visited again: Back leads where it led before.
  SendMessageW(opened->window(), WM_COMMAND, CMD_BACK, 0);
  EXPECT_TRUE(listedAt(L"F:\\"));
}

TEST_F(ExplorerSearchTest, ASearchAskedForBeforeTheFirstListingWaitsForIt) {
  ASSERT_NO_FATAL_FAILURE(mount());
  // The root folder's first sector: reading it is held, so the explorer's
  // first listing cannot end until the test lets it.
  const MountedVolume& volume = test::testDisk().volume;
  // The root cluster number times sectors per cluster, added to the cluster base; the cluster
  // number is widened first so the product is computed in 64 bits.
  const std::uint64_t rootFolderSector =
      volume.clusterBase + std::uint64_t{volume.rootCluster} * volume.sectorsPerCluster;
  disk->slowDown(rootFolderSector, rootFolderSector + 1, 0, rootFolderSector);
  ASSERT_NO_FATAL_FAILURE(explore());
  // The explorer's first listing is now stuck on the held read.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return disk->readHeld(); }, patience));
  typeInSearchBox(L"readme");
  SendMessageW(opened->window(), WM_COMMAND, CMD_FIND, 0);
  test::gui::pumpUntilIdle();
  // CMD_FIND was sent while the listing runs, so the search is kept waiting, neither running nor
  // showing results.
  EXPECT_FALSE(opened->search().running());
  EXPECT_FALSE(opened->search().showsResults()) << "the search waits for the listing";

  // Once the read goes on, the listing ends and the waiting search starts by itself.
  disk->releaseHeldRead();
  EXPECT_TRUE(test::gui::pumpUntil(
      [&] { return !opened->search().running() && names() == std::vector<std::wstring>{L"README.TXT"}; }, patience))
      << "then it runs, and its hits stay in the list";
  test::gui::pumpUntilIdle();
  EXPECT_EQ(test::gui::windowText(opened->bars().pathCombo()), L"Search results of: \"readme\"");
  EXPECT_TRUE(opened->search().showsResults());
}

TEST_F(ExplorerSearchTest, TheAdvancedSearchFindsTheOneFileThatHoldsTheText) {
  ASSERT_NO_FATAL_FAILURE(open());
  const test::gui::WhenShown script(IDC_SEARCH_DATA_KIND, [](HWND dialog) {
    click(dialog, IDC_SEARCH_DATA_ON);
    // Every text file of the fixture starts its lines with its own path.
    SetDlgItemTextW(dialog, IDC_SEARCH_DATA, L"fat32:/Documents/Reports/2019/summary.csv line 000003");
    click(dialog, IDOK);
  });
  SendMessageW(opened->window(), WM_COMMAND, CMD_ADVANCED_SEARCH, 0);
  ASSERT_TRUE(searchEnded());
  test::gui::pumpUntilIdle();
  EXPECT_EQ(names(), std::vector<std::wstring>{L"summary.csv"});
  EXPECT_EQ(test::gui::windowText(opened->bars().pathCombo()), L"Advanced search results");
  // After an advanced search the search box reads "*".
  EXPECT_EQ(test::gui::windowText(opened->bars().searchCombo()), L"*");
  test::gui::saveTestScreenshot(opened->window());

  // Listing a folder again leaves the results behind.
  SendMessageW(opened->window(), WM_COMMAND, CMD_BACK, 0);
  EXPECT_TRUE(test::gui::pumpUntil(
      [&] { return !opened->listingRunning() && test::listRowOf(list, L"README.TXT") >= 0; }, patience));
  // Back lists the folder again, and the results view ends.
  EXPECT_FALSE(opened->search().showsResults());
}

TEST_F(ExplorerSearchTest, BreakEndsAContentSearchInTheMiddleOfALargeFile) {
  ASSERT_NO_FATAL_FAILURE(open());
  // The filler file of zeros fills the volume's first 32 MiB of clusters:
  // its reads are slowed and one is held, half way through it.
  const std::uint64_t fillerStart = test::testDisk().volume.clusterBase;
  // Reads across the filler's clusters are slowed, and one read partway through is held so the
  // search can be caught mid-file.
  disk->slowDown(fillerStart, fillerStart + 65'000, 2, fillerStart + 32'000);
  const test::gui::WhenShown script(IDC_SEARCH_DATA_KIND, [](HWND dialog) {
    click(dialog, IDC_SEARCH_DATA_ON);
    SetDlgItemTextW(dialog, IDC_SEARCH_DATA, L"text that no file holds");
    click(dialog, IDOK);
  });
  SendMessageW(opened->window(), WM_COMMAND, CMD_ADVANCED_SEARCH, 0);
  ASSERT_TRUE(test::gui::pumpUntil([&] { return disk->readHeld(); }, patience)) << "the search reads the filler";
  EXPECT_TRUE(opened->search().running());
  EXPECT_TRUE(breakSearchOffered());
  // Relocalizing rebuilds the menu text while the search runs; Break must stay offered afterwards.
  opened->relocalize();
  EXPECT_TRUE(breakSearchOffered()) << "a language picked while the search runs keeps Break offered";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(opened->bars().status(), IDC_EXPLORER_TREE_BUTTON)))
      << "the view buttons hide while the search runs";

  // Break is sent while the read is held, then the read is released, so the time measured is from
  // the press to the end.
  SendMessageW(opened->window(), WM_COMMAND, CMD_BREAK_SEARCH, 0);
  const auto pressed = std::chrono::steady_clock::now();
  disk->releaseHeldRead();
  ASSERT_TRUE(searchEnded());
  const auto endedAfter =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
  // The time is also recorded as a test property in the test results.
  RecordProperty("ended_after_ms", static_cast<int>(endedAfter.count()));
  // One second is far less than reading the rest of the filler, so the search must stop at its
  // next chunk.
  EXPECT_LT(endedAfter.count(), 1'000) << "the file's next chunk ends it, not the file's end";
  test::gui::pumpUntilIdle();
  EXPECT_EQ(test::gui::windowText(opened->bars().pathCombo()), L"Advanced search results")
      << "a broken search says nothing of what it did not find";
  EXPECT_FALSE(breakSearchOffered());
}

}  // namespace
}  // namespace orvicel::win32
