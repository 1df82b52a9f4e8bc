/*
 * Counts and assembles the long-name slots that precede an 8.3 slot. countLongNameSlots counts
 * consecutive long-name slots that share the live or deleted state. attachLongName walks back from
 * the 8.3 slot toward runStart, appending each slot's units, and stores the name in the handle. A
 * live set must match the 8.3 checksum and count up from 1 to the slot flagged last. A deleted set
 * has lost its name's first byte, so the byte the checksum implies must instead be plausible.
 */
#include "filesystems/fat/fat_long_name.h"

#include <array>
#include <string>

#include "filesystems/fat/fat_dir_slot.h"

namespace orvicel {
namespace {

constexpr std::uint8_t lastSlotFlag = 0x40;
// With 13 units per slot, 20 slots hold 260 units.
constexpr std::uint32_t maxSetSlots = 20;

FatSlot slotAtOffset(std::span<const std::uint8_t> folder, std::uint32_t offset) {
  return FatSlot(folder.subspan(offset, fatSlotBytes));
}

std::span<const std::uint8_t, 11> nameBytes(FatSlot slot) { return slot.first<11>(); }

// Appends a slot's units to the name; false once the name has ended.
bool appendUnits(FatSlot slot, std::u16string& name) {
  for (const char16_t unit : fatLongNameUnits(slot)) {
    // A 0x0000 unit ends a name and 0xFFFF pads its last slot; reaching fatMaxLongNameUnits stops
    // the name as well.
    if (unit == 0x0000 || unit == 0xFFFF || name.size() >= fatMaxLongNameUnits) return false;
    name.push_back(unit);
  }
  return true;
}

// The byte a delete overwrote must be one a name can begin with.
bool plausibleFirstByte(std::uint8_t byte) {
  // High bytes are accepted, except the deleted mark itself.
  if (byte >= 0x80) return byte != fatDeletedMark;
  return byte > 0x20 && isShortNameChar(byte);
}

}  // namespace

std::uint32_t countLongNameSlots(std::span<const std::uint8_t> folder, std::uint32_t offset, bool deleted) {
  std::uint32_t count = 0;
  for (std::uint64_t at = offset; at + fatSlotBytes <= folder.size(); at += fatSlotBytes, ++count) {
    const FatSlot slot = slotAtOffset(folder, static_cast<std::uint32_t>(at));
    // A zero first byte ends the run.
    if (!isLongNameSlot(slot) || slot[0] == 0) break;
    if ((slot[0] == fatDeletedMark) != deleted) break;
  }
  return count;
}

bool attachLongName(std::span<const std::uint8_t> folder, std::uint32_t runStart, std::uint32_t shortOffset,
                    bool deleted, DirHandle& handle) {
  if (shortOffset <= runStart) return false;
  const FatSlot shortSlot = slotAtOffset(folder, shortOffset);
  // Byte 13 of the slot just before the 8.3 slot holds the set's checksum, which every slot of the
  // set must repeat.
  const std::uint8_t checksum = slotAtOffset(folder, shortOffset - fatSlotBytes)[13];
  if (deleted ? !plausibleFirstByte(fatFirstByteForChecksum(nameBytes(shortSlot), checksum))
              : checksum != fatShortNameChecksum(nameBytes(shortSlot))) {
    return false;
  }
  std::u16string name;
  bool complete = false;
  bool going = true;
  std::uint32_t sequence = 1;
  for (std::uint32_t at = shortOffset; at > runStart && sequence <= maxSetSlots; ++sequence) {
    at -= fatSlotBytes;
    const FatSlot slot = slotAtOffset(folder, at);
    if (slot[13] != checksum) break;
    // Live slots count up from 1 beside the 8.3 slot, and their low six bits must equal that
    // count.
    if (!deleted && (slot[0] & 0x3F) != sequence) return false;
    if (going) going = appendUnits(slot, name);
    // A live set ends at the slot marked last; a deleted one where its name does.
    complete = deleted ? !going || at == runStart : (slot[0] & lastSlotFlag) != 0;
    if (complete) break;
  }
  // A live set that never reaches its last slot is rejected; a deleted one keeps whatever units
  // were read.
  if (!complete && !deleted) return false;
  if (name.empty()) return false;
  handle.setLongName(name);
  return true;
}

}  // namespace orvicel
