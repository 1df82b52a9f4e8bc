// The unit the engine tests' volumes are cut into and the first bytes of the
// kinds they plant there, one spelling for every test of the engine.
#pragma once

#include <cstdint>
#include <string_view>

#include "tests/carving/engine/engine_harness.h"

namespace orvicel::test {

inline constexpr std::uint32_t unit = EngineHarness::unit;
inline constexpr std::string_view jpegHead = "\xFF\xD8\xFF\xE0";
inline constexpr std::string_view zipHead = "PK\x03\x04";
inline constexpr std::string_view psdHead = "8BPS";

}  // namespace orvicel::test
