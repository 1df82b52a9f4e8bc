// The carving walk's text pass as the tests need it: a noise volume with a
// text written into it, and a walk over every unit that offers each to the
// text detectors, skipping what a hit covers, as the engine does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "carving/text/text_detection.h"

namespace orvicel::test {

// Pseudo-random bytes: no run of text in them is longer than a few bytes.
std::vector<std::uint8_t> noiseBytes(std::size_t count, std::uint64_t seed);

// `leadUnits` units of noise, the text, zeros to the end of its last unit and
// one unit more (the free space behind a file), then `trailUnits` of noise.
struct NoiseVolume {
  std::vector<std::uint8_t> bytes;
  std::uint64_t textOffset = 0;
};
NoiseVolume noiseVolumeWith(std::span<const std::uint8_t> text, std::uint32_t unitBytes, std::size_t leadUnits = 4,
                            std::size_t trailUnits = 4);

struct FoundText {
  std::uint64_t offset = 0;
  RawTypeIndex type = noRawType;
  RawSize size = 0;
  std::u16string name;
  bool fillsFirstUnit = false;
};

// Every text the detectors report, the volume read through a scan buffer of
// `bufferUnits` units at a time.
std::vector<FoundText> runTextPass(std::span<const std::uint8_t> volume, std::uint32_t unitBytes,
                                   std::uint32_t bufferUnits, const TextScanFlags& flags);

// One detector on the unit at `offset` of a volume held in memory, the scan
// buffer holding that unit and those behind it up to `bufferUnits`.
enum class Detector { eightBit, utf16 };
FoundText detectAt(std::span<const std::uint8_t> volume, std::uint32_t unitBytes, std::uint64_t offset,
                   Detector detector, const TextScanFlags& flags, std::uint32_t bufferUnits = 1,
                   std::uint32_t stepsBefore = 0);

// UTF-8 to UTF-16, for expected names written as UTF-8 literals.
std::u16string utf16Of(std::string_view utf8);

}  // namespace orvicel::test
