// The Recycle Bin tile of the start window's icon row. Files deleted within
// the last day are far easier to get back from the bin than by recovery, so
// when the bin holds some, the tile blinks and a balloon says so until the
// user clicks the tile or the balloon, or about seven seconds have passed.
//
// The tile only decides; the window carries the decisions out (balloon,
// icon, blink timer, tooltip).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/start_window/recycle_bin_check.h"

namespace orvicel {

inline constexpr std::chrono::milliseconds recycleBlinkInterval{333};
// The blink tick that dismisses the balloon: about seven seconds.
inline constexpr int recycleBlinkTicksShown = 21;

enum class TileIcon : std::uint8_t { normal, highlighted };
enum class BlinkTimer : std::uint8_t { unchanged, start, stop };

struct TileDecisions {
  bool showBalloon = false;
  bool hideBalloon = false;
  std::optional<TileIcon> icon = std::nullopt;  // none: the icon stays as it is
  BlinkTimer timer = BlinkTimer::unchanged;
  bool standardTooltip = false;

  bool operator==(const TileDecisions&) const = default;
};

class RecycleBinTile {
 public:
  // Hovering pauses the blinking only on the window's first opening in a
  // run: later openings do not blink unless the report came late.
  explicit RecycleBinTile(bool firstOpening) : firstOpening_(firstOpening) {}

  TileDecisions reported(RecycleBinState state);
  TileDecisions blinkTick();
  // A click on the tile (which the window also answers by opening the bin).
  TileDecisions tileClicked();
  TileDecisions balloonClicked();
  TileDecisions hoverEntered();
  TileDecisions hoverLeft();

  bool blinking() const { return blinking_; }
  bool balloonShown() const { return balloonShown_; }

 private:
  TileDecisions dismiss();

  bool firstOpening_;
  bool dismissed_ = false;  // by a click on the tile or the balloon, or by time
  bool blinking_ = false;
  bool balloonShown_ = false;
  TileIcon icon_ = TileIcon::normal;
  int ticks_ = 0;
};

}  // namespace orvicel
