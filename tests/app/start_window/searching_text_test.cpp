/*
 * Checks SearchingText, an animation that types its text out one character per tick and then
 * cycles its trailing dots. frames() runs it for a number of ticks and collects each frame's text
 * and, if asked, the delay it requests before the next tick.
 */
#include "app/start_window/searching_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvicel {
namespace {

std::vector<std::u16string> frames(std::u16string_view text, int ticks, std::vector<long>* intervals = nullptr) {
  SearchingText animation(text);
  std::vector<std::u16string> shown;
  for (int i = 0; i < ticks; ++i) {
    const SearchingText::Frame frame = animation.tick();
    shown.push_back(frame.text);
    if (intervals != nullptr) intervals->push_back(static_cast<long>(frame.nextTick.count()));
  }
  return shown;
}

TEST(SearchingText, IsTypedOutThenItsDotsCycle) {
  std::vector<long> intervals;
  const std::vector<std::u16string> shown = frames(u"Go...", 11, &intervals);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"G", u"Go", u"Go.", u"Go..", u"Go...", u"Go", u"Go.", u"Go..",
                                                u"Go...", u"Go", u"Go."}));
  // The first four ticks type characters and wait 250. The tick that completes the text, and every
  // dot tick after it, waits 200.
  EXPECT_EQ(intervals, (std::vector<long>{250, 250, 250, 250, 200, 200, 200, 200, 200, 200, 200}))
      << "typing is slower than the dots";
}

TEST(SearchingText, ATextShorterThanItsDotsStaysWhole) {
  // "..." is all dots, so the cycle drops both and shows empty, then one dot, then two. An empty
  // text stays empty.
  EXPECT_EQ(frames(u"..", 5), (std::vector<std::u16string>{u".", u"..", u"", u".", u".."}));
  EXPECT_EQ(frames(u"", 2), (std::vector<std::u16string>{u"", u""}));
}

}  // namespace
}  // namespace orvicel
