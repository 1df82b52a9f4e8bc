/*
 * Checks the text builders behind the properties dialog as pure functions, each against a table of
 * inputs and the exact strings expected. The cases fix the wording the dialog shows: how sizes are
 * cut to a unit and grouped, how a type, an application, a folder kind and a location are named,
 * which attribute field each file system reads, and how a date is printed with or without its
 * clock. The helpers need no volume, except where the listing rules of a file system of a given
 * kind are fetched.
 */
#include "app/properties_windows/property_texts.h"

#include <gtest/gtest.h>

#include "tests/support/listing_file_systems.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// The unit is cut, not rounded: 1536 / 1024 = 1.5 shows as 1 KB and 5 000 000 000 / 2^30 ≈ 4.66 as
// 4 GB. GB is the largest unit here, so 2^64 - 1 shows as 17179869183 GB. The exact count is
// grouped in threes with spaces.
TEST(PropertySizeText, CutsToTheUnitAndGroupsTheExactCount) {
  const std::pair<std::uint64_t, std::u16string> cases[] = {
      {0, u"0 B (bytes: 0)"},
      {1023, u"1023 B (bytes: 1 023)"},
      {1024, u"1 KB (bytes: 1 024)"},
      {1536, u"1 KB (bytes: 1 536)"},
      {(1u << 20) - 1, u"1023 KB (bytes: 1 048 575)"},
      {1u << 20, u"1 MB (bytes: 1 048 576)"},
      {5000000000, u"4 GB (bytes: 5 000 000 000)"},
      // Past 2^63: a signed conversion would show a negative count.
      {0xFFFFFFFFFFFFFFFF, u"17179869183 GB (bytes: 18 446 744 073 709 551 615)"},
  };
  // Streaming `bytes` names the failing case in the report.
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(propertySizeText(bytes), expected) << bytes;
}

// A registered name is used only when it is not empty; otherwise the last extension, upper-cased,
// names the type, and the extension keeps its own case in the brackets. A name with no dot, or
// only a leading one, is just "File".
TEST(FileTypeText, NamesTheRegisteredTypeOrTheExtension) {
  struct Case {
    std::u16string_view name;
    std::optional<std::u16string> registered;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"report.docx", u"Word Document", u"Word Document (.docx)"},
      {u"report.docx", std::nullopt, u"DOCX File (.docx)"},
      {u"report.docx", u"", u"DOCX File (.docx)"},
      {u"README", std::nullopt, u"File"},
      {u".profile", std::nullopt, u"File"},
      {u"archive.tar.Gz", std::nullopt, u"GZ File (.Gz)"},
  };
  for (const Case& c : cases) EXPECT_EQ(fileTypeText(c.name, c.registered), c.expected);
}

// A non-empty description wins. Otherwise the program's file name is cut at its first dot, so
// "writer.x64.exe" gives "writer". A path that ends in a backslash, or is empty, has no name left
// and gives the fixed fallback text.
TEST(ApplicationText, PrefersTheProgramsDescriptionThenItsName) {
  EXPECT_EQ(applicationText(u"Example Word Processor", u"C:\\Apps\\writer.exe"), u"Example Word Processor");
  EXPECT_EQ(applicationText(u"", u"C:\\Apps\\writer.x64.exe"), u"writer");
  EXPECT_EQ(applicationText(std::nullopt, u"writer.exe"), u"writer");
  EXPECT_EQ(applicationText(std::nullopt, u"C:\\Apps\\"), u"Undefined application");
  EXPECT_EQ(applicationText(std::nullopt, u""), u"Undefined application");
}

// An ordinary folder has no virtual id. For a location, a plain row shows its listed path and a
// virtual-folder row shows the volume text. Rows listed inside a virtual folder show that folder's
// short name, even when a listed path is given.
TEST(FolderAndLocationTexts, FollowTheVirtualFolders) {
  EXPECT_EQ(folderTypeText(std::nullopt), u"File folder");
  EXPECT_EQ(folderTypeText(VirtualFolderId::lostFiles), u"Virtual folder of file system entries");
  EXPECT_EQ(folderTypeText(VirtualFolderId::rawFilesOfExtension), u"Virtual folder of revovered files via header detect");
  EXPECT_EQ(folderTypeText(VirtualFolderId::rebuild), u"Virtual folder of lost parent folders");

  const RowPlace inFolder{.listedPath = u"E:\\Photos\\", .volumeText = u"E: [FAT32]"};
  EXPECT_EQ(locationText(inFolder), u"E:\\Photos\\");
  EXPECT_EQ(locationText({.virtualFolderRow = true, .listedPath = u"E:\\", .volumeText = u"E: [FAT32]"}),
            u"E: [FAT32]");
  EXPECT_EQ(locationText({.listedFolder = VirtualFolderId::lostFiles, .listedPath = u"E:\\Lost files\\"}),
            u"Lost files");
  EXPECT_EQ(locationText({.listedFolder = VirtualFolderId::rawFilesOfExtension}), u"RAW files");
  EXPECT_EQ(locationText({.listedFolder = VirtualFolderId::rebuild}), u"Rebuild");
}

// One record carries both the attribute byte and the NTFS attributes. The listing rules decide
// which one is read: FAT32 and exFAT take the byte, where 0x01 is read-only and 0x04 system. NTFS
// takes its own field, where 0x02 is hidden.
TEST(AttributeBoxesOfARecord, AreReadWhereTheFileSystemKeepsThem) {
  ScanEntry record;
  record.attribute = 0x01 | 0x04;
  setNtfsAttributes(record, 0x02 | ntfsAttributeCompressed | ntfsAttributeEncrypted);
  EXPECT_EQ(attributeBoxes(record, test::fileSystemOfKind(FsKind::fat32).listingRules()),
            (AttributeBoxes{.readOnly = true, .system = true}));
  EXPECT_EQ(attributeBoxes(record, test::fileSystemOfKind(FsKind::exfat).listingRules()),
            (AttributeBoxes{.readOnly = true, .system = true}));
  EXPECT_EQ(attributeBoxes(record, test::fileSystemOfKind(FsKind::ntfs).listingRules()),
            (AttributeBoxes{.hidden = true, .compressed = true, .encrypted = true}));
}

TEST(PropertyDateText, ShowsTheDateWithItsClock) {
  const MonthNames months = languageMonthNames();
  // Every date gets the clock 09:07:03, so the cases differ only in the day, the clock flag and
  // the zone.
  const auto at = [](std::uint16_t year, std::uint16_t month, std::uint16_t day, bool withTime, bool utc) {
    return ShownDate{.time = {.year = year, .month = month, .day = day, .hour = 9, .minute = 7, .second = 3},
                     .withTime = withTime,
                     .utc = utc};
  };
  struct Case {
    std::optional<ShownDate> date;
    std::u16string expected;
  };
  // Without a clock the day is zero-padded ("05"), with one it is not ("5"). The `utc` flag picks
  // the " UTC" suffix over "(local time)". A month outside 1..12, or no date, gives an empty text.
  const Case cases[] = {
      {at(2024, 3, 5, false, false), u"2024 March 05 (local time)"},
      {at(2024, 12, 31, true, true), u"2024 December 31, 09:07:03 UTC"},
      {at(2023, 1, 5, true, false), u"2023 January 5, 09:07:03 (local time)"},
      // A zero date field decodes to month 0; a damaged one past 12.
      {at(1980, 0, 0, false, false), u""},
      {at(2107, 15, 3, false, false), u""},
      {std::nullopt, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(propertyDateText(c.date, months), c.expected);
}

}  // namespace
}  // namespace orvicel
