// The start window's row of icons in its status bar, from the left: the
// language (its flag), the online help, the About box, the review page and
// the Recycle Bin tile. An icon whose part of the program is missing is
// greyed. The tile blinks, with a balloon over it, when the bin holds
// freshly deleted files (RecycleBinTile decides, this row carries it out).
#pragma once

#include <windows.h>

#include <string_view>

#include "app/start_window/recycle_bin_tile.h"
#include "app/start_window/win32/start_window_tools.h"

namespace orvicel::win32 {

inline constexpr UINT_PTR recycleBlinkTimer = 111;
// Posted to the window by a click on the balloon.
inline constexpr UINT msgRecycleBalloonClicked = 0x706;

class StartIconRow {
 public:
  // tooltip: the window's tooltip window (null: no tooltips).
  StartIconRow(HWND window, const StartWindowTools& tools, HWND tooltip, bool firstOpening);
  ~StartIconRow();
  StartIconRow(const StartIconRow&) = delete;
  StartIconRow& operator=(const StartIconRow&) = delete;

  static bool isIcon(int id);

  // The texts and the flag of the current language; the window calls it
  // once the row is made and whenever the language changes.
  void localize();
  // After the window moved or changed size: the bar keeps to its bottom,
  // the icons to the bar's right end, the balloon to the tile.
  void layout();
  // After the window moved: the balloon keeps to the tile.
  void followWindow();

  // An icon's WM_COMMAND (the code says clicked, hovered or left).
  void command(int id, WORD code);
  void reported(RecycleBinState state);
  void blinkTick();
  void balloonClicked();

 private:
  void apply(const TileDecisions& decisions);
  void placeBalloon(bool shown);
  void setStandardTip();
  void setTip(int id, std::u16string_view tip);
  void showPictures(int id, TileIcon tile);
  HWND icon(int id) const;

  HWND window_;
  const StartWindowTools& tools_;
  HWND tooltip_;
  HWND status_ = nullptr;
  HWND holder_ = nullptr;  // the icons' parent: the status bar, or the window without one
  HWND balloon_ = nullptr;
  RecycleBinTile tile_;
};

}  // namespace orvicel::win32
