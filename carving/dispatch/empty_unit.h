// Units that the walk passes over without a look at their type: erased or
// never-written flash and disk areas, blank text, zero-filled space and one
// fill pattern that formatting tools leave behind.
#pragma once

#include "carving/dispatch/unit_head.h"

namespace orvicel {

inline bool isEmptyUnit(RawUnitHead head) {
  const std::uint32_t first = headU32<0>(head);
  const std::uint32_t second = headU32<4>(head);
  return first == 0xFFFFFFFF || first == 0x20202020 || first == 0x55555555 || first == 0xAAAAAAAA ||
         (first == 0 && second == 0) || (first == 0x9009884D && second == 0xF032B8B5);
}

}  // namespace orvicel
