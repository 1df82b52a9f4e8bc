/*
 * Maps a button's draw flags to visual-style push-button states and a link's flags to its colour,
 * testing the flags in a fixed order so that one state wins when several are set.
 */
#include "app/controls/button_look.h"

namespace orvicel {

PushButtonState pushButtonBackgroundState(const ButtonDrawState& state) {
  // A button both pressed and hot draws as pressed; one disabled and defaulted draws as disabled.
  if (state.pressed) return PushButtonState::pressed;
  if (state.disabled) return PushButtonState::disabled;
  if (state.hot) return PushButtonState::hot;
  if (state.defaulted) return PushButtonState::defaulted;
  return PushButtonState::normal;
}

PushButtonState pushButtonTextState(const ButtonDrawState& state) {
  return state.disabled ? PushButtonState::disabled : PushButtonState::normal;
}

ColorRef linkTextColor(bool pressed, bool hot) {
  constexpr ColorRef pressedRed = 0x0000E0;
  constexpr ColorRef hotBlue = 0xFF0000;
  constexpr ColorRef restingNavy = 0x800000;
  if (pressed) return pressedRed;
  return hot ? hotBlue : restingNavy;
}

}  // namespace orvicel
