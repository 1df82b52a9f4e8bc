// How the program's own controls look in each of their states: the visual
// style's push-button states of a themed button and the colours of a link.
// Portable, so that the mapping is tested natively.
#pragma once

#include "app/colors/display_colors.h"

namespace orvicel {

struct ButtonDrawState {
  bool pressed = false;
  bool disabled = false;
  bool hot = false;        // the cursor is over the button
  bool defaulted = false;  // focused, or the dialog's default button
};

// The visual style's push-button states (the values of PBS_* in vsstyle.h).
enum class PushButtonState : int {
  normal = 1,
  hot = 2,
  pressed = 3,
  disabled = 4,
  defaulted = 5,
};

// The background's state: a press wins over everything, then disabled,
// then hot, then defaulted.
PushButtonState pushButtonBackgroundState(const ButtonDrawState& state);

// The label only tells disabled from normal.
PushButtonState pushButtonTextState(const ButtonDrawState& state);

// A link's text colour: pressed, else hot, else at rest.
ColorRef linkTextColor(bool pressed, bool hot);

}  // namespace orvicel
