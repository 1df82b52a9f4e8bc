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
#include <cstdio>
#include <string>
#include <vector>

#include "app/explorer/win32/explorer_session.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/icons/win32/qlx_library.h"
#include "app/icons/win32/ui_resources.h"
#include "app/startup/program_wiring.h"
#include "app/thumbnail_view/win32/explorer_miniatures.h"
#include "disk/mount.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

class MiniaturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override {
    loadQlxLibrary(test::buildPath("app/qlx.dll").wstring().c_str());
    loadUiResources();
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(test::testDisk().volume,
                            {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat16-pictures"))}})
                    .mounted);
    miniatures.explore(&test::testDisk().volume, &wiring.saving().carved, nullptr);
    explorer = openExplorer(test::fixtureExplorerSetup(wiring, exploration, loop, miniatures, 0));
    ASSERT_TRUE(explorer);
    window = explorerWindow();
    list = GetDlgItem(window, IDC_EXPLORER_LIST);
    ASSERT_TRUE(waitForRow(L"Pictures"));
    test::focusListRow(list, test::listRowOf(list, L"Pictures"));
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitForRow(L"photo1.jpg"));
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

  ProgramWiring wiring;
  Exploration exploration;
  OuterLoopState loop;
  FeaturesNotBuiltYet otherFeatures;
  ExplorerMiniatures miniatures{otherFeatures, GetModuleHandleW(nullptr)};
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

}  // namespace
}  // namespace orvicel::win32
