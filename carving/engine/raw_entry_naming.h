// Names and numbers of carved items. An item either carries a name an
// analyser found (or one built from a playing time), or is named from its
// number and its type's extension when it is shown or saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filesystems/store/name_store.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// How items are numbered. The reverse RAW scan walks the disk from its end,
// so its numbers count down from 999,999,999 and sorting by number still
// gives disk order.
enum class RawNumbering : std::uint8_t { forward, reverse };

inline constexpr std::uint32_t reverseNumberingBase = 1'000'000'000;

// The number of the item that made a type's counter `counter`.
std::uint32_t rawItemNumber(std::uint32_t counter, RawNumbering numbering);

// "HHh - MMm - SSs.mp3" from a playing time in milliseconds; empty for a
// time that is not a positive finite number.
std::u16string mp3DurationName(double milliseconds);

// "000000042 - <durationName>": the stored name of an item named from its
// playing time.
std::u16string numberedDurationName(std::uint32_t number, std::u16string_view durationName);

// The name an item keeps from the name its analyser or finisher found (in a
// tag, a title, a subject), made fit to be one file's name as the analysers'
// own names are (setFoundName): no control characters, path separators,
// colons or other characters a file name cannot hold, no device name, no
// blanks at its ends, no trailing dots, at most 255 units with the extension
// kept. Empty when the item is to be named from its number instead: a name
// beginning with '.', or one with nothing left.
std::u16string committedFoundName(std::u16string_view found);

// The name an item is shown and saved with: its stored name, or for a
// generated name its number in nine digits and its type's extension
// ("000000042.jpg"). Empty when the stored name is gone or the type index
// is not a type.
std::u16string formatRawEntryName(const ScanEntry& entry, const NameStore& names);

// The generated name alone: what formatRawEntryName gives an item without
// a stored name; the result lists' formatter for listings.
std::u16string generatedRawEntryName(const ScanEntry& entry);

}  // namespace orvicel
