// Finders of single markers in raw buffers: one byte and the JPEG end of
// image. Each returns a position or -1 when there is none (always -1 for an
// empty buffer); mind the conventions. The carving analysers search across
// units with findPatternAcrossUnits instead; these stay for their tests,
// fuzz target and benchmark.
#pragma once

#include <cstdint>

namespace orvicel {

// Position of the first byte `value`, counted from 1 (its offset plus one).
std::int64_t findByte(const std::uint8_t* buffer, std::uint32_t length, std::uint8_t value);

// Position of the first 0x1A (Ctrl+Z, the end of old text files), counted from 1.
std::int64_t findCtrlZ(const std::uint8_t* buffer, std::uint32_t length);

// Position of the first '!', counted from 1.
std::int64_t findExclamation(const std::uint8_t* buffer, std::uint32_t length);

// Offset of the D9 of the first FF D9 pair (the JPEG end-of-image marker).
std::int64_t findJpegEnd(const std::uint8_t* buffer, std::uint32_t length);

}  // namespace orvicel
