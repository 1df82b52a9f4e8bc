#include "app/start_window/recycle_bin_tile.h"

namespace orvicel {

TileDecisions RecycleBinTile::reported(RecycleBinState state) {
  if (state != RecycleBinState::holdsFreshFiles) return {.standardTooltip = true};
  // A user who has been to the bin already (or sent the balloon away) is
  // not called back to it by a late report.
  if (dismissed_) return {.standardTooltip = true};
  if (balloonShown_) return {};
  balloonShown_ = true;
  blinking_ = true;
  return {.showBalloon = true, .timer = BlinkTimer::start};
}

TileDecisions RecycleBinTile::blinkTick() {
  // A tick that was already queued when the blinking stopped only leaves the
  // tile at rest.
  if (!blinking_) {
    blinking_ = false;
    icon_ = TileIcon::normal;
    return {.icon = TileIcon::normal, .timer = BlinkTimer::stop};
  }
  icon_ = icon_ == TileIcon::normal ? TileIcon::highlighted : TileIcon::normal;
  if (++ticks_ >= recycleBlinkTicksShown) return dismiss();
  return {.icon = icon_};
}

TileDecisions RecycleBinTile::tileClicked() { return dismiss(); }

TileDecisions RecycleBinTile::balloonClicked() { return dismiss(); }

TileDecisions RecycleBinTile::hoverEntered() {
  if (!firstOpening_ || !blinking_) return {};
  blinking_ = false;
  icon_ = TileIcon::normal;
  return {.icon = TileIcon::normal, .timer = BlinkTimer::stop};
}

TileDecisions RecycleBinTile::hoverLeft() {
  // Only a balloon still up (fresh files reported, not dismissed) blinks again.
  if (!firstOpening_ || !balloonShown_ || blinking_) return {};
  blinking_ = true;
  return {.timer = BlinkTimer::start};
}

TileDecisions RecycleBinTile::dismiss() {
  if (dismissed_) return {};
  dismissed_ = true;
  blinking_ = false;
  balloonShown_ = false;
  icon_ = TileIcon::normal;
  return {.hideBalloon = true, .icon = TileIcon::normal, .timer = BlinkTimer::stop, .standardTooltip = true};
}

}  // namespace orvicel
