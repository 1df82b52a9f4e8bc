// The NTFS mount from a sector: the fields are read as unsigned sectors and
// the range must lie on the chosen row.
#include "app/drive_windows/ntfs_mount_form.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvicel {
namespace {

// All 20 digits of the largest 64-bit value must still be accepted as a sector.
constexpr std::uint64_t maxSector = std::numeric_limits<std::uint64_t>::max();

// An empty value means the text is refused. An empty or blank field reads as 0, not as a refusal.
struct FieldCase {
  std::u16string_view text;
  std::optional<std::uint64_t> value;
};

TEST(SectorFieldValue, ReadsUnsignedDecimalOnly) {
  // Only plain decimal digits with optional surrounding blanks are read. Signs, hex prefixes,
  // inner spaces, trailing letters and anything at or past 2^64 are refused rather than wrapped.
  const FieldCase cases[] = {
      {u"", 0},
      {u"  ", 0},
      {u"0", 0},
      {u"2048", 2048},
      {u" 63 ", 63},
      {u"18446744073709551615", maxSector},
      {u"18446744073709551616", std::nullopt},  // one past 64 bits
      {u"99999999999999999999", std::nullopt},
      {u"-1", std::nullopt},  // a signed read would make it the last sector of all
      {u"+5", std::nullopt},
      {u"12abc", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1 000", std::nullopt},
  };
  for (const FieldCase& c : cases) {
    // The UTF-16 text is narrowed one unit at a time, only to label a failing case.
    EXPECT_EQ(sectorFieldValue(c.text), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

// An empty placedStart means the range must be refused. placedCount is compared only when the
// range is accepted, so refusing rows leave it at 0.
struct PlacementCase {
  const char* name;
  std::u16string_view start;
  std::u16string_view count;
  std::optional<std::uint64_t> placedStart;
  std::uint64_t placedCount = 0;
};

constexpr std::uint64_t rowSectors = 1000;

TEST(NtfsPlacementOnRow, AcceptsOnlyARangeOnTheRow) {
  // A range is accepted only when start + count ≤ 1000: 100 + 900 = 1000 is accepted, but 100 +
  // 901 = 1001 is not. An empty or zero count means the rest of the row, so 1000 − 250 = 750, and
  // a start of 1000 leaves nothing and is refused. In the wrapping case, 100 + (2^64 − 1) would
  // wrap to 99 and look as if it fit.
  const PlacementCase cases[] = {
      {"EndingAtTheRowsEnd", u"100", u"900", 100, 900},
      {"OneSectorTooMany", u"100", u"901", std::nullopt},
      {"StartAtTheEnd", u"1000", u"0", std::nullopt},
      {"EmptyCountIsTheRest", u"250", u"", 250, 750},
      {"ZeroCountIsTheRest", u"250", u"0", 250, 750},
      {"EmptyStartIsTheFirstSector", u"", u"10", 0, 10},
      // start + count wraps past 64 bits: never on the row.
      {"WrappingSum", u"100", u"18446744073709551615", std::nullopt},
      {"NegativeStart", u"-1", u"2", std::nullopt},
      {"NegativeCount", u"5", u"-5", std::nullopt},
      {"NotANumber", u"x", u"5", std::nullopt},
  };
  for (const PlacementCase& c : cases) {
    const std::optional<NtfsPlacement> placed = ntfsPlacementOnRow(c.start, c.count, rowSectors);
    // ASSERT ends the whole test at the first case whose acceptance differs, so later cases go
    // unchecked. The continue skips the field checks for rows that were rightly refused.
    ASSERT_EQ(placed.has_value(), c.placedStart.has_value()) << c.name;
    if (!placed) continue;
    EXPECT_EQ(placed->startSector, *c.placedStart) << c.name;
    EXPECT_EQ(placed->sectorCount, c.placedCount) << c.name;
  }
}

TEST(SectorsToRowEnd, CountsFromTheStartFieldToTheRowsEnd) {
  // The result is the row's size minus the start, held at 0 (1000 − 400 = 600; 5000 gives 0). An
  // unreadable start counts as empty and gives the whole row.
  EXPECT_EQ(sectorsToRowEnd(u"", rowSectors), rowSectors) << "an empty start: the whole row";
  EXPECT_EQ(sectorsToRowEnd(u"400", rowSectors), 600U);
  EXPECT_EQ(sectorsToRowEnd(u"1000", rowSectors), 0U);
  EXPECT_EQ(sectorsToRowEnd(u"5000", rowSectors), 0U) << "never wraps";
  EXPECT_EQ(sectorsToRowEnd(u"junk", rowSectors), rowSectors);
}

TEST(PlaceNtfsVolume, MountsTheDriveAsNtfsAtThePlacement) {
  DriveSettings settings;
  settings.reverseMode = 1;
  // proposedNtfsClusterSizeIndex is the index that reads back as 4096-byte clusters. The final
  // false argument leaves raw analysis off.
  placeNtfsVolume(settings, {.startSector = 2048, .sectorCount = 40960}, proposedNtfsClusterSizeIndex, false);
  EXPECT_TRUE(userNamesTheKind(settings));
  EXPECT_EQ(overrideKind(settings), FsKind::ntfs);
  EXPECT_EQ(clusterBytesForIndex(settings.clusterSizeIndex), 4096U);
  EXPECT_EQ(settings.damaged, 1) << "its structures are searched for, not read";
  EXPECT_EQ(settings.ntfsStartSector.get(), 2048U);
  EXPECT_EQ(settings.ntfsSectorCount.get(), 40960U);
  EXPECT_FALSE(rawAnalysisOn(settings));
  EXPECT_EQ(settings.reverseMode, 1) << "what the dialog does not show stays";
  // A second call overwrites the first placement; its last argument set to true turns raw analysis
  // on.
  placeNtfsVolume(settings, {.startSector = 0, .sectorCount = 1}, 1, true);
  EXPECT_TRUE(rawAnalysisOn(settings));
}

VolumeRecord row(std::u16string_view label, std::uint64_t sectors, std::uint32_t bytesPerSector) {
  VolumeRecord record;
  record.displayLabel.set(label);
  record.sectorCount.set(sectors);
  record.bytesPerSector.set(bytesPerSector);
  return record;
}

// The size uses the row's own sector size: 2048 × 512 = 1,048,576 bytes gives "1 MB", and 2048 ×
// 4096 = 8,388,608 gives "8 MB". A size of zero drops the bracket but keeps the number and label.
TEST(BaseDriveItemText, NumbersTheRowAndSizesItInItsOwnSectors) {
  EXPECT_EQ(baseDriveItemText(1, row(u"DATA (E:)", 2048, 512)), u"(1) DATA (E:) [ 1 MB ]");
  EXPECT_EQ(baseDriveItemText(12, row(u"Disk 2", 2048, 4096)), u"(12) Disk 2 [ 8 MB ]")
      << "4,096-byte sectors are not counted as 512";
  EXPECT_EQ(baseDriveItemText(3, row(u"Empty", 0, 512)), u"(3) Empty") << "a row of no size keeps its item";
}

}  // namespace
}  // namespace orvicel
