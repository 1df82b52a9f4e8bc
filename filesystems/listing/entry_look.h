// The looks of an entry in the views, which each file system's listing
// rules decide (listing_rules.h).
#pragma once

#include <cstdint>

namespace orvicel {

// The state an entry is shown in; the views draw it in the colour the user
// set for it (app/colors keeps the colours in this order, which is stored)
// or turn it into a tree picture.
enum class EntryLook : std::uint8_t {
  existing,
  deleted,
  overwritten,
  notDetected,
  compressed,
  encrypted,
  special,
};

}  // namespace orvicel
