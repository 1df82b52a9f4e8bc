// The small pure routines: slot validity, short-name characters, the
// long-name checksum and its inverse, dates, and the volume label.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "filesystems/fat/fat_dates.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_volume_label.h"
#include "tests/filesystems/fat/fat_test_slots.h"

namespace orvicel::test {
namespace {

// The label becomes the test-name suffix through the printer lambda at the end of the
// instantiation.
struct SlotCase {
  const char* label;
  Slot slot;
  bool valid;
};

// The slot is taken by value, so the source slot is left unchanged.
Slot withByte(Slot slot, std::size_t at, std::uint8_t value) {
  slot[at] = value;
  return slot;
}

// "name.txt" has 8 units, so this is a single long-name slot with sequence 0x41.
std::vector<Slot> sampleLongName() { return longNameSlots(u"name.txt", shortSlot("NAME    TXT", 0x20, 2, 1)); }

class SlotValidityTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotValidityTest, Judges) { EXPECT_EQ(isValidFatDirEntry(FatSlot(GetParam().slot)), GetParam().valid); }

// A zero name byte is invalid in a file slot but valid in a label slot (0x08). A long-name slot
// fails with a non-zero word at 26, with sequence 21, or with a ':' unit, but not when deleted
// with 0xE5.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotValidityTest,
    ::testing::Values(SlotCase{"plain", shortSlot("FILE    TXT", 0x20, 2, 1), true},
                      SlotCase{"question_mark", shortSlot("FI?E    TXT", 0x20, 2, 1), false},
                      SlotCase{"zero_in_name", withByte(shortSlot("FILE    TXT", 0x20, 2, 1), 3, 0), false},
                      SlotCase{"zero_in_label", withByte(shortSlot("LABEL      ", 0x08, 0, 0), 6, 0), true},
                      SlotCase{"long_name", sampleLongName()[0], true},
                      SlotCase{"long_name_cluster_word", withByte(sampleLongName()[0], 26, 1), false},
                      SlotCase{"long_name_sequence_21", withByte(sampleLongName()[0], 0, 0x40 | 21), false},
                      SlotCase{"long_name_deleted", withByte(sampleLongName()[0], 0, 0xE5), true},
                      SlotCase{"long_name_with_colon", withByte(sampleLongName()[0], 1, ':'), false}),
    [](const auto& p) { return std::string(p.param.label); });

// 0x141 passes because only its low byte, 0x41 'A', is checked. isValidShortName accepts the text
// because only its first 11 units, "NO NAME    ", are judged.
TEST(ShortNameCharTest, AcceptsTheCharactersOfStoredShortNames) {
  for (const char c : std::string("ABZ09 !#$%&'()-@^_`{}~"))
    EXPECT_TRUE(isShortNameChar(static_cast<std::uint8_t>(c))) << c;
  for (const char c : std::string("az\"*+,./:;<=>?[\\]|"))
    EXPECT_FALSE(isShortNameChar(static_cast<std::uint8_t>(c))) << c;
  EXPECT_TRUE(isShortNameChar(0x141));  // the low byte counts
  EXPECT_TRUE(isValidShortName(u"NO NAME    and more text"));
  EXPECT_FALSE(isValidShortName(u"lower"));
}

// The 13-char buffer fits 8 + dot + 3 + NUL. The return value is the text length. The dot appears
// only when the extension is not blank, so "A       B  " gives "A.B".
TEST(ShortNameTextTest, CutsTrailingSpacesOfBaseAndExtension) {
  struct Case {
    const char* stored;
    const char* text;
  };
  for (const Case c : {Case{"README  TXT", "README.TXT"}, Case{"NOEXT      ", "NOEXT"}, Case{"A       B  ", "A.B"},
                       Case{"FULLNAMEEXT", "FULLNAME.EXT"}}) {
    Slot slot = shortSlot(c.stored, 0x20, 0, 0);
    std::array<char, 13> text{};
    EXPECT_EQ(fatShortNameToText(MutableFatSlot(slot), text), std::string(c.text).size());
    EXPECT_STREQ(text.data(), c.text);
  }
}

// Given the other ten name bytes and the checksum, the routine works back to the first byte.
TEST(ChecksumTest, FirstByteIsRecoveredFromTheChecksum) {
  const Slot slot = shortSlot("HOLIDA~1JPG", 0x20, 0, 0);
  const std::span<const std::uint8_t, 11> name(slot.data(), 11);
  EXPECT_EQ(fatFirstByteForChecksum(name, fatShortNameChecksum(name)), 'H');
}

// Dates pack (year-1980)<<9 | month<<5 | day, so 44 means 2024. The order is by year, then month,
// then day, with the result -1, 0 or 1. The DateTime comparison uses the same order against a
// calendar date.
TEST(FatDatesTest, CompareYearMonthAndDay) {
  const std::uint16_t march15 = (44 << 9) | (3 << 5) | 15;
  const std::uint16_t march14 = (44 << 9) | (3 << 5) | 14;
  const std::uint16_t april1 = (44 << 9) | (4 << 5) | 1;
  const std::uint16_t year2023 = (43 << 9) | (12 << 5) | 31;
  EXPECT_EQ(compareFatDates(march15, march15), 0);
  EXPECT_EQ(compareFatDates(march15, march14), 1);
  EXPECT_EQ(compareFatDates(march15, april1), -1);
  EXPECT_EQ(compareFatDates(year2023, march14), -1);
  platform::DateTime day;
  day.year = 2024;
  day.month = 3;
  day.day = 15;
  EXPECT_EQ(compareFatDateToSystemTime(march15, day), 0);
  day.day = 14;
  EXPECT_EQ(compareFatDateToSystemTime(march15, day), 1);
  day.year = 2025;
  EXPECT_EQ(compareFatDateToSystemTime(march15, day), -1);
}

// The long-name slot (attribute 0x0F, which includes the 0x08 bit) comes first and is passed over.
// The label is the first real label slot with trailing spaces cut. An all-space label, or no label
// at all, gives empty text.
TEST(VolumeLabelTest, IsTheFirstLabelSlotTrimmed) {
  FolderBytes folder;
  folder.add(longNameSlots(u"x", shortSlot("X          ", 0x20, 0, 0))).add(shortSlot("MY DISK    ", 0x08, 0, 0));
  EXPECT_EQ(fatReadVolumeLabel(folder.bytes()), u"MY DISK");
  FolderBytes blank;
  blank.add(shortSlot("           ", 0x08, 0, 0));
  EXPECT_EQ(fatReadVolumeLabel(blank.bytes()), u"");
  FolderBytes none;
  none.add(shortSlot("FILE    TXT", 0x20, 2, 1));
  EXPECT_EQ(fatReadVolumeLabel(none.bytes()), u"");
}

}  // namespace
}  // namespace orvicel::test
