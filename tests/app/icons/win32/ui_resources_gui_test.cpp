// The program's pictures as the windows get them: every named resource,
// the loader with and without the picture library, the file-type pictures
// and the thumbnail cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/controls/win32/display_color_brushes.h"
#include "app/icons/type_picture_groups.h"
#include "app/icons/win32/gdiplus_pictures.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/qlx_library.h"
#include "app/icons/win32/type_thumbnails.h"
#include "app/icons/win32/ui_resources.h"
#include "tests/gui/harness/screenshot.h"
#include "tests/gui/harness/test_screenshot.h"
#include "tests/gui/harness/dib_canvas.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using test::gui::DibCanvas;

// A loaded set of resources, released at the end of the test.
class LoadedUiResources {
 public:
  // Loads the picture library first, because the resource loader decides from it whether strips
  // are served or decoded by the program.
  explicit LoadedUiResources(const wchar_t* qlxPath) {
    loadQlxLibrary(qlxPath);
    EXPECT_TRUE(loadUiResources());
  }
  // Frees the resources before unloading the library they may have come from.
  ~LoadedUiResources() {
    freeUiResources();
    unloadQlxLibrary();
  }
  LoadedUiResources(const LoadedUiResources&) = delete;
  LoadedUiResources& operator=(const LoadedUiResources&) = delete;
};

// The picture library as the build places it, so the tests use the real one.
std::wstring builtQlx() { return test::buildPath("app/qlx.dll").wstring(); }

// Returns -1 for a missing list, so a null list fails the count checks with a value distinct from
// an empty list.
int imageCount(HIMAGELIST list) { return list != nullptr ? ImageList_GetImageCount(list) : -1; }

// Every strip set, served or decoded by the program, must hold these counts; the star list's
// pictures are 80 by 16 each.
void expectEveryStrip(const ToolbarStrips& strips) {
  EXPECT_EQ(imageCount(strips.normal), 17);
  EXPECT_EQ(imageCount(strips.hot), 17);
  EXPECT_EQ(imageCount(strips.disabled), 17);
  EXPECT_EQ(imageCount(strips.fix), 4);
  EXPECT_EQ(imageCount(strips.stars), 12);
  int width = 0;
  int height = 0;
  ImageList_GetIconSize(strips.stars, &width, &height);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 16);
}

TEST(UiResources, EveryNamedResourceLoads) {
  // The running program's own module holds every resource checked here.
  HINSTANCE program = GetModuleHandleW(nullptr);
  for (const IconResource& icon : namedIconResources()) {
    HANDLE loaded = LoadImageW(program, icon.name, IMAGE_ICON, icon.size, icon.size, 0);
    // Integer resource ids are printed as numbers and string names as text, so a failure names the
    // missing resource.
    EXPECT_NE(loaded, nullptr) << (IS_INTRESOURCE(icon.name) ? std::to_string(reinterpret_cast<std::uintptr_t>(icon.name))
                                                              : std::string(icon.name, icon.name + lstrlenW(icon.name)));
    if (loaded != nullptr) DestroyIcon(static_cast<HICON>(loaded));
  }
  for (LPCWSTR icon : std::initializer_list<LPCWSTR>{L"AAA", L"MENUDOWN", L"FILE", L"FOLDER", MAKEINTRESOURCEW(308)}) {
    EXPECT_NE(FindResourceW(program, icon, MAKEINTRESOURCEW(14)), nullptr);  // RT_GROUP_ICON
  }
  for (const wchar_t* bitmap : {L"ICON_LOGO", L"PREVIEW_FAILED"}) {
    HANDLE loaded = LoadImageW(program, bitmap, IMAGE_BITMAP, 0, 0, 0);
    EXPECT_NE(loaded, nullptr);
    DeleteObject(loaded);
  }
  EXPECT_NE(LoadCursorW(program, MAKEINTRESOURCEW(3)), nullptr);
  for (std::size_t group = 0; group < typePictureGroupCount; ++group) {
    // Each type picture is looked up as type 10, the standard RT_RCDATA.
    EXPECT_NE(FindResourceW(program, typePictureResource(group), MAKEINTRESOURCEW(10)), nullptr) << group;
  }
  // The animation control plays each of the program's animations.
  test::gui::UniqueWindow host = test::gui::createHostWindow(L"Animations", SIZE{300, 60});
  // An animation control in a host window, so each animation is opened the way the program plays
  // it.
  HWND animation = test::gui::createChildControl(host.get(), ANIMATE_CLASSW, 0, 1, RECT{0, 0, 240, 48});
  for (const wchar_t* name : {L"SCAN", L"CLOCK", L"VISTAWAIT", L"PROGRESSLOOP", L"DOTS"}) {
    // ACM_OPENW with the module handle in wParam opens the named resource from the program; a
    // false result means it is missing or unplayable.
    EXPECT_TRUE(SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(program), reinterpret_cast<LPARAM>(name)))
        << std::string(name, name + lstrlenW(name));
  }
}

