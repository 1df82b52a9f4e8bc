// Recognising folder data in raw bytes: which slot starts a plausible
// entry, and which slots rule the bytes out.
#include "filesystems/fat/fat_plausible_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/little_endian.h"
#include "tests/filesystems/fat/fat_test_slots.h"

namespace orvicel::test {
namespace {

// Uses cluster 3 and size 100, and also fills the creation date at 16 and the creation time at 14.
// The time packs hour<<11 | minute<<5 | seconds/2: 12:30:20 gives 24576+960+10 = 25546.
Slot datedSlot(std::string_view name, std::uint8_t attribute, std::uint16_t date = someDosDate) {
  Slot slot = shortSlot(name, attribute, 3, 100, date);
  storeLittleEndian<std::uint16_t>(slot.data() + 16, date);
  storeLittleEndian<std::uint16_t>(slot.data() + 14, (12 << 11) | (30 << 5) | 10);
  return slot;
}

// The bytes run 0x80 to 0x9F, none of them printable ASCII. Byte 11 is set to the folder attribute
// so that only the name bytes fail.
Slot binarySlot() {
  Slot slot{};
  for (std::size_t i = 0; i < slot.size(); ++i) slot[i] = static_cast<std::uint8_t>(0x80 + i);
  slot[11] = 0x10;
  return slot;
}

// Pads with two zero slots so that a candidate near the end still has the room the search needs.
std::optional<std::size_t> find(const FolderBytes& folder) {
  FolderBytes padded = folder;
  padded.add(Slot{}).add(Slot{});  // at least 96 bytes from every slot of interest
  return fatFindPlausibleEntry(padded.bytes());
}

// 32 is the offset of the second slot: the leading non-text slot is skipped, not treated as a
// reason to reject.
TEST(FatPlausibleEntryTest, FindsAnEntryAfterBytesThatAreNoText) {
  FolderBytes folder;
  folder.add(binarySlot()).add(datedSlot("PHOTOS     ", 0x10));
  EXPECT_EQ(find(folder), 32u);
}

// Each bad slot comes before a valid one, and the result is nullopt. So a single implausible slot
// rules out the whole buffer rather than being skipped.
TEST(FatPlausibleEntryTest, SlotsThatRuleTheDataOut) {
  const Slot cases[] = {
      datedSlot("photos     ", 0x10),                             // lower case
      datedSlot("PHOTOS  TXT", 0x20),                             // attribute other than 0, 0x10, 0x18
      datedSlot("OLD     TXT", 0x00, (8 << 9) | (1 << 5) | 1),    // 1988
      datedSlot("ODD     TXT", 0x00, (44 << 9) | (13 << 5) | 1),  // month 13
      shortSlot(".          ", 0x10, 3, 0),
  };
  for (const Slot& slot : cases) {
    FolderBytes folder;
    folder.add(slot).add(datedSlot("LATER      ", 0x10));
    EXPECT_EQ(find(folder), std::nullopt);
  }
}

// The 22-unit name needs two long-name slots, and "notes.txt" needs one slot marked 0x41. In both,
// and with the slots deleted as 0xE5, the entry starts at the first long-name slot at offset 32.
TEST(FatPlausibleEntryTest, LongNamePairsAndTheLastSlotOfAName) {
  const Slot shortName = datedSlot("HOLIDA~1JPG", 0x00);
  const std::vector<Slot> longName = longNameSlots(u"Holiday at the sea.jpg", shortName);
  FolderBytes live;
  live.add(binarySlot()).add(longName).add(shortName);
  EXPECT_EQ(find(live), 32u);  // sequence 2 followed by sequence 1
  FolderBytes lastSlotOnly;
  lastSlotOnly.add(binarySlot())
      .add(longNameSlots(u"notes.txt", datedSlot("NOTES   TXT", 0)))
      .add(datedSlot("NOTES   TXT", 0));
  EXPECT_EQ(find(lastSlotOnly), 32u);
  FolderBytes deleted;
  deleted.add(binarySlot()).add(deletedSlots(longName)).add(shortName);
  EXPECT_EQ(find(deleted), 32u);
}

// Without padding only two slots exist, so even a valid first slot gives nullopt.
TEST(FatPlausibleEntryTest, NeedsThreeSlotsLeft) {
  FolderBytes folder;
  folder.add(datedSlot("PHOTOS     ", 0x10)).add(Slot{});
  EXPECT_EQ(fatFindPlausibleEntry(folder.bytes()), std::nullopt);
}

}  // namespace
}  // namespace orvicel::test
