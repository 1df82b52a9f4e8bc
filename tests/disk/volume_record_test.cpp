/*
 * Checks VolumeRecord's empty defaults, the cutting of its fixed-size text fields, the label forms
 * that attachDriveLetter produces, and where fields sit in the record's bytes. The layout test
 * reads the object's raw bytes, so the offsets it checks hold only while the field order and sizes
 * stay as they are.
 */
#include "disk/volume_record.h"

#include <gtest/gtest.h>

#include <string>

namespace orvicel {
namespace {

TEST(VolumeRecord, StartsWithNoLetterAndNoText) {
  const VolumeRecord record;
  EXPECT_EQ(record.driveLetter, noDriveLetter);
  EXPECT_TRUE(record.fileSystemName.get().empty());
  EXPECT_EQ(record.freeBytes(), 0.0);
}

TEST(VolumeRecord, TextFieldsCutWhatDoesNotFit) {
  VolumeRecord record;
  record.fileSystemName.set(std::u16string(40, u'x'));
  // A 40-character name is cut to 31 characters.
  EXPECT_EQ(record.fileSystemName.get(), std::u16string(31, u'x'));
  record.fileSystemName.set(u"NTFS");
  EXPECT_EQ(record.fileSystemName.get(), u"NTFS");
}

struct LetterCase {
  std::u16string label;
  std::u16string shown;
};

TEST(AttachDriveLetter, AppendsTheLetterOrShowsItAlone) {
  const LetterCase cases[] = {
      {u"DATA", u"DATA (E:)"},
      {u"NO NAME", u"(E:)"},
      {u"", u"(E:)"},
      // The longest label still shows its letter, cut to make room.
      {std::u16string(127, u'L'), std::u16string(122, u'L') + u" (E:)"},
  };
  for (const LetterCase& c : cases) {
    VolumeRecord record;
    record.displayLabel.set(c.label);
    attachDriveLetter(record, 'E', 1024.0);
    EXPECT_EQ(record.displayLabel.get(), c.shown);
    EXPECT_EQ(record.driveLetter, 'E');
    EXPECT_EQ(record.freeBytes(), 1024.0);
  }
}

TEST(VolumeRecord, FieldsLieLittleEndianAtTheirOffsets) {
  VolumeRecord record;
  record.startSector.set(0x0102030405060708);
  record.fileSystemName.set(u"FAT32");
  record.driveLetter = 'C';
  record.imagePath.set(u"x");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  // startSector is stored little-endian from offset 4, so its low byte 0x08 is at byte 4 and its
  // high byte 0x01 at byte 11.
  EXPECT_EQ(bytes[4], 0x08);
  EXPECT_EQ(bytes[11], 0x01);
  EXPECT_EQ(bytes[33], 'F');
  // The name is UTF-16 little-endian from offset 33: 'F' is followed by its zero high byte.
  EXPECT_EQ(bytes[34], 0);
  EXPECT_EQ(bytes[613], 'C');
  EXPECT_EQ(bytes[691], 'x');
}

}  // namespace
}  // namespace orvicel