TEST(UiResources, LoaderFillsEveryListWithThePictureLibrary) {
  LoadedUiResources loaded(builtQlx().c_str());
  ASSERT_TRUE(qlxLibrary().servesStrips());
  const UiResources& resources = uiResources();
  expectEveryStrip(resources.strips);
  EXPECT_EQ(imageCount(resources.driveList), 8);
  EXPECT_EQ(imageCount(resources.logList), 4);
  EXPECT_NE(resources.mainIcon, nullptr);
  EXPECT_NE(resources.logoBitmap, nullptr);
  EXPECT_NE(resources.systemLists.small, nullptr);
  EXPECT_NE(resources.systemLists.large, nullptr);
  EXPECT_NE(resources.systemLists.thumbnails, nullptr);
  EXPECT_NE(uiIcon(L"TREE_FOLDER_16x16_0_HOOVER", 16), nullptr);
  EXPECT_NE(uiIcon(L"close", 24), nullptr);
  EXPECT_NE(uiIcon(MAKEINTRESOURCEW(998), 48), nullptr);
  // A name and size the loader does not hold gives null.
  EXPECT_EQ(uiIcon(L"CLOSE", 48), nullptr);
  // The display colour for existing items follows the system window-text colour.
  EXPECT_EQ(displayColors()[DisplayColor::existing], GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_NE(displayColorBrush(DisplayColor::special), nullptr);
}

// Without the library, or with a library that lacks the routines, nothing
// unresolved is called and the toolbars get the program's own pictures.
TEST(UiResources, LoaderFallsBackWithoutThePictureLibrary) {
  // A file that does not exist and a real library that lacks the routines both have to end in the
  // fallback.
  for (const wchar_t* library : {L"no-such-qlx.dll", L"kernel32.dll"}) {
    LoadedUiResources loaded(library);
    EXPECT_FALSE(qlxLibrary().servesStrips());
    EXPECT_FALSE(qlxLibrary().decodesPictures());
    // Even with no library, every strip is built with the full counts.
    expectEveryStrip(uiResources().strips);
  }
}

// The same strip from the library and from the program's own decoding.
TEST(UiResources, FallbackStripsMatchTheLibrarysPictures) {
  // The library stays loaded only while its strip is made; a default QlxLibrary{} has no routines,
  // so the second call decodes with the program's own code.
  loadQlxLibrary(builtQlx().c_str());
  HIMAGELIST served = loadToolbarStrip(qlxLibrary(), L"TOOLBAR", 24, 24, 0xC0C0C0);
  HIMAGELIST ownDecoding = loadToolbarStrip(QlxLibrary{}, L"TOOLBAR", 24, 24, 0xC0C0C0);
  unloadQlxLibrary();
  ASSERT_NE(served, nullptr);
  ASSERT_NE(ownDecoding, nullptr);
  // Compares the first, two middle and last of the 17 pictures pixel for pixel between the two
  // strips.
  for (int picture : {0, 3, 12, 16}) {
    DibCanvas a(24, 24);
    DibCanvas b(24, 24);
    ImageList_Draw(served, picture, a.dc(), 0, 0, ILD_NORMAL);
    ImageList_Draw(ownDecoding, picture, b.dc(), 0, 0, ILD_NORMAL);
    const auto left = a.pixels();
    const auto right = b.pixels();
    EXPECT_TRUE(std::equal(left.begin(), left.end(), right.begin())) << picture;
  }
  ImageList_Destroy(served);
  ImageList_Destroy(ownDecoding);
}

// Counts distinct colours with the top byte masked off, so only red, green and blue are compared;
// the linear search is enough for a thumbnail-sized canvas.
std::size_t distinctColours(DibCanvas& canvas) {
  std::vector<std::uint32_t> seen;
  for (std::uint32_t pixel : canvas.pixels()) {
    if (std::find(seen.begin(), seen.end(), pixel & 0xFFFFFF) == seen.end()) seen.push_back(pixel & 0xFFFFFF);
  }
  return seen.size();
}

TEST(TypeThumbnails, EveryBuiltInPictureDrawsSomething) {
  // A missing library, so the built-in pictures come from the program's own decoding.
  LoadedUiResources loaded(L"no-such-qlx.dll");
  for (const char* extension : {"lnk", "cat", "grp", "url", "vbe", "shs", "wsf", "wsh", "jse", "pif", "cer", "der",
                                "xml", "vbs", "js", "chm"}) {
    for (bool prepared : {true, false}) {
      DibCanvas canvas(thumbnailPictureSize, thumbnailPictureSize);
      // A null list and index -1 leave only the extension to choose the picture, and 1 reports
      // that something was drawn.
      EXPECT_EQ(drawTypeThumbnail(canvas.dc(), 0, 0, nullptr, -1, extension, prepared), 1);
      // More than eight colours shows a real picture was drawn, not a blank or a flat fill; both
      // the prepared and the unprepared path are checked.
      EXPECT_GT(distinctColours(canvas), 8u) << extension << (prepared ? " prepared" : " drawn");
    }
  }
}

TEST(TypeThumbnails, ShellIconsAreDrawnAndIndexesBeyondTheCacheStillDraw) {
  LoadedUiResources loaded(L"no-such-qlx.dll");
  const SystemImageLists& lists = uiResources().systemLists;
  const int count = ImageList_GetImageCount(lists.thumbnails);
  ASSERT_GT(count, 0);
  DibCanvas canvas(thumbnailPictureSize, thumbnailPictureSize);
  // An upper-case extension is not the certificate group: the shell icon is drawn.
  EXPECT_EQ(drawTypeThumbnail(canvas.dc(), 0, 0, lists.thumbnails, 0, "CER", true), 1);
  EXPECT_GT(distinctColours(canvas), 2u);
  // An index past the end of the system list with no extension draws nothing and returns 0.
  EXPECT_EQ(drawTypeThumbnail(canvas.dc(), 0, 0, lists.thumbnails, count + 5, "", true), 0);

  if (lists.jumbo == nullptr) GTEST_SKIP() << "no jumbo image list here: the type-picture cache is off";
  // A cache sized for a smaller list, as if the system list grew since.
  prepareTypeThumbnails(lists.thumbnails, nullptr, lists.extraLarge);
  EXPECT_EQ(typeThumbnailCacheSize(), 0u);
  EXPECT_EQ(drawTypeThumbnail(canvas.dc(), 0, 0, lists.thumbnails, count - 1, "", true), 1);
  prepareTypeThumbnails(lists.thumbnails, lists.jumbo, lists.extraLarge);
  // With the jumbo list the cache gets at least the 814-slot minimum.
  EXPECT_GE(typeThumbnailCacheSize(), 814u);
  DibCanvas first(thumbnailPictureSize, thumbnailPictureSize);
  DibCanvas cached(thumbnailPictureSize, thumbnailPictureSize);
  EXPECT_EQ(drawTypeThumbnail(first.dc(), 0, 0, lists.thumbnails, 1, "", true), 1);
  // The second draw of the same index comes through the cache and must match the first draw pixel
  // for pixel.
  EXPECT_EQ(drawTypeThumbnail(cached.dc(), 0, 0, lists.thumbnails, 1, "", true), 1);
  const auto a = first.pixels();
  const auto b = cached.pixels();
  EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
}

TEST(GdiplusPictures, BrokenBytesDrawNothingAndMakeNoImage) {
  ASSERT_TRUE(startGdiplus());
  // A start that looks like a picture header followed by bytes that are no picture at all.
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  DibCanvas canvas(thumbnailPictureSize, thumbnailPictureSize);
  drawPngThumbnail(canvas.dc(), 0, 0, junk, sizeof junk);
  // One colour means the canvas was left untouched.
  EXPECT_EQ(distinctColours(canvas), 1u);
  EXPECT_EQ(imageFromMemory(junk, sizeof junk), nullptr);
  // A null pointer with a nonzero length also yields no image.
  EXPECT_EQ(imageFromMemory(nullptr, 10), nullptr);
  stopGdiplus();
}

TEST(GdiplusPictures, VisibleExtentBoundsTheOpaquePixels) {
  // A 32 x 32 icon whose only opaque pixels form the block (3, 5) - (12, 14).
  std::vector<std::uint32_t> pixels(32 * 32, 0);
  for (int y = 5; y < 15; ++y) {
    // Opaque pixels fill columns 3 to 12 and rows 5 to 14; every other pixel stays fully zero.
    for (int x = 3; x < 13; ++x) pixels[static_cast<std::size_t>(y * 32 + x)] = 0xFF2B7BD6;
  }
  HBITMAP colour = CreateBitmap(32, 32, 1, 32, pixels.data());
  std::vector<std::uint8_t> maskBits(32 * 32 / 8, 0);
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, maskBits.data());
  // An icon, not a cursor; the hotspot fields are unused for icons.
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  const RECT extent = iconVisibleExtent(icon);
  // The extent is half-open: left and top are the first opaque column and row, while right and
  // bottom are one past the last, so columns 3 to 12 give 3 and 13.
  EXPECT_EQ(extent.left, 3);
  EXPECT_EQ(extent.top, 5);
  EXPECT_EQ(extent.right, 13);
  EXPECT_EQ(extent.bottom, 15);
  DestroyIcon(icon);
  // The icon has its own copies of the bitmaps, so these still need deleting here.
  DeleteObject(colour);
  DeleteObject(mask);
}

