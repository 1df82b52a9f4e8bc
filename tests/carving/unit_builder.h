// Carving units for tests: 512 zero bytes with runs of bytes placed at
// offsets. Byte runs are string_view literals ("..."sv) so that they may hold
// zero bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "carving/dispatch/unit_head.h"

namespace orvicel::test {

using namespace std::string_view_literals;

using Unit = std::array<std::uint8_t, rawUnitHeadBytes>;
using Placement = std::pair<std::size_t, std::string_view>;

inline Unit unitWith(std::span<const Placement> placements) {
  Unit unit{};
  for (const auto& [offset, bytes] : placements) std::memcpy(unit.data() + offset, bytes.data(), bytes.size());
  return unit;
}

inline Unit unitWith(std::initializer_list<Placement> placements) {
  return unitWith(std::span<const Placement>(placements.begin(), placements.size()));
}

inline RawUnitHead headOf(const Unit& unit) { return RawUnitHead(unit); }

}  // namespace orvicel::test
