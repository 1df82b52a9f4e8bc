// The 32-byte directory entries of exFAT as this reader uses them: their
// type codes (a deleted entry has bit 0x80 of its type cleared) and the
// offsets of the fields read. All values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvicel::exfat {

inline constexpr std::size_t slotBytes = 32;

// Entry types.
inline constexpr std::uint8_t endOfFolder = 0x00;
inline constexpr std::uint8_t fileEntry = 0x85;
inline constexpr std::uint8_t deletedFileEntry = 0x05;
inline constexpr std::uint8_t streamEntry = 0xC0;
inline constexpr std::uint8_t deletedStreamEntry = 0x40;
inline constexpr std::uint8_t nameEntry = 0xC1;
inline constexpr std::uint8_t deletedNameEntry = 0x41;
inline constexpr std::uint8_t bitmapEntry = 0x81;
inline constexpr std::uint8_t upcaseEntry = 0x82;
inline constexpr std::uint8_t labelEntry = 0x83;
inline constexpr std::uint8_t unsetLabelEntry = 0x03;  // a label entry whose label was never set or was removed

constexpr bool isFileEntry(std::uint8_t type) { return type == fileEntry || type == deletedFileEntry; }
constexpr bool isStreamEntry(std::uint8_t type) { return type == streamEntry || type == deletedStreamEntry; }
constexpr bool isNameEntry(std::uint8_t type) { return type == nameEntry || type == deletedNameEntry; }
constexpr bool isLabelEntry(std::uint8_t type) { return type == labelEntry || type == unsetLabelEntry; }

// The types that make up folder data: entry sets, live or deleted, and the
// root folder's label, bitmap and up-case entries.
constexpr bool isFolderEntryType(std::uint8_t type) {
  return isFileEntry(type) || isStreamEntry(type) || isNameEntry(type) || isLabelEntry(type) ||
         type == bitmapEntry || type == upcaseEntry;
}

// File entry.
inline constexpr std::size_t fileSecondaryCount = 1;
inline constexpr std::size_t fileAttributes = 4;  // u16; the low byte holds the DOS attributes
inline constexpr std::size_t fileLastAccessed = 16;  // u32 timestamp
inline constexpr std::uint8_t minSecondaryCount = 2;
inline constexpr std::uint8_t maxSecondaryCount = 18;

// Stream Extension entry.
inline constexpr std::size_t streamFlags = 1;
inline constexpr std::uint8_t streamFlagNoFatChain = 0x02;
inline constexpr std::size_t streamNameLength = 3;
inline constexpr std::size_t streamFirstCluster = 20;  // u32
inline constexpr std::size_t streamDataLength = 24;    // u64

// File Name entry: 15 UTF-16 units from byte 2.
inline constexpr std::size_t nameUnitsOffset = 2;
inline constexpr std::size_t unitsPerNameEntry = 15;

// Allocation bitmap and up-case table entries: where their data lies.
inline constexpr std::size_t tableFirstCluster = 20;  // u32
inline constexpr std::size_t tableDataLength = 24;    // u64

// Volume label entry: up to 11 UTF-16 units from byte 2.
inline constexpr std::size_t labelCharacterCount = 1;
inline constexpr std::size_t labelUnitsOffset = 2;
inline constexpr std::size_t maxLabelUnits = 11;

// The first FAT entry: the media descriptor 0xF8 with the other bytes set.
inline constexpr std::uint32_t fatMediaEntry = 0xFFFFFFF8;
inline constexpr std::uint32_t fatEndOfChain = 0xFFFFFFFF;

}  // namespace orvicel::exfat
