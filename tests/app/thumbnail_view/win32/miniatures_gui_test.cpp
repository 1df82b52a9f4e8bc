// The explorer's Miniatures view over a FAT16 volume of pictures and
// videos made by ImageMagick and FFmpeg, driven by messages as a user
// would: F12 shows the folder as tiles, the pictures and video frames come
// from the generator thread, damaged pictures keep their type's icon, the
// view scrolls and keeps its pictures bounded, and Details gives the list
// its place back with the selected tile's row focused. Screenshots go to
// the build folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/explorer/win32/explorer.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/icons/win32/qlx_library.h"
#include "app/icons/win32/ui_resources.h"
#include "app/startup/program_wiring.h"
#include "app/thumbnail_view/win32/explorer_miniatures.h"
#include "disk/mount.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

class MiniaturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override { openOn(test::fixtureImage("fat16-pictures"), L"Pictures", L"photo1.jpg"); }

  // The explorer over `image`, in its root's folder `folder`, once `row` is listed.
  void openOn(const std::filesystem::path& image, std::wstring_view folder, std::wstring_view row) {
    loadQlxLibrary(test::buildPath("app/qlx.dll").wstring().c_str());
    loadUiResources();
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(image)}}).mounted);
    miniatures.explore(&test::testDisk().volume, &wiring.saving().carved, nullptr);
    explorer = openExplorer(test::fixtureExplorerSetup(wiring, exploration, loop, commands, 0));
    ASSERT_TRUE(explorer);
    window = explorerWindow();
    list = GetDlgItem(window, IDC_EXPLORER_LIST);
    ASSERT_TRUE(waitForRow(folder));
    test::focusListRow(list, test::listRowOf(list, folder));
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitForRow(row));
  }

  void TearDown() override {
    test::closeExplorerAndStopWorkers(explorer);
    miniatures.explore(nullptr, nullptr, nullptr);
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
    freeUiResources();
    unloadQlxLibrary();
  }

  bool waitForRow(std::wstring_view name) {
    return test::gui::pumpUntil(
        [&] { return !explorer->listingRunning() && test::listRowOf(list, name) >= 0; }, 30s);
  }

  std::size_t indexOf(std::u16string_view name) const {
    const auto listing = explorerListing(window);
    for (std::size_t row = 0; row < listing->size(); ++row) {
      if (listing->name(row) == name) return row;
    }
    ADD_FAILURE() << "no row " << std::string(name.begin(), name.end());
    return 0;
  }

  TileState stateOf(std::u16string_view name) const {
    return miniatures.shownView()->cache().state(static_cast<std::uint32_t>(indexOf(name)));
  }

  // Every tile on screen is done: a picture, a failure or an icon.
  bool tilesInViewDone() const {
    const ThumbView* view = miniatures.shownView();
    const TileRange range = visibleTiles(view->layout(), view->topRow());
    for (std::uint32_t index = range.first; index < range.end; ++index) {
      const TileState state = view->cache().state(index);
      if (state == TileState::untried || state == TileState::wanted) return false;
    }
    return true;
  }

  // The part of a screenshot of the view that a tile's picture fills.
  test::gui::PixelRegion pictureRegion(std::u16string_view name) const {
    const ThumbView* view = miniatures.shownView();
    const TileBox box = tilePictureBox(tileBox(view->layout(), view->topRow(), static_cast<std::uint32_t>(indexOf(name))));
    // The client area starts inside the view's sunken edge.
    POINT origin{0, 0};
    ClientToScreen(view->handle(), &origin);
    RECT frame{};
    GetWindowRect(view->handle(), &frame);
    const int left = origin.x - frame.left + box.left + 20;
    const int top = origin.y - frame.top + box.top + 20;
    return {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
            static_cast<std::uint32_t>(box.right - box.left - 40), static_cast<std::uint32_t>(box.bottom - box.top - 40)};
  }

  // The state the file popup shows `command` in over a row: opened as the
  // user opens it, closed by a thread timer from inside its loop.
  UINT popupStateOver(int row, int command) {
    test::focusListRow(list, row);
    RECT box{};
    ListView_GetItemRect(list, row, &box, LVIR_LABEL);
    POINT at{box.left + 4, (box.top + box.bottom) / 2};
    ClientToScreen(list, &at);
    SetCursorPos(at.x, at.y);
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(at.x, at.y));
    KillTimer(nullptr, timer);
    return GetMenuState(GetSubMenu(explorer->menus().filePopup(), 0), command, MF_BYCOMMAND);
  }

  // Runs `command` (which recovers) with the output folder typed into its
  // dialog by a thread timer; the box that ends it is read and closed.
  std::wstring recoverInto(const std::filesystem::path& folder, const std::function<void()>& command) {
    outputFolder_ = test::toUtf16(folder);
    typed_ = false;
    std::future<test::gui::MessageBoxSeen> told = test::gui::closeNextMessageBox();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
      const HWND dialog = test::dialogOfThisThreadWith(IDC_OUTPUT_PATH_EXPLORE_AFTER);
      if (dialog == nullptr || typed_) return;
      typed_ = true;
      SetDlgItemTextW(dialog, IDC_OUTPUT_PATH_FOLDER, reinterpret_cast<const wchar_t*>(outputFolder_.c_str()));
      CheckDlgButton(dialog, IDC_OUTPUT_PATH_EXPLORE_AFTER, BST_UNCHECKED);
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    command();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(typed_) << "the output folder dialog came";
    return told.get().text;
  }

  static inline std::u16string outputFolder_;
  static inline bool typed_ = false;

  ProgramWiring wiring;
  Exploration exploration;
  OuterLoopState loop;
  ExplorerMiniatures miniatures{GetModuleHandleW(nullptr)};
  ExplorerCommandTable commands = test::commandTableOf(miniatures);
  ExplorerHandle explorer;
  HWND window = nullptr;
  HWND list = nullptr;
};

