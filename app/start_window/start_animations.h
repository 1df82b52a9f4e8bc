// The start window's two animations, as numbers the window draws: the
// spinner beside "Searching..." while the drives are listed (a ring of dots
// whose darkest dot goes round), and the slow pulse of the warning icons
// that says "read this before you recover" (each pixel a little brighter,
// then a little darker, over the window's white).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvicel {

inline constexpr int spinnerFrames = 10;
inline constexpr std::chrono::milliseconds spinnerTick{33};

struct SpinnerDot {
  double x = 0;  // centre, in pixels from the picture's top left
  double y = 0;
  double radius = 0;
  // How far the dot is faded towards white: 0 the full colour, 255 white.
  std::uint8_t fade = 0;
};

// The dots of one frame (0..spinnerFrames-1) of a width x height picture,
// centred in it; the dot at the frame's position is the darkest, the ones
// behind it fade out.
std::array<SpinnerDot, spinnerFrames> spinnerFrame(int frame, int width, int height);

// The pulse: the pictures are recomputed at each tick of the window's
// timer (which Windows holds to about 10 ms at the least) and the phase
// moves on by a tenth of a radian.
inline constexpr std::chrono::milliseconds pulseTick{1};

double pulseBrightness(double phase);  // 0.85 .. 1.0
double nextPulsePhase(double phase);   // wraps at 2 pi

// A 32-bit picture (blue, green, red, alpha per pixel) brightened by
// `brightness` and laid over white: every colour channel c becomes
// 255 - (255 - min(c * brightness, 255)) * alpha / 255, alpha 255. `out`
// is as long as `pixels`; a trailing part of a pixel is left alone.
void pulseOverWhite(std::span<const std::uint8_t> pixels, double brightness, std::span<std::uint8_t> out);

}  // namespace orvicel
