// The ordered list of every carvable type. A carved entry and a scan session
// file keep a type by its position here, so positions never change: new
// types are added before the closing sentinel only by a format change.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "carving/types/raw_file_type.h"

namespace orvicel {

struct ScanEntry;

// Records in the catalogue: the opening sentinel, 288 types, the closing one.
inline constexpr std::size_t rawTypeCount = 290;
inline constexpr RawTypeIndex rawClosingSentinel = rawTypeCount - 1;

// The records in catalogue order.
std::span<const RawFileType* const> rawTypeCatalogue();

// The record at `index`, or none when the index lies outside the catalogue
// (a damaged session file can hold any number).
const RawFileType* findRawType(std::uint32_t index);

// Whether a type's counter and results-tree item are kept per exploration:
// every type that counts in its own counter. The sentinels are not types.
bool isCountedRawType(RawTypeIndex index);

// The extension of a carved entry's type without its dot, in the 8-bit and
// the UTF-16 form; empty when the entry's type index is not a type.
std::string_view rawEntryExtensionA(const ScanEntry& entry);
std::u16string_view rawEntryExtensionW(const ScanEntry& entry);

}  // namespace orvicel
