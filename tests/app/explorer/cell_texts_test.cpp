/*
 * Tests how the explorer turns listing rows into cell text, which rating picture a record gets and
 * which color it is drawn in. Listings are built either with makeListing from short row tuples or
 * with ListingBuilder over one file-system family, then read by row and column through cellText.
 * The rating and color functions take a single record and the family's listing rules. The color
 * cases run against a table where every slot holds a different value, so a wrong slot is caught.
 */
#include "app/explorer/cell_texts.h"

#include <gtest/gtest.h>

#include "app/explorer/entry_color.h"
#include "app/explorer/explorer_rows.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/app/explorer/listing_rows.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

TEST(SizeText, ShiftsDownToTheUnitAndTruncates) {
  struct Case {
    std::uint64_t bytes;
    std::u16string text;
  };
  // Each size shifts down to its unit and truncates: 1,048,575 >> 10 = 1023 KB, 5,000,000,000 >>
  // 30 = 4 GB (not 4.66), and 2^64 − 1 >> 30 = 17,179,869,183 GB.
  const Case cases[] = {
      {0, u"0 B"},
      {1023, u"1023 B"},
      {1024, u"1 KB"},
      {1'048'575, u"1023 KB"},
      {1'048'576, u"1 MB"},
      {1'073'741'823, u"1023 MB"},
      {1'073'741'824, u"1 GB"},
      {5'000'000'000ull, u"4 GB"},  // past 32 bits
      {0xFFFF'FFFF'FFFF'FFFFull, u"17179869183 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;
}

TEST(CellTexts, SizeAndTypeAreForFilesOnly) {
  // Each tuple gives name, size, kind and whether the row is a folder, in the same shape recordOf
  // takes below.
  const auto listing = makeListing({{u"..", 0, entryKindDotRecord, true},
                                    {u"photo.jPeg", 2048},
                                    {u"folder.d", 0, 0, true},
                                    {u"noextension", 10},
                                    {u"carved.mp4", 3'000'000, entryKindCarved}},
                                   1);
  struct Case {
    std::size_t row;
    std::u16string size;
    std::u16string type;
  };
  // The type is the extension in capitals ("jPeg" becomes "JPEG"). A name with no dot gets none,
  // and folders and the ".." row get neither size nor type. Carved files show both.
  const Case cases[] = {
      {0, u"", u""}, {1, u"2 KB", u"JPEG"}, {2, u"", u""}, {3, u"10 B", u""}, {4, u"2 MB", u"MP4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellText(*listing, c.row, ListColumn::size), c.size) << c.row;
    EXPECT_EQ(cellText(*listing, c.row, ListColumn::type), c.type) << c.row;
    // The name column shows the listing's name unchanged.
    EXPECT_EQ(cellText(*listing, c.row, ListColumn::name), listing->name(c.row));
  }
}

TEST(CellTexts, DatesByFamily) {
  ScanEntry fat;
  // The shifts pack year, month and day into the one 16-bit access date that the FAT family shows.
  // exFAT adds hours and minutes, and NTFS takes its change time.
  fat.accessDate.set(static_cast<std::uint16_t>((44 << 9) | (3 << 5) | 15));  // 2024-03-15
  ScanEntry exfat;
  exfat.lastAccessed.set((44u << 25) | (3u << 21) | (15u << 16) | (14u << 11) | (5u << 5));  // 2024-03-15 14:05
  ScanEntry ntfs;
  setNtfsChangeTime(ntfs, 133'549'851'000'000'000ull);  // 2024-03-15 14:05 UTC
  ScanEntry carved = fat;
  carved.kind = entryKindCarved;
  ScanEntry ownRow = ntfs;
  ownRow.kind = entryKindDotRecord;
  // A folder the deep scan found has no date of its own: zeros, no
  // "1980-00-00"; a day 0 of a real month is no date either.
  ScanEntry undatedFolder;
  undatedFolder.attribute = attributeFolder;
  ScanEntry noDay;
  // This date matches the FAT one above but leaves the day bits at zero.
  noDay.accessDate.set(static_cast<std::uint16_t>((44 << 9) | (3 << 5)));
  ScanEntry exfatNoMonth;
  exfatNoMonth.lastAccessed.set((44u << 25) | (15u << 16));
  struct Case {
    ScanEntry record;
    const FileSystem& fileSystem;
    std::u16string text;
  };
  // A carved record and a ".." row show no date even though their date fields are set.
  const Case cases[] = {
      {fat, fatFileSystem(), u"2024-03-15"},
      {exfat, exfatFileSystem(), u"2024-03-15 14:05"},
      {ntfs, ntfsFileSystem(), u"2024-03-15 14:05"},
      {ScanEntry{}, ntfsFileSystem(), u""},
      {carved, fatFileSystem(), u""},
      {ownRow, ntfsFileSystem(), u""},
      {undatedFolder, fatFileSystem(), u""},
      {noDay, fatFileSystem(), u""},
      {exfatNoMonth, exfatFileSystem(), u""},
  };
  for (const Case& c : cases) {
    // Each case gets a one-row listing of its own, built over the case's family.
    ListingBuilder builder(c.fileSystem);
    builder.append(c.record, u"x");
    EXPECT_EQ(cellText(*builder.finish(), 0, ListColumn::date), c.text);
  }
}

TEST(CellTexts, RecordNumbersOnNtfsOnly) {
  ScanEntry record;
  // 0x1'0000'0005 is 4,294,967,301, which does not fit in 32 bits. NTFS shows the whole value and
  // FAT shows nothing.
  record.mftRecord.set(0x1'0000'0005ull);
  for (const FileSystem* fileSystem : {&ntfsFileSystem(), &fatFileSystem()}) {
    ListingBuilder builder(*fileSystem);
    builder.append(record, u"x");
    EXPECT_EQ(cellText(*builder.finish(), 0, ListColumn::recordNumber),
              fileSystem == &ntfsFileSystem() ? u"4294967301" : u"");
  }
}

TEST(RatingStars, StatusesMapToTheStripAndNeverPastIt) {
  struct Case {
    std::uint8_t status;
    std::uint8_t kind;
    bool folder;
    const ListingRules& rules;
    std::optional<int> picture;
  };
  // In these cases the picture is the status's tens, held to at most 11: 57 gives 5, 110 gives 11
  // and 245 gives 11. The exception is an NTFS status of 200, which counts as 100. NTFS folders,
  // ".." rows and virtual rows get no picture.
  const Case cases[] = {
      {0, 0, false, fatRules(), 0},
      {57, 0, false, fatRules(), 5},
      {100, 0, false, ntfsRules(), 10},
      {110, 0, false, ntfsRules(), 11},
      {200, 0, false, ntfsRules(), 10},  // an existing NTFS file counts as 100
      {252, 0, false, ntfsRules(), 11},
      {255, entryKindCarved, false, fatRules(), 11},
      {253, entryKindCarved, false, fatRules(), 11},  // past the strip: clamped
      {245, 0, false, fatRules(), 11},
      {120, 0, true, fatRules(), 11},  // a FAT folder
      {120, 0, true, ntfsRules(), std::nullopt},
      {100, entryKindDotRecord, true, fatRules(), std::nullopt},
      {245, entryKindVirtualRow, true, fatRules(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ratingStarIndex(recordOf({u"", 0, c.kind, c.folder, c.status}), c.rules), c.picture)
        << int{c.status} << " kind " << int{c.kind};
  }
}

DisplayColors distinctColors() {
  DisplayColors colors;
  // Each color slot holds a different value, 0x100 plus its index, so returning the wrong slot
  // changes the color compared.
  for (std::size_t i = 0; i < displayColorCount; ++i) colors.values[i] = static_cast<ColorRef>(0x100 + i);
  return colors;
}

struct ColorCase {
  const char* title;
  ScanEntry record;
  std::u16string name;
  const ListingRules& rules;
  ColorRef expected;
};

// By default the record is allocated and not deleted, with no NTFS attributes.
ScanEntry entryWith(std::uint8_t status, std::uint8_t kind = 0, std::uint32_t ntfsAttrs = 0, std::uint8_t deleted = 0,
                    std::uint8_t allocated = 1) {
  ScanEntry record;
  record.status = status;
  record.kind = kind;
  setNtfsAttributes(record, ntfsAttrs);
  record.deleted = deleted;
  record.allocated = allocated;
  return record;
}

TEST(EntryColor, ByStateAndFamily) {
  const DisplayColors colors = distinctColors();
  // c gives the value the table holds for a color slot.
  const auto c = [&](DisplayColor color) { return colors[color]; };
  // The virtual folder rows and the rebuild link are drawn in fixed node colors rather than in
  // colors from the table. The raw-files row gets its own color on NTFS only.
  ScanEntry rawRow = virtualFolderRow(VirtualFolder::rawFiles, ntfsRules());
  ScanEntry lostRow = virtualFolderRow(VirtualFolder::lostFiles, ntfsRules());
  ScanEntry fatRawRow = virtualFolderRow(VirtualFolder::rawFiles, fatRules());
  ScanEntry link = *ntfsRules().folderLinkRow(VirtualFolderId::rebuild);
  // A "$" name is special only on NTFS and not for carved records. On NTFS, status 100 is deleted
  // and 200 is existing. The FAT family goes by the deleted and allocated flags, and an
  // overwritten FAT entry with status 255 is drawn as deleted.
  const ColorCase cases[] = {
      {"ntfs_existing", entryWith(200), u"a", ntfsRules(), c(DisplayColor::existing)},
      {"ntfs_overwritten", entryWith(40), u"a", ntfsRules(), c(DisplayColor::overwritten)},
      {"ntfs_metafile", entryWith(200), u"$MFT", ntfsRules(), c(DisplayColor::special)},
      {"ntfs_carved_dollar", entryWith(200, entryKindCarved), u"$x", ntfsRules(), c(DisplayColor::existing)},
      {"ntfs_encrypted", entryWith(200, 0, 0x4800), u"a", ntfsRules(), c(DisplayColor::encrypted)},
      {"ntfs_compressed", entryWith(200, 0, 0x800), u"a", ntfsRules(), c(DisplayColor::compressed)},
      {"ntfs_deleted", entryWith(100), u"a", ntfsRules(), c(DisplayColor::deleted)},
      {"ntfs_deleted_253", entryWith(253), u"a", ntfsRules(), c(DisplayColor::deleted)},
      {"ntfs_not_detected", entryWith(100, entryKindLikelyOverwritten), u"a", ntfsRules(),
       c(DisplayColor::notDetected)},
      {"ntfs_own_row", entryWith(10, entryKindDotRecord), u"..", ntfsRules(), c(DisplayColor::existing)},
      {"ntfs_free_space_view", entryWith(255), u"X_00_X", ntfsRules(), c(DisplayColor::deleted)},
      {"fat_existing", entryWith(100), u"a", fatRules(), c(DisplayColor::existing)},
      {"fat_deleted", entryWith(100, 0, 0, 1), u"a", fatRules(), c(DisplayColor::deleted)},
      {"fat_unallocated", entryWith(100, 0, 0, 0, 0), u"a", exfatRules(), c(DisplayColor::deleted)},
      {"fat_overwritten", entryWith(40, entryKindOverwritten, 0, 1), u"a", fatRules(),
       c(DisplayColor::overwritten)},
      {"fat_not_detected", entryWith(40, entryKindLikelyOverwritten, 0, 1), u"a", fatRules(),
       c(DisplayColor::notDetected)},
      {"fat_overwritten_255", entryWith(255, entryKindOverwritten), u"a", fatRules(),
       c(DisplayColor::deleted)},
      {"fat_metafile_name_is_plain", entryWith(100), u"$a", fatRules(), c(DisplayColor::existing)},
      {"ntfs_raw_row", rawRow, u"RAW files", ntfsRules(), rawFilesNodeColor},
      {"ntfs_lost_row", lostRow, u"Lost files", ntfsRules(), folderNodeColor},
      {"ntfs_link", link, u"Rebuild", ntfsRules(), folderNodeColor},
      {"fat_raw_row", fatRawRow, u"RAW files", fatRules(), folderNodeColor},
  };
  // The case's title labels any failure.
  for (const ColorCase& k : cases) EXPECT_EQ(entryColor(k.record, k.name, k.rules, colors), k.expected) << k.title;
}

}  // namespace
}  // namespace orvicel::test