// Paints what the loader made, for a person to look at.
LRESULT CALLBACK galleryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only WM_PAINT is handled; every other message takes the default handling.
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  const UiResources& resources = uiResources();
  int x = 8;
  // The three toolbar strips are drawn as rows 28 pixels apart, both down the window and across
  // it.
  for (int i = 0; i < 17; ++i, x += 28) ImageList_Draw(resources.strips.normal, i, dc, x, 8, ILD_NORMAL);
  x = 8;
  for (int i = 0; i < 17; ++i, x += 28) ImageList_Draw(resources.strips.hot, i, dc, x, 36, ILD_NORMAL);
  x = 8;
  for (int i = 0; i < 17; ++i, x += 28) ImageList_Draw(resources.strips.disabled, i, dc, x, 64, ILD_NORMAL);
  for (int i = 0; i < 8; ++i) ImageList_Draw(resources.driveList, i, dc, 8 + i * 40, 96, ILD_TRANSPARENT);
  for (int i = 0; i < 4; ++i) ImageList_Draw(resources.logList, i, dc, 340 + i * 24, 104, ILD_TRANSPARENT);
  for (int i = 0; i < 4; ++i) ImageList_Draw(resources.strips.fix, i, dc, 340 + i * 24, 124, ILD_NORMAL);
  // The twelve 80-pixel-wide stars are drawn in two rows of six, 88 pixels apart.
  for (int i = 0; i < 12; ++i) ImageList_Draw(resources.strips.stars, i, dc, 8 + (i % 6) * 88, 140 + (i / 6) * 20, ILD_NORMAL);
  const char* groups[] = {"lnk", "cer", "xml", "js"};
  // A null list and index -1, so these draw the built-in group pictures.
  for (int i = 0; i < 4; ++i) drawTypeThumbnail(dc, 8 + i * 136, 190, nullptr, -1, groups[i], true);
  DrawIconEx(dc, 560, 190, uiIcon(L"ORVICELLOGO", 64), 64, 64, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 560, 260, uiIcon(MAKEINTRESOURCEW(5), 48), 48, 48, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 612, 260, uiIcon(MAKEINTRESOURCEW(998), 48), 48, 48, 0, nullptr, DI_NORMAL);
  EndPaint(window, &paint);
  return 0;
}

TEST(UiResources, Gallery) {
  LoadedUiResources loaded(builtQlx().c_str());
  test::gui::UniqueWindow host = test::gui::createHostWindow(L"Pictures", SIZE{680, 330});
  // Swaps in the gallery's window procedure, so the host window paints the pictures.
  SetWindowLongPtrW(host.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(galleryProc));
  // Forces a WM_PAINT through the new procedure.
  InvalidateRect(host.get(), nullptr, TRUE);
  // The window is painted only once the messages are pumped, so the screenshot must wait for this.
  ASSERT_TRUE(test::gui::pumpUntilIdle());
  test::gui::saveTestScreenshot(host.get());
}

}  // namespace
}  // namespace orvicel::win32
