// One 32-byte slot of a FAT folder: the 8.3 entry and the long-name slot,
// their validity tests and the texts they hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvicel {

inline constexpr std::uint32_t fatSlotBytes = 32;
inline constexpr std::uint8_t fatAttributeLongName = 0x0F;
inline constexpr std::uint8_t fatDeletedMark = 0xE5;
// A live entry whose name really begins with the byte 0xE5 stores 0x05.
inline constexpr std::uint8_t fatEscapedE5 = 0x05;
// Slot byte 12: the base name, the extension, shown in lower case.
inline constexpr std::uint8_t fatLowerCaseBase = 0x08;
inline constexpr std::uint8_t fatLowerCaseExtension = 0x10;
// A long name never has more units than this.
inline constexpr std::size_t fatMaxLongNameUnits = 255;
inline constexpr std::size_t fatLongNameUnitsPerSlot = 13;

using FatSlot = std::span<const std::uint8_t, fatSlotBytes>;
using MutableFatSlot = std::span<std::uint8_t, fatSlotBytes>;

constexpr bool isLongNameSlot(FatSlot slot) { return slot[11] == fatAttributeLongName; }

// The first cluster an 8.3 slot names: high half from bytes 20-21, low
// half from bytes 26-27.
std::uint32_t fatSlotFirstCluster(FatSlot slot);

// Whether a slot can be a folder entry at all: no character a name may not
// hold, and (8.3) no zero in the name unless it is a volume label, (long
// name) the fixed zero at bytes 26-27 and a sequence number of at most 20.
bool isValidFatDirEntry(FatSlot slot);

// The bytes an 8.3 name may hold (on the low byte of `byte`), and a UTF-16
// text whose first 11 units all are such bytes.
bool isShortNameChar(std::uint32_t byte);
bool isValidShortName(std::u16string_view text);

// The 8.3 name as text: "BASE.EXT" or "BASE", zero-terminated. Trailing
// spaces of the base and the extension are overwritten with zeros in the
// slot itself. Returns the length without the terminator.
std::size_t fatShortNameToText(MutableFatSlot slot, std::array<char, 13>& text);

// The checksum of the 11 name bytes that each long-name slot of the name's
// set carries at byte 13.
std::uint8_t fatShortNameChecksum(std::span<const std::uint8_t, 11> name);

// The first name byte that gives `checksum` together with name bytes 1-10
// (the byte a delete overwrote).
std::uint8_t fatFirstByteForChecksum(std::span<const std::uint8_t, 11> name, std::uint8_t checksum);

// The 13 UTF-16 units of a long-name slot, in name order.
std::array<char16_t, fatLongNameUnitsPerSlot> fatLongNameUnits(FatSlot slot);

}  // namespace orvicel
