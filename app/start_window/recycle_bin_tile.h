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

namespace orvicel {

// What the background look at the Recycle Bin found.
enum class RecycleBinState : std::int8_t {
  unreachable = -1,  // the shell's Recycle Bin could not be read
  empty = 0,
  holdsFiles = 1,
  holdsFreshFiles = 2,  // at least one item deleted less than a day ago
};

// The state a window message carries; a value no state has is taken as a
// bin that could not be read.
RecycleBinState recycleBinStateOf(std::intptr_t value);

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
  bool freshFiles_ = false;
  bool clicked_ = false;
  bool dismissed_ = false;
  bool blinking_ = false;
  bool balloonShown_ = false;
  TileIcon icon_ = TileIcon::normal;
  int ticks_ = 0;
};

}  // namespace orvicel
