/*
 * Type-ahead over a listing: each character joins the run in typed_, rows are tried in a wrapping
 * order from just after the focused one, and the first whose name starts with the run, ignoring
 * case, is returned; no match clears the run.
 */
#include "app/explorer/type_ahead.h"

#include "core/case_tables.h"

namespace orvicel {

namespace {

std::optional<std::size_t> findFrom(const Listing& listing, std::u16string_view typed, std::size_t start) {
  const std::size_t count = listing.size();
  for (std::size_t step = 0; step < count; ++step) {
    // With 5 rows and start 3 the rows tried are 3, 4, 0, 1, 2, so the focused row is tried last;
    // a zero count would divide by zero, so type() never calls this for an empty listing.
    const std::size_t row = (start + step) % count;
    if (nameStartsWith(listing.name(row), typed)) return row;
  }
  return std::nullopt;
}

}  // namespace

bool nameStartsWith(std::u16string_view name, std::u16string_view typed) {
  if (name.size() < typed.size()) return false;
  return sameNameIgnoringCase(name.substr(0, typed.size()), typed);
}

bool TypeAhead::takes(char16_t character, bool listingReady) const {
  if (!listingReady) return false;
  return character != u' ' || running();
}

std::optional<std::size_t> TypeAhead::type(char16_t character, const Listing& listing, std::int64_t focused) {
  if (typed_.size() < typeAheadCapacity) typed_.push_back(character);
  // After the focused row to the end, then once from the top.
  const std::size_t start =
      focused < 0 || static_cast<std::uint64_t>(focused) + 1 >= listing.size() ? 0 : static_cast<std::size_t>(focused) + 1;
  const std::optional<std::size_t> match = listing.empty() ? std::nullopt : findFrom(listing, typed_, start);
  if (!match) typed_.clear();
  return match;
}

std::optional<std::size_t> TypeAhead::typeFromTop(char16_t character, const Listing& listing) {
  return type(character, listing, -1);
}

}  // namespace orvicel
