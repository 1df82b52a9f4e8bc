/*
 * Tests the drawing maths behind the start window's animations. spinnerFrame lays out
 * spinnerFrames dots in a box with one fully dark lead dot. pulseBrightness and nextPulsePhase
 * drive a brightness wave, and pulseOverWhite scales a blue-green-red-alpha pixel and lays it over
 * white.
 */
#include "app/start_window/start_animations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace orvicel {
namespace {

TEST(Spinner, TheDarkestDotGoesRoundAndEveryDotStaysInThePicture) {
  for (int frame = 0; frame < spinnerFrames; ++frame) {
    const auto dots = spinnerFrame(frame, 24, 20);
    const auto darkest = std::min_element(dots.begin(), dots.end(),
                                          [](const SpinnerDot& a, const SpinnerDot& b) { return a.fade < b.fade; });
    // The lead dot, with fade 0, is the dot whose index equals the frame number.
    EXPECT_EQ(darkest - dots.begin(), frame);
    EXPECT_EQ(darkest->fade, 0);
    for (const SpinnerDot& dot : dots) {
      EXPECT_GE(dot.x - dot.radius, 0.0);
      EXPECT_LE(dot.x + dot.radius, 24.0);
      EXPECT_GE(dot.y - dot.radius, 0.0);
      EXPECT_LE(dot.y + dot.radius, 20.0);
    }
    // The one just behind the lead is darker than the one before the lead.
    const auto behind = static_cast<std::size_t>((frame + spinnerFrames - 1) % spinnerFrames);
    const auto ahead = static_cast<std::size_t>((frame + 1) % spinnerFrames);
    EXPECT_LT(dots[behind].fade, dots[ahead].fade);
  }
  EXPECT_EQ(spinnerFrame(spinnerFrames + 3, 24, 24)[3].fade, 0) << "frames wrap";
  EXPECT_EQ(spinnerFrame(0, 0, 0)[0].radius, 0.0) << "no picture, no dots";
}

TEST(Pulse, BrightnessSwingsBetweenItsBoundsAndThePhaseWraps) {
  // These points fit 0.925 + 0.075·sin(phase): 0.925 at 0, 1.0 at π/2 and 0.85 at 3π/2.
  EXPECT_DOUBLE_EQ(pulseBrightness(0), 0.925);
  EXPECT_DOUBLE_EQ(pulseBrightness(std::numbers::pi / 2), 1.0);
  EXPECT_DOUBLE_EQ(pulseBrightness(3 * std::numbers::pi / 2), 0.85);
  double phase = 0;
  for (int tick = 0; tick < 1000; ++tick) {
    phase = nextPulsePhase(phase);
    ASSERT_GE(phase, 0.0);
    ASSERT_LT(phase, 2 * std::numbers::pi);
  }
}

TEST(Pulse, PixelsAreBrightenedAndLaidOverWhite) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> pixel;  // blue, green, red, alpha
    double brightness;
    std::vector<std::uint8_t> expected;
  };
  // Brightness multiplies each colour channel and clips at 255, so 250×1.1 gives 255 and 10×1.1
  // gives 11. Alpha then mixes the result with white: alpha 0 gives white, black at 128 gives 127,
  // and the output alpha is 255.
  const Case cases[] = {
      {"opaque, darker", {200, 100, 0, 255}, 0.85, {170, 85, 0, 255}},
      {"opaque, brighter cut at white", {250, 100, 10, 255}, 1.1, {255, 110, 11, 255}},
      {"transparent is white", {0, 0, 0, 0}, 1.0, {255, 255, 255, 255}},
      {"half transparent black is grey", {0, 0, 0, 128}, 1.0, {127, 127, 127, 255}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out(4, 7);
    pulseOverWhite(c.pixel, c.brightness, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  // Eight input bytes but six output bytes, so only the first whole pixel is written. The last two
  // bytes keep their fill of 7.
  std::vector<std::uint8_t> shortOut(6, 7);
  pulseOverWhite(std::vector<std::uint8_t>(8, 0), 1.0, shortOut);
  EXPECT_EQ(shortOut[4], 7) << "a part of a pixel is left alone";
}

}  // namespace
}  // namespace orvicel