TEST_F(MiniaturesTest, F12ShowsPicturesVideoFramesAndTypeIconsAsTiles) {
  // Wide enough for the whole folder on one screen.
  SetWindowPos(window, nullptr, 0, 0, 1260, 1000, SWP_NOZORDER);
  test::gui::pumpUntilIdle();
  const auto start = std::chrono::steady_clock::now();
  SendMessageW(window, WM_COMMAND, CMD_SWITCH_VIEW, 0);
  const auto switched = std::chrono::steady_clock::now();
  ThumbView* view = miniatures.shownView();
  ASSERT_NE(view, nullptr);
  // On screen: a tile in view holds its picture and nothing waits to be
  // painted.
  ASSERT_TRUE(test::gui::pumpUntil(
      [&] {
        const TileRange range = visibleTiles(view->layout(), view->topRow());
        for (std::uint32_t index = range.first; index < range.end; ++index) {
          if (view->cache().state(index) == TileState::picture) return !GetUpdateRect(view->handle(), nullptr, FALSE);
        }
        return false;
      },
      60s));
  const auto firstPicture =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("first picture on screen %lld ms after the switch (the switch itself %lld ms)\n",
              static_cast<long long>(firstPicture.count()),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(switched - start).count()));
  EXPECT_LT(firstPicture, 1000ms) << "the first pictures show while the others are made";
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_TRUE(IsWindowVisible(view->handle()));
  wchar_t className[32]{};
  GetClassNameW(view->handle(), className, 32);
  EXPECT_STREQ(className, L"ThumbLV");

  ASSERT_TRUE(test::gui::pumpUntil([&] { return tilesInViewDone(); }, 60s));
  const auto allDone = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("every tile in view done %lld ms after the switch\n", static_cast<long long>(allDone.count()));
  test::gui::pumpUntilIdle();

  struct Case {
    std::u16string name;
    TileState state;
  };
  const Case cases[] = {
      {u"photo1.jpg", TileState::picture},    {u"photo8.jpg", TileState::picture},
      {u"plasma.png", TileState::picture},    {u"circle.gif", TileState::picture},
      {u"sunset.bmp", TileState::picture},    {u"leaf.tif", TileState::picture},
      {u"pattern.mp4", TileState::picture},   {u"bars.avi", TileState::picture},
      {u"truncated.jpg", TileState::failed},  {u"damaged.jpg", TileState::failed},
      {u"notes.txt", TileState::iconOnly},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stateOf(c.name), c.state) << std::string(c.name.begin(), c.name.end());
  }
  const test::gui::RgbImage shot = test::gui::captureWindow(view->handle());
  // A picture fills its box with its colours.
  EXPECT_GT(test::gui::countDistinctColours(shot, pictureRegion(u"photo3.jpg")), 50u);
  EXPECT_GT(test::gui::countDistinctColours(shot, pictureRegion(u"pattern.mp4")), 8u);
  test::gui::saveTestScreenshot(window);

  // Switched again, the view exists: the tiles come at once.
  SendMessageW(window, WM_COMMAND, CMD_SWITCH_VIEW, 0);
  test::gui::pumpUntilIdle();
  const auto again = std::chrono::steady_clock::now();
  SendMessageW(window, WM_COMMAND, CMD_SWITCH_VIEW, 0);
  UpdateWindow(view->handle());
  const auto secondTiles = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - again);
  std::printf("first tiles on screen %lld ms after switching again\n", static_cast<long long>(secondTiles.count()));
  EXPECT_LT(secondTiles, 1000ms);
}

