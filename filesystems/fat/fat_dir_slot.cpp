/*
 * Tests and decodes single 32-byte FAT folder slots: whether a slot can be an entry at all, which
 * bytes an 8.3 name may hold, the 8.3 name as text, the long-name checksum and its inverse, and
 * the 13 UTF-16 units that a long-name slot spreads over three fields.
 */
#include "filesystems/fat/fat_dir_slot.h"

#include <algorithm>

#include "core/activity_table.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

// Twenty slots of 13 units give 260 units, which is enough for fatMaxLongNameUnits.
constexpr std::uint8_t maxLongNameSequence = 20;

// Characters that neither kind of name may hold.
bool isForbiddenNameChar(std::uint32_t c) {
  switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

// Where the 13 units of a long-name slot lie: 5 at byte 1, 6 at 14, 2 at 28.
constexpr std::array<std::uint8_t, fatLongNameUnitsPerSlot> longNameUnitOffsets = {1,  3,  5,  7,  9,  14, 16,
                                                                                   18, 20, 22, 24, 28, 30};

}  // namespace

std::uint32_t fatSlotFirstCluster(FatSlot slot) {
  // For example, a high half of 0x0001 and a low half of 0x0002 give cluster 0x00010002.
  return (std::uint32_t{loadLittleEndian<std::uint16_t>(slot.data() + 20)} << 16) |
         loadLittleEndian<std::uint16_t>(slot.data() + 26);
}

bool isValidFatDirEntry(FatSlot slot) {
  const ActivityScope activity{ActivityId::isValidFatDirEntry};
  if (!isLongNameSlot(slot)) {
    // Masking 0x18 keeps the label and folder bits; a label (0x08 without 0x10) may pad its name
    // with zeros.
    const bool label = (slot[11] & 0x18) == 0x08;
    return std::none_of(slot.begin(), slot.begin() + 11,
                        [&](std::uint8_t c) { return isForbiddenNameChar(c) || (c == 0 && !label); });
  }
  // Bytes 26-27 are the first-cluster field, which a long-name slot keeps at 0.
  if (slot[26] != 0 || slot[27] != 0) return false;
  if (slot[0] != fatDeletedMark) {
    // Bit 0x40 marks the last slot of a set. A deleted slot has no sequence to test, because 0xE5
    // took its place.
    const std::uint8_t sequence = (slot[0] & 0x40) != 0 ? (slot[0] & 0x3F) : slot[0];
    if (sequence > maxLongNameSequence) return false;
  }
  const auto units = fatLongNameUnits(slot);
  return std::none_of(units.begin(), units.end(), [](char16_t u) { return isForbiddenNameChar(u); });
}

bool isShortNameChar(std::uint32_t byte) {
  const ActivityScope activity{ActivityId::isShortNameChar};
  // Only the low byte is tested, so 0x141 is taken as 0x41.
  const std::uint32_t c = byte & 0xFF;
  // Blank, zero padding, digits, capitals and some punctuation; lower-case letters 0x61-0x7A are
  // not accepted.
  return c == 0x00 || c == 0x20 || c == 0x21 || (c >= 0x23 && c <= 0x29) || c == 0x2D || (c >= 0x30 && c <= 0x39) ||
         (c >= 0x40 && c <= 0x5A) || (c >= 0x5E && c <= 0x60) || c == 0x7B || c == 0x7D || c == 0x7E;
}

bool isValidShortName(std::u16string_view text) {
  const ActivityScope activity{ActivityId::isValidShortName};
  // Units beyond the eleventh are not tested.
  const std::u16string_view name = text.substr(0, std::min<std::size_t>(text.size(), 11));
  return std::all_of(name.begin(), name.end(), [](char16_t u) { return isShortNameChar(u); });
}

std::size_t fatShortNameToText(MutableFatSlot slot, std::array<char, 13>& text) {
  const ActivityScope activity{ActivityId::fatShortNameToText};
  // Walks the base from byte 7 back and stops at the first byte that is neither blank nor zero;
  // "AB" followed by six blanks keeps "AB" and zeros the rest.
  for (std::size_t i = 8; i-- > 0 && (slot[i] == ' ' || slot[i] == 0);) slot[i] = 0;
  // The same for the extension, from byte 10 back to byte 8.
  for (std::size_t i = 11; i-- > 8 && (slot[i] == ' ' || slot[i] == 0);) slot[i] = 0;
  std::size_t length = 0;
  // A zero inside the base ends it, even if bytes follow it.
  for (std::size_t i = 0; i < 8 && slot[i] != 0; ++i) text[length++] = static_cast<char>(slot[i]);
  // The dot is written only when the trimmed extension is not empty; at most 8 + 1 + 3 characters,
  // so the terminator still fits in 13.
  if (slot[8] != 0) {
    text[length++] = '.';
    for (std::size_t i = 8; i < 11 && slot[i] != 0; ++i) text[length++] = static_cast<char>(slot[i]);
  }
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(length), text.end(), '\0');
  return length;
}

std::uint8_t fatShortNameChecksum(std::span<const std::uint8_t, 11> name) {
  std::uint8_t sum = 0;
  // Rotates the sum right by one bit, then adds the byte, modulo 256.
  for (const std::uint8_t c : name) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + c);
  return sum;
}

std::uint8_t fatFirstByteForChecksum(std::span<const std::uint8_t, 11> name, std::uint8_t checksum) {
  // Each step rotates right and adds a byte, so it can be undone: subtract
  // the byte and rotate left, from the last byte back to the second.
  std::uint8_t sum = checksum;
  // The sum starts at 0, so after the first step it equals byte 0. Undoing the steps for bytes 10
  // down to 1 therefore leaves that byte, and name[0] is never read.
  for (std::size_t i = 11; i-- > 1;) {
    sum = static_cast<std::uint8_t>(sum - name[i]);
    sum = static_cast<std::uint8_t>((sum << 1) | (sum >> 7));
  }
  return sum;
}

std::array<char16_t, fatLongNameUnitsPerSlot> fatLongNameUnits(FatSlot slot) {
  std::array<char16_t, fatLongNameUnitsPerSlot> units{};
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The units lie at unaligned offsets and are loaded little-endian.
    units[i] = static_cast<char16_t>(loadLittleEndian<std::uint16_t>(slot.data() + longNameUnitOffsets[i]));
  }
  return units;
}

}  // namespace orvicel
