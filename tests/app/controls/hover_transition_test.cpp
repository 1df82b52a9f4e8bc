/*
 * Checks hoverTransition. From the window tracked so far, the window now under the cursor and a
 * predicate telling which windows take hover messages, it returns whom to tell "left", whom to
 * tell "entered" and what to track next.
 */
#include "app/controls/hover_transition.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

// Arbitrary distinct ids; only their relation to listens matters.
constexpr HoverWindowId ourButton = 10;
constexpr HoverWindowId ourLink = 11;
constexpr HoverWindowId foreignWindow = 20;  // another program's, or not one of our controls

// Stands in for "is one of our controls": only these two windows may be told of hovering.
bool listens(HoverWindowId window) { return window == ourButton || window == ourLink; }

TEST(HoverTransition, TellsOnlyOurControlsAndAlwaysTracksTheWindowUnderTheCursor) {
  struct Case {
    HoverWindowId tracked;
    HoverWindowId under;
    HoverTransition expected;
  };
  // Each expected triple reads leave, enter, tracked. Leave is only the old window, and only if it
  // listens and differs from the new one; enter is only the new window on the same terms. Tracked
  // always becomes the window under the cursor, foreign or none included.
  const Case cases[] = {
      {noHoverWindow, ourButton, {noHoverWindow, ourButton, ourButton}},
      {ourButton, ourButton, {noHoverWindow, noHoverWindow, ourButton}},
      // Leaving for another program's window: "left" to ours, nothing to it.
      {ourButton, foreignWindow, {ourButton, noHoverWindow, foreignWindow}},
      {foreignWindow, ourLink, {noHoverWindow, ourLink, ourLink}},
      {ourButton, ourLink, {ourButton, ourLink, ourLink}},
      {ourLink, noHoverWindow, {ourLink, noHoverWindow, noHoverWindow}},
      {foreignWindow, foreignWindow + 1, {noHoverWindow, noHoverWindow, foreignWindow + 1}},
  };
  for (const Case& c : cases) {
    const HoverTransition got = hoverTransition(c.tracked, c.under, listens);
    EXPECT_EQ(got.leave, c.expected.leave) << c.tracked << " -> " << c.under;
    EXPECT_EQ(got.enter, c.expected.enter) << c.tracked << " -> " << c.under;
    EXPECT_EQ(got.tracked, c.expected.tracked) << c.tracked << " -> " << c.under;
  }
}

}  // namespace
}  // namespace orvicel
