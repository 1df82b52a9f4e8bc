/*
 * Checks the window queries on real windows. The sample title with its non-ASCII letters comes
 * back intact. A control is found by its id, and an unused id gives nullptr. A button inside a
 * static panel is found from the host two levels up.
 */
#include <gtest/gtest.h>

#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/sample_list_window.h"

namespace orvicel::test::gui {
namespace {

TEST(WindowQueries, WindowTextKeepsNonAsciiCharacters) {
  const SampleListWindow sample = createSampleListWindow();
  EXPECT_EQ(windowText(sample.window.get()), kSampleWindowTitle);
}

TEST(WindowQueries, FindsAControlById) {
  const SampleListWindow sample = createSampleListWindow();
  EXPECT_EQ(findDescendantById(sample.window.get(), kSampleListViewId), sample.listView);
  EXPECT_EQ(findDescendantById(sample.window.get(), kSampleListViewId + 1), nullptr);
}

TEST(WindowQueries, FindsAControlNestedInAnother) {
  constexpr int kPanelId = 10;
  constexpr int kButtonId = 11;
  const UniqueWindow host = createHostWindow(L"Nested", SIZE{200, 100});
  // Style 0 gives a plain static control that serves only as the button's parent.
  const HWND panel = createChildControl(host.get(), L"STATIC", 0, kPanelId, RECT{0, 0, 200, 100});
  const HWND button = createChildControl(panel, L"BUTTON", BS_PUSHBUTTON, kButtonId, RECT{10, 10, 110, 40}, L"Übernehmen");

  ASSERT_EQ(findDescendantById(host.get(), kButtonId), button);
  EXPECT_EQ(windowText(button), L"Übernehmen");
}

}  // namespace
}  // namespace orvicel::test::gui