TEST_F(MiniaturesTest, ArrowsMoveTheSelectionAndDetailsFocusesItsRow) {
  SetWindowPos(window, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(window, WM_COMMAND, CMD_MINIATURES, 0);
  ThumbView* view = miniatures.shownView();
  ASSERT_NE(view, nullptr);
  test::gui::pumpUntilIdle();
  const std::uint32_t perRow = view->layout().perRow;
  ASSERT_GE(perRow, 2u);
  view->select(perRow - 1);
  SendMessageW(view->handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(view->selected(), perRow) << "Right on a row's last tile goes to the next row's first";
  SendMessageW(view->handle(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(view->selected(), perRow - 1);
  SendMessageW(view->handle(), WM_KEYDOWN, VK_END, 0);
  const std::size_t last = explorerListing(window)->size() - 1;
  EXPECT_EQ(view->selected(), last);
  EXPECT_EQ(visibleTiles(view->layout(), view->topRow()).holds(static_cast<std::uint32_t>(last)), true)
      << "the view scrolls to the selection";
  ASSERT_TRUE(test::gui::pumpUntil([&] { return tilesInViewDone(); }, 60s));
  EXPECT_LE(view->cache().pictureCount(), view->cache().pictureBound());
  // Space marks the tile's entry as it marks the list's row.
  SendMessageW(view->handle(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(explorerListing(window)->checked(last));
  test::gui::saveTestScreenshot(window, "scrolled");

  SendMessageW(window, WM_COMMAND, CMD_DETAILS, 0);
  EXPECT_EQ(miniatures.shownView(), nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), static_cast<int>(last));
}

TEST_F(MiniaturesTest, TheTilesFollowTheListingTheExplorerShows) {
  SendMessageW(window, WM_COMMAND, CMD_SWITCH_VIEW, 0);
  ThumbView* view = miniatures.shownView();
  ASSERT_NE(view, nullptr);
  const std::size_t inPictures = view->layout().count;
  // Backspace in the tiles' place: the explorer goes back to the root and
  // the view shows it.
  SendMessageW(window, WM_COMMAND, CMD_BACK, 0);
  ASSERT_TRUE(waitForRow(L"Pictures"));
  EXPECT_EQ(view->layout().count, explorerListing(window)->size());
  EXPECT_NE(view->layout().count, inPictures);
  // A double click on a folder's tile opens it.
  view->select(indexOf(u"Pictures"));
  SendMessageW(view->handle(), WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(waitForRow(L"photo1.jpg"));
  EXPECT_EQ(view->layout().count, inPictures);
  EXPECT_EQ(miniatures.shownView(), view);
}

TEST_F(MiniaturesTest, ThePreviewShowsTheRestingSelectionLarger) {
  PreviewPopup* preview = miniatures.preview();
  ASSERT_NE(preview, nullptr);
  // Moves faster than the rest time make no picture; the last one does.
  for (const wchar_t* name : {L"photo1.jpg", L"photo2.jpg", L"pattern.mp4", L"photo5.jpg"}) {
    test::focusListRow(list, test::listRowOf(list, name));
  }
  ASSERT_TRUE(test::gui::pumpUntil([&] { return preview->showing() == PreviewPopup::Showing::picture; }, 30s));
  wchar_t caption[64]{};
  GetWindowTextW(preview->handle(), caption, 64);
  EXPECT_STREQ(caption, L"photo5.jpg");
  EXPECT_TRUE(IsWindowVisible(preview->handle()));
  RECT client{};
  GetClientRect(preview->handle(), &client);
  EXPECT_GT(client.right, tilePictureWidth) << "larger than a tile";
  const test::gui::RgbImage shot = test::gui::captureWindow(preview->handle());
  EXPECT_GT(test::gui::countDistinctColours(shot), 50u);
  test::gui::saveTestScreenshot(preview->handle(), "preview");

  test::focusListRow(list, test::listRowOf(list, L"damaged.jpg"));
  ASSERT_TRUE(test::gui::pumpUntil([&] { return preview->showing() == PreviewPopup::Showing::failed; }, 30s));
  test::focusListRow(list, test::listRowOf(list, L"pattern.mp4"));
  ASSERT_TRUE(test::gui::pumpUntil([&] { return preview->showing() == PreviewPopup::Showing::picture; }, 30s));
  GetWindowTextW(preview->handle(), caption, 64);
  EXPECT_STREQ(caption, L"pattern.mp4");
  // A row without a picture hides it, and so do the tiles.
  test::focusListRow(list, test::listRowOf(list, L"notes.txt"));
  ASSERT_TRUE(test::gui::pumpUntil([&] { return !IsWindowVisible(preview->handle()); }, 5s));
  test::focusListRow(list, test::listRowOf(list, L"photo1.jpg"));
  ASSERT_TRUE(test::gui::pumpUntil([&] { return IsWindowVisible(preview->handle()); }, 5s));
  SendMessageW(window, WM_COMMAND, CMD_SWITCH_VIEW, 0);
  EXPECT_FALSE(IsWindowVisible(preview->handle()));
}

// Recover Miniature: offered on a file's row of the popup, greyed on a
// folder's; from the accelerator Ctrl+Alt+M on the focused picture, and from
// the popup's command on a checked selection, each file gets its tile's
// picture and the files without one are counted in the box at the end.
TEST_F(MiniaturesTest, RecoverMiniatureFromThePopupAndTheKey) {
  const int photo = test::listRowOf(list, L"photo1.jpg");
  const int parent = 0;  // the ".." row of the folder
  EXPECT_EQ(popupStateOver(photo, CMD_RECOVER_MINIATURE) & MF_GRAYED, 0u) << "a file's row";
  EXPECT_NE(popupStateOver(parent, CMD_RECOVER_MINIATURE) & MF_GRAYED, 0u) << "the folder's own row";

  // The key, through the explorer's own accelerators, on the focused file.
  test::focusListRow(list, photo);
  const test::ScratchFolder byKey("miniatures-key");
  const std::wstring keyTold = recoverInto(byKey.path(), [&] {
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    MSG press{list, WM_KEYDOWN, 'M', 0, 0, {}};
    EXPECT_NE(TranslateAcceleratorW(window, explorerLoopParts(*explorer).accelerators, &press), 0);
    keys[VK_CONTROL] = keys[VK_MENU] = 0;
    SetKeyboardState(keys);
  });
  EXPECT_EQ(keyTold, L"Miniatures saved: 1.\r\nFiles without a miniature (not saved): 0.");
  const std::filesystem::path drawn = byKey.path() / "photo1.jpg.miniature.bmp";
  ASSERT_TRUE(std::filesystem::exists(drawn));
  const std::vector<std::uint8_t> bmp = test::readFileBytes(drawn);
  const std::shared_ptr<const TilePicture> picture = tilePictureFromBmp(bmp);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, tilePictureWidth);
  EXPECT_EQ(std::abs(picture->height), tilePictureHeight);

  // The popup's command on a checked picture, video and text file.
  for (const wchar_t* name : {L"photo2.jpg", L"pattern.mp4", L"notes.txt"}) {
    test::focusListRow(list, test::listRowOf(list, name));
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  }
  const test::ScratchFolder byPopup("miniatures-popup");
  const std::wstring popupTold =
      recoverInto(byPopup.path(), [&] { SendMessageW(window, WM_COMMAND, MAKEWPARAM(CMD_RECOVER_MINIATURE, 0), 0); });
  EXPECT_EQ(popupTold, L"Miniatures saved: 2.\r\nFiles without a miniature (not saved): 1.");
  EXPECT_TRUE(std::filesystem::exists(byPopup.path() / "photo2.jpg.miniature.bmp"));
  EXPECT_TRUE(std::filesystem::exists(byPopup.path() / "pattern.mp4.frame.bmp"));
  EXPECT_FALSE(std::filesystem::exists(byPopup.path() / "notes.txt"));
  test::gui::saveTestScreenshot(window);
}

// The first screen of tiles of a folder of camera pictures without usable
// thumbnails (make-camera-jpegs.sh --bare; 12-megapixel ones for the
// figure the view is held to), timed from the switch to Miniatures until
// every tile on screen is done. Runs only when $ORVICEL_CAMERA_IMAGE names
// such an image; prints, asserts nothing.
class CameraMiniatures : public MiniaturesTest {
 protected:
  void SetUp() override {
    const char* image = std::getenv("ORVICEL_CAMERA_IMAGE");
    if (image == nullptr) GTEST_SKIP() << "no camera image named";
    openOn(image, L"DCIM", L"IMG_0000.JPG");
  }
};

TEST_F(CameraMiniatures, FirstScreenOfTiles) {
  // Eight tiles a row, five rows: forty on screen.
  SetWindowPos(window, nullptr, 0, 0, 8 * 214 + 300, 5 * 176 + 200, SWP_NOZORDER);
  test::gui::pumpUntilIdle();
  const auto start = std::chrono::steady_clock::now();
  SendMessageW(window, WM_COMMAND, CMD_SWITCH_VIEW, 0);
  ThumbView* view = miniatures.shownView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(test::gui::pumpUntil([&] { return tilesInViewDone() && !GetUpdateRect(view->handle(), nullptr, FALSE); }, 120s));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const TileRange range = visibleTiles(view->layout(), view->topRow());
  std::printf("first screen: %u tiles (%u a row) on %u workers in %lld ms\n", range.end - range.first,
              view->layout().perRow, thumbnailWorkerCount(std::thread::hardware_concurrency()),
              static_cast<long long>(took.count()));
  test::gui::saveTestScreenshot(window);
}

}  // namespace
}  // namespace orvicel::win32
