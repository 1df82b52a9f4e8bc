#include "carving/types/catalogue.h"

#include <array>

#include "carving/types/catalogue_rows.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

namespace {

constexpr RawFileType openingSentinel = pendingType(0, ".first", "FIRST", 0, "");
constexpr RawFileType closingSentinel = outcomeType(rawClosingSentinel, ".last", "LAST", "");

using Catalogue = std::array<const RawFileType*, rawTypeCount>;

// The positions the rows take and the counter each counts in, checked on
// their values alone: GCC cannot evaluate a comparison of an object's
// address with null in a constant expression once the undefined-behaviour
// sanitizer checks pointers, so the checks never look through the table.
struct Positions {
  std::array<bool, rawTypeCount> taken{};
  std::array<RawTypeIndex, rawTypeCount> countsIn{};

  constexpr void take(const RawFileType& type) {
    if (type.index >= rawTypeCount || taken[type.index]) throw "a catalogue position is taken twice";
    taken[type.index] = true;
    countsIn[type.index] = type.countsIn;
  }
};

constexpr Positions checkedPositions() {
  Positions positions;
  positions.take(openingSentinel);
  positions.take(closingSentinel);
  raw_types::forEachRow([&positions](const RawFileType& type) { positions.take(type); });
  for (const bool taken : positions.taken) {
    if (!taken) throw "a catalogue position is empty";
  }
  return positions;
}

static_assert(raw_types::rowCount == 288, "the catalogue holds 288 types");

constexpr Positions positions = checkedPositions();

// A shared counter belongs to a record that counts in its own.
constexpr bool countersAreOwned() {
  for (const RawTypeIndex counter : positions.countsIn) {
    if (counter >= rawTypeCount || positions.countsIn[counter] != counter) return false;
  }
  return true;
}
static_assert(countersAreOwned());

// Every position is taken exactly once (checked above).
constexpr Catalogue buildCatalogue() {
  Catalogue catalogue{};
  catalogue[0] = &openingSentinel;
  catalogue[rawClosingSentinel] = &closingSentinel;
  raw_types::forEachRow([&catalogue](const RawFileType& type) { catalogue[type.index] = &type; });
  return catalogue;
}

constexpr Catalogue catalogue = buildCatalogue();

}  // namespace

std::span<const RawFileType* const> rawTypeCatalogue() { return catalogue; }

const RawFileType* findRawType(std::uint32_t index) { return index < rawTypeCount ? catalogue[index] : nullptr; }

bool isCountedRawType(RawTypeIndex index) {
  return index != noRawType && index < rawClosingSentinel && catalogue[index]->countsIn == index;
}

std::string_view rawEntryExtensionA(const ScanEntry& entry) {
  const RawFileType* type = findRawType(entry.typeIndex.get());
  return type == nullptr ? std::string_view{} : type->extensionNarrow();
}

std::u16string_view rawEntryExtensionW(const ScanEntry& entry) {
  const RawFileType* type = findRawType(entry.typeIndex.get());
  return type == nullptr ? std::u16string_view{} : type->extensionW();
}

}  // namespace orvicel
