/*
 * Computes the spinner's dot positions and shading and the warning icons' brightness pulse as
 * plain numbers, which the window code then paints.
 */
#include "app/start_window/start_animations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvicel {

std::array<SpinnerDot, spinnerFrames> spinnerFrame(int frame, int width, int height) {
  std::array<SpinnerDot, spinnerFrames> dots{};
  const int side = std::max(0, std::min(width, height));
  const double dotRadius = side / 10.0;
  // The ring radius leaves room for one dot radius, so every dot stays inside the square.
  const double ringRadius = side / 2.0 - dotRadius;
  // Brings any frame into 0..9, so a frame of -1 becomes 9 rather than a negative index.
  const int lead = ((frame % spinnerFrames) + spinnerFrames) % spinnerFrames;
  for (int index = 0; index < spinnerFrames; ++index) {
    // Clockwise from the top.
    const double angle = 2 * std::numbers::pi * index / spinnerFrames - std::numbers::pi / 2;
    SpinnerDot& dot = dots[static_cast<std::size_t>(index)];
    dot.x = width / 2.0 + ringRadius * std::cos(angle);
    dot.y = height / 2.0 + ringRadius * std::sin(angle);
    dot.radius = dotRadius;
    const int behind = (lead - index + spinnerFrames) % spinnerFrames;
    // The lead dot gets fade 0 and the one furthest behind gets 220, never full white; a dot three
    // behind gets 3 x 220 / 9 = 73.
    dot.fade = static_cast<std::uint8_t>(behind * 220 / (spinnerFrames - 1));
  }
  return dots;
}

double pulseBrightness(double phase) { return 0.925 + 0.075 * std::sin(phase); }

double nextPulsePhase(double phase) {
  const double next = phase + 0.1;
  return next >= 2 * std::numbers::pi ? next - 2 * std::numbers::pi : next;
}

void pulseOverWhite(std::span<const std::uint8_t> pixels, double brightness, std::span<std::uint8_t> out) {
  const std::size_t bytes = std::min(pixels.size(), out.size()) / 4 * 4;
  for (std::size_t at = 0; at < bytes; at += 4) {
    const unsigned alpha = pixels[at + 3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
      // Rounded to a whole level first, so that x87 and SSE arithmetic agree.
      const unsigned lit = static_cast<unsigned>(std::min(std::lround(pixels[at + channel] * brightness), 255L));
      // Example: a channel of 200 at brightness 1.0 and alpha 128 becomes 255 - 55 x 128 / 255 =
      // 228.
      out[at + channel] = static_cast<std::uint8_t>(255 - (255 - lit) * alpha / 255);
    }
    out[at + 3] = 255;
  }
}

}  // namespace orvicel
