// The committed samples of the program, document and 3D analyser tests.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {

// The bytes of tests/carving/formats/programs/data/`name`; the test fails when the
// sample cannot be read.
std::vector<std::uint8_t> programSample(std::string_view name);

// Runs the analyser on `file` placed at a unit boundary behind noise, with
// `follower` directly behind its last byte and noise after that; the scan
// buffer holds one unit, so the analyser must read past it.
AnalysedHit analyseBeforeFollower(RawSizeAnalyser analyser, std::span<const std::uint8_t> file,
                                  std::span<const std::uint8_t> follower, std::uint32_t unitBytes);

}  // namespace orvicel::test
