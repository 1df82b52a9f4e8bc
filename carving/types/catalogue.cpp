#include "carving/types/catalogue.h"

#include <array>

#include "carving/types/catalogue_rows.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

namespace {

constexpr RawFileType openingSentinel = pendingType(0, ".first", "FIRST", 0, "");
constexpr RawFileType closingSentinel = outcomeType(rawClosingSentinel, ".last", "LAST", "");

using Catalogue = std::array<const RawFileType*, rawTypeCount>;

// Places every row at its position. A position given twice or left empty
// stops the build.
constexpr Catalogue buildCatalogue() {
  Catalogue catalogue{};
  catalogue[0] = &openingSentinel;
  catalogue[rawClosingSentinel] = &closingSentinel;
  raw_types::forEachRow([&catalogue](const RawFileType& type) {
    if (type.index >= rawTypeCount || catalogue[type.index] != nullptr) throw "a catalogue position is taken twice";
    catalogue[type.index] = &type;
  });
  for (const RawFileType* type : catalogue) {
    if (type == nullptr) throw "a catalogue position is empty";
  }
  return catalogue;
}

static_assert(raw_types::rowCount == 288, "the catalogue holds 288 types");

constexpr Catalogue catalogue = buildCatalogue();

// A shared counter belongs to a record that counts in its own.
constexpr bool countersAreOwned() {
  for (const RawFileType* type : catalogue) {
    if (catalogue[type->countsIn]->countsIn != type->countsIn) return false;
  }
  return true;
}
static_assert(countersAreOwned());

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
