#include "app/layout/preview_placement.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

constexpr PixelRect placementScreen{0, 0, 1280, 1000};
constexpr PixelSize preview{400, 320};
// The explorer's search box, at the top right as the rebar puts it.
constexpr PixelRect searchBox{1000, 40, 1180, 62};

PixelRect rowAt(int top) { return {300, top, 1200, top + 18}; }

struct PlaceCase {
  const char* label;
  PixelPoint pointer;
  PixelRect row;
  PixelPoint expected;
};

class PreviewPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(PreviewPlacement, CoversNeitherTheRowNorTheSearchBox) {
  const PlaceCase& c = GetParam();
  const PixelPoint at = previewPlace({placementScreen, preview, c.pointer, c.row, searchBox});
  EXPECT_EQ(at, c.expected);
  const PixelRect box{at.x, at.y, at.x + preview.width, at.y + preview.height};
  EXPECT_FALSE(overlaps(box, c.row)) << "the previewed row stays readable";
  EXPECT_FALSE(overlaps(box, searchBox));
  EXPECT_TRUE(box.left >= placementScreen.left && box.right <= placementScreen.right &&
              box.top >= placementScreen.top && box.bottom <= placementScreen.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Places, PreviewPlacement,
    testing::Values(
        // A row near the top: below it, right of the pointer.
        PlaceCase{"below_right", {500, 100}, rowAt(92), {512, 122}},
        // A row near the bottom: above it.
        PlaceCase{"above", {500, 900}, rowAt(890), {512, 558}},
        // A pointer near the right edge: the preview goes left of it.
        PlaceCase{"left_of_the_pointer", {1100, 100}, rowAt(92), {688, 122}},
        // Near the right edge, beneath the search box: left of the
        // pointer and below the row, clear of the box.
        PlaceCase{"left_and_below_under_the_search_box", {1150, 70}, rowAt(62), {738, 92}}),
    [](const testing::TestParamInfo<PlaceCase>& place) { return std::string(place.param.label); });

TEST(PreviewPlacement, AnAboveThatWouldCoverTheSearchBoxIsNotTaken) {
  // Below does not fit the screen; above lands on the search box: the
  // preview stays below, pushed up only as far as the screen's end.
  const PixelRect row{300, 380, 1200, 398};
  const PixelRect shortScreen{0, 0, 1280, 600};
  const PixelPoint at = previewPlace({shortScreen, preview, {1150, 390}, row, {700, 40, 1180, 62}});
  EXPECT_EQ(at, (PixelPoint{738, 280}));
}

}  // namespace
}  // namespace orvicel
