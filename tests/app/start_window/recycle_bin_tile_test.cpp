/*
 * Tests RecycleBinTile, which turns bin reports, blink ticks, clicks and hover into TileDecisions:
 * show or hide the balloon, set the icon, start or stop the blink timer, and restore the standard
 * tooltip. Each case replays its earlier events on a new tile and compares only what the last call
 * returns. The constructor flag decides whether hovering pauses the blinking. A separate test
 * checks how a message value is decoded into a bin state.
 */
#include "app/start_window/recycle_bin_tile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace orvicel {

// Googletest prints failing TileDecisions through this overload; it must sit in the type's
// namespace, outside the anonymous one, to be found.
void PrintTo(const TileDecisions& d, std::ostream* out) {
  *out << "{balloon " << (d.showBalloon ? "show" : "") << (d.hideBalloon ? "hide" : "") << ", icon "
       << (!d.icon ? "-" : *d.icon == TileIcon::normal ? "normal" : "highlighted") << ", timer "
       << (d.timer == BlinkTimer::start ? "start" : d.timer == BlinkTimer::stop ? "stop" : "-")
       << (d.standardTooltip ? ", standard tip" : "") << "}";
}

namespace {

// There is one event for each entry point of the tile, dispatched by apply.
enum class Event { fresh, notFresh, empty, unreachable, tick, click, balloonClick, enter, leave };

TileDecisions apply(RecycleBinTile& tile, Event event) {
  switch (event) {
    case Event::fresh: return tile.reported(RecycleBinState::holdsFreshFiles);
    case Event::notFresh: return tile.reported(RecycleBinState::holdsFiles);
    case Event::empty: return tile.reported(RecycleBinState::empty);
    case Event::unreachable: return tile.reported(RecycleBinState::unreachable);
    case Event::tick: return tile.blinkTick();
    case Event::click: return tile.tileClicked();
    case Event::balloonClick: return tile.balloonClicked();
    case Event::enter: return tile.hoverEntered();
    case Event::leave: return tile.hoverLeft();
  }
  // Only reached for a value outside the enum, which gives empty decisions.
  return {};
}

// The events given, with `count` blink ticks after the first of them.
std::vector<Event> withTicks(std::initializer_list<Event> events, int count, std::initializer_list<Event> after = {}) {
  // The ticks actually go after all of `events`, then `after` follows, so withTicks({fresh}, 21,
  // {enter}) gives fresh, 21 ticks, enter.
  std::vector<Event> all(events);
  all.insert(all.end(), static_cast<std::size_t>(count), Event::tick);
  all.insert(all.end(), after);
  return all;
}

const TileDecisions nothing{};
const TileDecisions startsBlinking{.showBalloon = true, .timer = BlinkTimer::start};
const TileDecisions standardTipOnly{.standardTooltip = true};
// Dismissal does everything at once: it hides the balloon, resets the icon, stops the timer and
// brings back the standard tip.
const TileDecisions dismissal{
    .hideBalloon = true, .icon = TileIcon::normal, .timer = BlinkTimer::stop, .standardTooltip = true};
const TileDecisions atRest{.icon = TileIcon::normal, .timer = BlinkTimer::stop};
const TileDecisions highlighted{.icon = TileIcon::highlighted};
const TileDecisions normal{.icon = TileIcon::normal};
const TileDecisions restarts{.timer = BlinkTimer::start};

struct TileCase {
  const char* name;
  bool firstOpening;
  std::vector<Event> before;
  Event last;
  TileDecisions expected;
};

class RecycleBinTileEvents : public testing::TestWithParam<TileCase> {};

TEST_P(RecycleBinTileEvents, DecidesWhatTheWindowDoes) {
  const TileCase& c = GetParam();
  RecycleBinTile tile(c.firstOpening);
  for (const Event event : c.before) apply(tile, event);
  EXPECT_EQ(apply(tile, c.last), c.expected);
}

// From this table, ticks 1 to 20 alternate highlighted and normal, the 21st dismisses, and later
// ticks return atRest. A click or hover always returns atRest after blinking, and dismissal
// happens only once.
const TileCase tileCases[] = {
    {"FreshFilesShowTheBalloonAndBlink", true, {}, Event::fresh, startsBlinking},
    {"OlderFilesOnlyGiveTheStandardTip", true, {}, Event::notFresh, standardTipOnly},
    {"AnEmptyBinOnlyGivesTheStandardTip", true, {}, Event::empty, standardTipOnly},
    {"AnUnreadableBinOnlyGivesTheStandardTip", true, {}, Event::unreachable, standardTipOnly},
    {"ASecondFreshReportShowsNothingMore", true, {Event::fresh}, Event::fresh, nothing},
    {"TheFirstTickHighlights", true, {Event::fresh}, Event::tick, highlighted},
    {"TheSecondTickGoesBackToNormal", true, {Event::fresh, Event::tick}, Event::tick, normal},
    {"TheTwentiethTickStillBlinks", true, withTicks({Event::fresh}, 19), Event::tick, normal},
    {"TheTwentyFirstTickDismisses", true, withTicks({Event::fresh}, 20), Event::tick, dismissal},
    {"ATickAfterTheDismissalLeavesTheTileAtRest", true, withTicks({Event::fresh}, 21), Event::tick, atRest},
    {"AClickOnTheTileDismisses", true, {Event::fresh, Event::tick}, Event::click, dismissal},
    {"AClickOnTheBalloonDismisses", true, {Event::fresh, Event::tick}, Event::balloonClick, dismissal},
    {"TheDismissalIsDoneOnce", true, {Event::fresh, Event::balloonClick}, Event::click, nothing},
    {"TicksDoNotDismissAgain", true, withTicks({Event::fresh, Event::balloonClick}, 20), Event::tick, atRest},
    {"ATickAfterAClickStopsTheTimerAtTheNormalIcon", true, {Event::fresh, Event::tick, Event::click}, Event::tick,
     atRest},
    {"AClickWithoutFreshFilesDismissesNothingShown", true, {Event::notFresh}, Event::click, dismissal},
    {"AFreshReportAfterAClickShowsNoBalloon", true, {Event::click}, Event::fresh, standardTipOnly},
    {"HoverStopsTheBlinking", true, {Event::fresh, Event::tick}, Event::enter, atRest},
    {"LeavingRestartsTheBlinking", true, {Event::fresh, Event::tick, Event::enter}, Event::leave, restarts},
    {"LeavingWithoutHoverChangesNothing", true, {Event::fresh, Event::tick}, Event::leave, nothing},
    {"HoverOnALaterOpeningKeepsBlinking", false, {Event::fresh, Event::tick}, Event::enter, nothing},
    {"LeavingOnALaterOpeningChangesNothing", false, {Event::fresh, Event::enter}, Event::leave, nothing},
    {"LeavingAfterAClickDoesNotRestart", true, {Event::fresh, Event::enter, Event::click}, Event::leave, nothing},
    {"LeavingAfterTheLastTickDoesNotRestart", true, withTicks({Event::fresh}, 21, {Event::enter}),
     Event::leave, nothing},
    {"LeavingBeforeAnyFreshFilesStartsNothing", true, {Event::notFresh, Event::enter}, Event::leave, nothing},
    {"HoverWithoutBlinkingChangesNothing", true, {Event::notFresh}, Event::enter, nothing},
    // The pause does not reset the count: 10 ticks, a pause, 10 more and
    // the 21st dismisses.
    {"TicksCountOnAcrossAHoverPause", true,
     [] {
       // Fresh, 10 ticks, a hover pause, then 10 more ticks. The last event is tick 21, which
       // dismisses.
       std::vector<Event> events = withTicks({Event::fresh}, 10, {Event::enter, Event::leave});
       events.insert(events.end(), 10, Event::tick);
       return events;
     }(),
     Event::tick, dismissal},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecycleBinTileEvents, testing::ValuesIn(tileCases),
                         [](const testing::TestParamInfo<TileCase>& row) { return std::string(row.param.name); });

// Only 2, 1, 0 and -1 map to their states. Every other value, including 258 whose low byte is 2,
// reads as unreachable.
TEST(RecycleBinTile, OnlyTheStatesThemselvesComeFromAMessage) {
  EXPECT_EQ(recycleBinStateOf(2), RecycleBinState::holdsFreshFiles);
  EXPECT_EQ(recycleBinStateOf(1), RecycleBinState::holdsFiles);
  EXPECT_EQ(recycleBinStateOf(0), RecycleBinState::empty);
  EXPECT_EQ(recycleBinStateOf(-1), RecycleBinState::unreachable);
  // 258 would read as 2 if cut to the state's byte.
  for (const std::intptr_t other : {std::intptr_t{258}, std::intptr_t{3}, std::intptr_t{-2}}) {
    EXPECT_EQ(recycleBinStateOf(other), RecycleBinState::unreachable) << other;
  }
}

// The last tick is left out of the alternation check: it dismisses with the normal icon, whereas
// the pattern would give highlighted at an odd tick.
TEST(RecycleBinTile, TheIconAlternatesOnEveryTickUntilTheBalloonGoes) {
  RecycleBinTile tile(true);
  tile.reported(RecycleBinState::holdsFreshFiles);
  std::vector<TileIcon> shown;
  for (int i = 0; i < recycleBlinkTicksShown; ++i) {
    const TileDecisions step = tile.blinkTick();
    ASSERT_TRUE(step.icon.has_value());
    shown.push_back(*step.icon);
    EXPECT_EQ(step.hideBalloon, i + 1 == recycleBlinkTicksShown) << "tick " << i + 1;
  }
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    EXPECT_EQ(shown[i], i % 2 == 0 ? TileIcon::highlighted : TileIcon::normal) << "tick " << i + 1;
  }
  EXPECT_EQ(shown.back(), TileIcon::normal) << "the tile rests at its normal icon";
  EXPECT_FALSE(tile.blinking());
  EXPECT_FALSE(tile.balloonShown());
}

}  // namespace
}  // namespace orvicel
