// Raw byte helpers for the carving analysers and the list code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvicel {

// Copies n bytes; source and destination may overlap, in either direction.
void copyBackward(void* destination, const void* source, std::size_t n);

// The first offset at which the pattern occurs in the data, or -1. The
// offsets tried are 0 .. data.size() - pattern.size() - 1: a match that
// would end exactly at the data's last byte is not reported, as the
// analysers that call this expect, so the data must be longer than the
// pattern. An empty pattern is never found.
std::int64_t findBytes(std::span<const std::uint8_t> data, std::span<const std::uint8_t> pattern);

}  // namespace orvicel
