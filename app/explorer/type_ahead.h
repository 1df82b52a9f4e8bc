// Finding a row by typing the first characters of its name: the typed
// characters collect for as long as the user keeps typing (the window's
// timer ends the run), and each one moves the focus to the next row whose
// name starts with what was typed, case-insensitively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/explorer/listing.h"

namespace orvicel {

inline constexpr std::size_t typeAheadCapacity = 511;

class TypeAhead {
 public:
  // Whether a character is taken: not a Space that would start a run (a
  // Space inside a run is part of the name typed), and not while there is
  // no listing to search or a listing is being made.
  bool takes(char16_t character, bool listingReady) const;

  // Adds a character (when the run is full it is dropped) and returns the
  // row to focus: searching from the row after `focused` (-1: from the
  // top) to the end, then once from the top; none when nothing matches,
  // which also ends the run.
  std::optional<std::size_t> type(char16_t character, const Listing& listing, std::int64_t focused);
  // The thumbnail view searches from the first row.
  std::optional<std::size_t> typeFromTop(char16_t character, const Listing& listing);

  bool running() const { return !typed_.empty(); }
  std::u16string_view typed() const { return typed_; }
  // The timer's end of a run.
  void end() { typed_.clear(); }

 private:
  std::u16string typed_;
};

// Whether `name` begins with `typed`, ignoring case.
bool nameStartsWith(std::u16string_view name, std::u16string_view typed);

}  // namespace orvicel
