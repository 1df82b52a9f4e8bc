/*
 * Checks how a filled-in search form becomes search criteria, and how those criteria judge scanned
 * entries of FAT, exFAT and NTFS volumes. Each test starts from resetSearchForm on a fixed day and
 * switches on one test: size, content, date, attributes or masks. The form then goes through
 * criteriaFrom, which yields either SearchCriteria or a SearchFormProblem. The entry tests pass
 * the criteria, one file system's listing rules, a hand-built ScanEntry and a name to
 * fileMatchesApartFromContent or folderMatches, and compare the verdict. Parameterised suites hold
 * worked numbers per case, and CaseName or DateCaseName turns each case into a test name.
 */
#include "app/search/search_criteria.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/search/entry_criteria.h"
#include "filesystems/exfat/exfat_listing_rules.h"
#include "filesystems/fat/fat_listing_rules.h"
#include "filesystems/ntfs/folders/ntfs_listing_rules.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/app/search/case_name.h"

namespace orvicel::test {
namespace {

// Unwraps criteriaFrom's result for tests that expect no problem. EXPECT_TRUE is used because an
// ASSERT cannot appear in a helper that returns a value. If a problem comes back, std::get throws
// bad_variant_access, and gtest reports that as a failure of the calling test.
SearchCriteria criteriaOf(const SearchForm& form) {
  auto made = criteriaFrom(form);
  EXPECT_TRUE(std::holds_alternative<SearchCriteria>(made));
  return std::get<SearchCriteria>(std::move(made));
}

// Sets only the year, month and day; tests that need a time of day set hour and minute afterwards.
platform::DateTime date(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  platform::DateTime value;
  value.year = year;
  value.month = month;
  value.day = day;
  return value;
}

// --- the form ---------------------------------------------------------------

struct SizeCase {
  const char* name;
  // The text as typed in the size box. The cases show '.' or ',' before the fraction and trailing
  // non-digits ignored.
  std::u16string typed;
  SizeUnit unit;
  SizeComparison comparison;
  // Percent either side of the value; the cases show anything above 100 treated as 100.
  std::uint32_t tolerance;
  // bytes is the parsed number times the unit. lowest and highest are the inclusive window the
  // size test accepts, and both equal bytes when the tolerance is zero.
  std::uint64_t bytes, lowest, highest;
};

class SizeFromForm : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeFromForm, GivesByteBounds) {
  const SizeCase& c = GetParam();
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.sizeOn = true;
  form.sizeValue = c.typed;
  form.unit = c.unit;
  form.comparison = c.comparison;
  form.tolerancePercent = c.tolerance;
  // .value() throws if criteriaFrom left the size test empty even though sizeOn is set.
  const SizeTest test = criteriaOf(form).size.value();
  EXPECT_EQ(test.bytes, c.bytes);
  EXPECT_EQ(test.lowest, c.lowest);
  EXPECT_EQ(test.highest, c.highest);
}

// All 64 bits set: the value that a size past 2^64 saturates to.
constexpr std::uint64_t maxU64 = ~std::uint64_t{0};

// 100.00 kB is 100 × 1024 = 102400 bytes, and 10 % of that is 10240, giving 92160..112640. 0.1 GB
// is 107374182.4 bytes, kept as 107374182. "1,5" MB is 1.5 × 1048576 = 1572864. A tolerance of 250
// % acts as 100 %, so 1000 bytes spans 0..2000. In the saturating case, the expected lower bound
// takes 50 % of maxU64 as quotient and remainder parts, so the expected value itself never
// overflows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeFromForm,
    ::testing::Values(
        SizeCase{"HundredKbPlusMinusTenPercent", u"100.00", SizeUnit::kilobytes, SizeComparison::equal, 10, 102400,
                 92160, 112640},
        SizeCase{"ExactWithoutTolerance", u"1500", SizeUnit::bytes, SizeComparison::equal, 0, 1500, 1500, 1500},
        SizeCase{"ATenthOfAGigabyteInIntegers", u"0.1", SizeUnit::gigabytes, SizeComparison::greater, 0, 107374182,
                 107374182, 107374182},
        SizeCase{"CommaBeforeTheFraction", u"1,5", SizeUnit::megabytes, SizeComparison::less, 0, 1572864, 1572864,
                 1572864},
        SizeCase{"TrailingTextIgnored", u"12kB", SizeUnit::bytes, SizeComparison::greaterOrEqual, 0, 12, 12, 12},
        SizeCase{"NoNumberIsZero", u"", SizeUnit::kilobytes, SizeComparison::lessOrEqual, 0, 0, 0, 0},
        SizeCase{"ToleranceCappedAtAHundredPercent", u"1000", SizeUnit::bytes, SizeComparison::equal, 250, 1000, 0,
                 2000},
        SizeCase{"PastSixtyFourBitsSaturates", u"99999999999999999999", SizeUnit::gigabytes, SizeComparison::equal,
                 50, maxU64, maxU64 - (maxU64 / 100 * 50 + maxU64 % 100 * 50 / 100), maxU64}),
    CaseName());

// A content form that criteriaFrom must refuse, paired with the problem it must report.
struct ProblemCase {
  const char* name;
  ContentKind kind;
  std::u16string input;
  SearchFormProblem problem;
};

class FormProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(FormProblem, IsReportedInsteadOfCriteria) {
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.contentOn = true;
  form.kind = GetParam().kind;
  form.searchData = GetParam().input;
  const auto made = criteriaFrom(form);
  ASSERT_TRUE(std::holds_alternative<SearchFormProblem>(made));
  EXPECT_EQ(std::get<SearchFormProblem>(made), GetParam().problem);
}

// Empty input is refused for ASCII and hex alike. "41 42" has five characters and is reported as
// odd length rather than for its space. "414G" has an even length and fails only on the G.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormProblem,
    ::testing::Values(ProblemCase{"EmptyAscii", ContentKind::ascii, u"", SearchFormProblem::emptySearchData},
                      ProblemCase{"EmptyHex", ContentKind::hex, u"", SearchFormProblem::emptySearchData},
                      ProblemCase{"FiveHexDigits", ContentKind::hex, u"4142F", SearchFormProblem::oddHexLength},
                      ProblemCase{"HexWithASpace", ContentKind::hex, u"41 42", SearchFormProblem::oddHexLength},
                      ProblemCase{"HexWithALetterPastF", ContentKind::hex, u"414G", SearchFormProblem::notHexDigits}),
    CaseName());

TEST(SearchForm, ContentPatternsInEachKind) {
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.contentOn = true;

  form.kind = ContentKind::ascii;
  form.searchData = u"Čaj\u20AC\u4E2D";  // the CJK unit has no windows-1250 byte
  // ASCII patterns give one byte per character: Č and € become 0xC8 and 0x80, and the unmappable
  // unit becomes '?'.
  EXPECT_EQ(criteriaOf(form).content->bytes, (std::vector<std::uint8_t>{0xC8, 'a', 'j', 0x80, '?'}));

  form.kind = ContentKind::unicode;
  form.searchData = u"A\u4E2D";
  // UTF-16 little-endian, so U+4E2D is stored low byte 0x2D first.
  EXPECT_EQ(criteriaOf(form).content->bytes, (std::vector<std::uint8_t>{'A', 0, 0x2D, 0x4E}));

  form.kind = ContentKind::hex;
  form.searchData = u"00fFa9";
  // Hex digits are read in either case, two digits per byte.
  EXPECT_EQ(criteriaOf(form).content->bytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0xA9}));

  // The input is bounded as the dialog's edit is.
  form.kind = ContentKind::unicode;
  // 5000 UTF-16 units would be 10000 bytes, and the pattern stops at maxPatternBytes.
  form.searchData = std::u16string(5000, u'x');
  EXPECT_EQ(criteriaOf(form).content->bytes.size(), maxPatternBytes);
}

TEST(SearchForm, ResetLeavesEveryTestOffAndTodayChosen) {
  platform::DateTime today = date(2026, 12, 15);
  // A non-zero hour on today; form.day must still equal the bare date, so the time of day is not
  // carried into the form.
  today.hour = 21;
  const SearchForm form = resetSearchForm(today);
  EXPECT_EQ(form.day, date(2026, 12, 15));
  const SearchCriteria criteria = criteriaOf(form);
  EXPECT_TRUE(criteria.masks.empty());
  // With every switch off, the criteria have no masks and none of the optional tests is set.
  EXPECT_FALSE(criteria.size || criteria.attributes || criteria.date || criteria.content);
}

// Day numbers count from 1601-01-01 as day 0, so 1601-01-03 is day 2. Ten days back would be day
// -8, which is clamped to 0, while ten days ahead is day 12.
TEST(SearchForm, DaysBeforeTheFirstDayAreClampedToIt) {
  SearchForm form = resetSearchForm(date(1601, 1, 3));
  form.dateOn = true;
  form.days = 10;
  const DateTest test = criteriaOf(form).date.value();
  EXPECT_EQ(test.chosenDay, 2);
  EXPECT_EQ(test.firstDay, 0);
  EXPECT_EQ(test.lastDay, 12);
}

// --- entries ----------------------------------------------------------------

enum class Fs { fat, exfat, ntfs };

// One instance of each file system's listing rules, built on first use and shared by all tests.
// The final return only covers values outside the enum.
const ListingRules& rulesOf(Fs fs) {
  static const FatListingRules fat;
  static const ExfatListingRules exfat;
  static const NtfsListingRules ntfs;
  switch (fs) {
    case Fs::fat: return fat;
    case Fs::exfat: return exfat;
    case Fs::ntfs: return ntfs;
  }
  return fat;
}

// Packs a FAT date: years since 1980 in bits 9 and up, the month in bits 5..8 and the day in bits
// 0..4. For 2026-03-14 this gives 46<<9 | 3<<5 | 14 = 23662.
std::uint16_t dosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

// An entry of the file system written on the day given (NTFS at 23:30 UTC,
// so that its FILETIME's day, not a rounding of it, decides).
ScanEntry entryOn(Fs fs, int year, int month, int day) {
  ScanEntry entry;
  entry.size.set(1000);
  switch (fs) {
    // FAT entries get the day as an access date with no time part.
    case Fs::fat: entry.accessDate.set(dosDate(year, month, day)); break;
    // The exFAT stamp holds the FAT date in its high 16 bits and the time in the low 16. 13u << 11
    // puts hour 13 in the time's hour bits, with minutes and seconds zero.
    case Fs::exfat: entry.lastAccessed.set(std::uint32_t{dosDate(year, month, day)} << 16 | (13u << 11)); break;
    case Fs::ntfs: {
      platform::DateTime at = date(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                                   static_cast<std::uint16_t>(day));
      at.hour = 23;
      at.minute = 30;
      // The tick count of that moment becomes the NTFS change time, the only time set on the
      // entry, so the NTFS date test must read it.
      setNtfsChangeTime(entry, platform::ticksFromDateTime(at).value());
      break;
    }
  }
  return entry;
}

struct DateCase {
  const char* name;
  DateMode mode;
  // Width of the window on each side of the chosen day for withinDays; the before and after cases
  // leave it 0.
  std::uint32_t days;
  int entryDay;  // in March 2026; the chosen day is the 14th
  // The verdict expected on every file system.
  bool passes;
};

// Names each combined case by file system and case, so Fs::exfat with "SameDay" gives
// "ExfatSameDay". The table is indexed by the enum's value and must follow the order fat, exfat,
// ntfs.
struct DateCaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    static const char* const names[] = {"Fat", "Exfat", "Ntfs"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) + std::get<1>(info.param).name;
  }
};

class DateOfEntry : public ::testing::TestWithParam<std::tuple<Fs, DateCase>> {};

TEST_P(DateOfEntry, ComparesByDay) {
  const auto& [fs, c] = GetParam();
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.dateOn = true;
  form.dateMode = c.mode;
  form.days = c.days;
  const ScanEntry entry = entryOn(fs, 2026, 3, c.entryDay);
  EXPECT_EQ(fileMatchesApartFromContent(criteriaOf(form), rulesOf(fs), entry, u"a.txt"), c.passes);
}

// With 3 days of slack around the 14th, the window runs from the 11th to the 17th inclusive.
// Before and after exclude the chosen day itself. Combine runs all nine cases on all three file
// systems, giving 27 tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateOfEntry,
    ::testing::Combine(::testing::Values(Fs::fat, Fs::exfat, Fs::ntfs),
                       ::testing::Values(DateCase{"SameDay", DateMode::withinDays, 0, 14, true},
                                         DateCase{"DayAfterWithNoSlack", DateMode::withinDays, 0, 15, false},
                                         DateCase{"FirstEndDayIncluded", DateMode::withinDays, 3, 11, true},
                                         DateCase{"LastEndDayIncluded", DateMode::withinDays, 3, 17, true},
                                         DateCase{"PastTheLastEndDay", DateMode::withinDays, 3, 18, false},
                                         DateCase{"BeforeExcludesTheDay", DateMode::before, 0, 14, false},
                                         DateCase{"BeforeTakesTheDayBefore", DateMode::before, 0, 13, true},
                                         DateCase{"AfterExcludesTheDay", DateMode::after, 0, 14, false},
                                         DateCase{"AfterTakesTheDayAfter", DateMode::after, 0, 15, true})),
    DateCaseName());

// The carved entry keeps a 2020 date that would pass "before", yet it is refused. Carved files
// have no date for a date test to accept.
TEST(EntryCriteria, CarvedFilesHaveNoDateToPass) {
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.dateOn = true;
  form.dateMode = DateMode::before;
  ScanEntry carved = entryOn(Fs::fat, 2020, 1, 1);
  carved.kind = entryKindCarved;
  EXPECT_FALSE(fileMatchesApartFromContent(criteriaOf(form), rulesOf(Fs::fat), carved, u"f.jpg"));
}

struct SizeEntryCase {
  const char* name;
  SizeComparison comparison;
  std::uint32_t tolerance;
  // The entry's size. The form always asks for 100 kB, which is 102400 bytes.
  std::uint64_t size;
  bool passes;
};

class SizeOfEntry : public ::testing::TestWithParam<SizeEntryCase> {};

TEST_P(SizeOfEntry, ComparesTheSixtyFourBitSize) {
  const SizeEntryCase& c = GetParam();
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.sizeOn = true;
  form.sizeValue = u"100";
  form.unit = SizeUnit::kilobytes;
  form.comparison = c.comparison;
  form.tolerancePercent = c.tolerance;
  ScanEntry entry;
  entry.size.set(c.size);
  EXPECT_EQ(fileMatchesApartFromContent(criteriaOf(form), rulesOf(Fs::ntfs), entry, u"a"), c.passes);
}

// Bounds are inclusive: with 10 % tolerance, 92160 and 112640 pass and one byte beyond either
// fails. Greater and less are strict, while the "or equal" forms accept 102400. 5ull << 30 is 5
// GiB, past 32 bits, so the comparison must use the whole 64-bit size.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeOfEntry,
    ::testing::Values(SizeEntryCase{"EqualExact", SizeComparison::equal, 0, 102400, true},
                      SizeEntryCase{"EqualExactOneMore", SizeComparison::equal, 0, 102401, false},
                      SizeEntryCase{"ToleranceLowEnd", SizeComparison::equal, 10, 92160, true},
                      SizeEntryCase{"ToleranceBelowLowEnd", SizeComparison::equal, 10, 92159, false},
                      SizeEntryCase{"ToleranceHighEnd", SizeComparison::equal, 10, 112640, true},
                      SizeEntryCase{"ToleranceAboveHighEnd", SizeComparison::equal, 10, 112641, false},
                      SizeEntryCase{"GreaterNotEqual", SizeComparison::greater, 0, 102400, false},
                      SizeEntryCase{"GreaterPastFourGiB", SizeComparison::greater, 0, 5ull << 30, true},
                      SizeEntryCase{"LessNotEqual", SizeComparison::less, 0, 102400, false},
                      SizeEntryCase{"LessOneBelow", SizeComparison::less, 0, 102399, true},
                      SizeEntryCase{"AtLeastEqual", SizeComparison::greaterOrEqual, 0, 102400, true},
                      SizeEntryCase{"AtMostEqual", SizeComparison::lessOrEqual, 0, 102400, true},
                      SizeEntryCase{"AtMostOneMore", SizeComparison::lessOrEqual, 0, 102401, false}),
    CaseName());

struct AttributeCase {
  const char* name;
  Fs fs;
  // Every attribute chosen here must be present on the entry; extra bits on the entry do not
  // matter.
  AttributeChoice wanted;
  std::uint32_t kept;  // FAT/exFAT: the attribute byte; NTFS: its 32-bit attributes
  bool passes;
};

class AttributesOfEntry : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributesOfEntry, AllWantedBitsMustBeSet) {
  const AttributeCase& c = GetParam();
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.attributesOn = true;
  form.attributes = c.wanted;
  ScanEntry entry;
  if (c.fs == Fs::ntfs) {
    setNtfsAttributes(entry, c.kept);
    // For NTFS, the generic attribute byte gets only the folder bit, so the check below sends NTFS
    // folders to folderMatches as it does FAT ones.
    entry.attribute = (c.kept & ntfsAttributeFolder) != 0 ? attributeFolder : 0;
  } else {
    entry.attribute = static_cast<std::uint8_t>(c.kept);
  }
  const SearchCriteria criteria = criteriaOf(form);
  // Folders and files are judged by different functions, so each entry goes to the function a
  // listing would use for it.
  const bool folder = (entry.attribute & attributeFolder) != 0;
  const bool passes = folder ? folderMatches(criteria, rulesOf(c.fs), entry, u"x")
                             : fileMatchesApartFromContent(criteria, rulesOf(c.fs), entry, u"x");
  EXPECT_EQ(passes, c.passes);
}

// Designated initialisers leave every attribute that is not named false.
constexpr AttributeChoice hidden{.hidden = true};
constexpr AttributeChoice hiddenSystem{.hidden = true, .system = true};
constexpr AttributeChoice directory{.directory = true};
constexpr AttributeChoice compressedHidden{.hidden = true, .compressed = true};
constexpr AttributeChoice encrypted{.encrypted = true};

// FAT 0x22 is archive plus hidden and passes a hidden-only choice, while 0x02 lacks system. The
// FAT entry fails when compressed is also wanted, yet the same hidden entry passes under exFAT's
// rules. NTFS 0x4020 is encrypted plus archive, 0x802 is compressed plus hidden, and 0x800 lacks
// hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributesOfEntry,
    ::testing::Values(AttributeCase{"FatHidden", Fs::fat, hidden, 0x22, true},
                      AttributeCase{"FatOneOfTwoWanted", Fs::fat, hiddenSystem, 0x02, false},
                      AttributeCase{"FatBoth", Fs::fat, hiddenSystem, 0x06, true},
                      AttributeCase{"FatFolder", Fs::fat, directory, 0x10, true},
                      AttributeCase{"FatNeverCompressed", Fs::fat, compressedHidden, 0x02, false},
                      AttributeCase{"ExfatCompressedNotAsked", Fs::exfat, compressedHidden, 0x02, true},
                      AttributeCase{"ExfatHiddenMissing", Fs::exfat, compressedHidden, 0x20, false},
                      AttributeCase{"NtfsFolderFlagIsTheDirectory", Fs::ntfs, directory, 0x10000000, true},
                      AttributeCase{"NtfsFileIsNoDirectory", Fs::ntfs, directory, 0x20, false},
                      AttributeCase{"NtfsEncrypted", Fs::ntfs, encrypted, 0x4020, true},
                      AttributeCase{"NtfsCompressedHidden", Fs::ntfs, compressedHidden, 0x802, true},
                      AttributeCase{"NtfsCompressedOnly", Fs::ntfs, compressedHidden, 0x800, false}),
    CaseName());

// A folder matches a form with nothing switched on. It fails once size alone or content alone is
// switched on.
TEST(EntryCriteria, FoldersAreNoHitsOfSizeOrContentSearches) {
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  ScanEntry folder;
  folder.attribute = attributeFolder;
  EXPECT_TRUE(folderMatches(criteriaOf(form), rulesOf(Fs::fat), folder, u"Docs"));
  form.sizeOn = true;
  EXPECT_FALSE(folderMatches(criteriaOf(form), rulesOf(Fs::fat), folder, u"Docs"));
  form.sizeOn = false;
  form.contentOn = true;
  // Non-empty data, so criteriaFrom gives criteria rather than emptySearchData.
  form.searchData = u"x";
  EXPECT_FALSE(folderMatches(criteriaOf(form), rulesOf(Fs::fat), folder, u"Docs"));
}

TEST(EntryCriteria, MasksMatchNamesWithWildcardsIgnoringCase) {
  SearchForm form = resetSearchForm(date(2026, 3, 14));
  form.masksOn = true;
  // Masks are split at commas and semicolons, and the spaces around them are dropped. Each mask
  // must cover the whole name, so *.H takes x.h but not x.hpp. Case is ignored, so *.C takes
  // MAIN.C.
  form.maskText = u"*.C, *.cpp; *.H";
  const SearchCriteria criteria = criteriaOf(form);
  // A default entry, so only the name decides.
  ScanEntry file;
  for (const auto& [name, passes] : std::vector<std::pair<std::u16string, bool>>{
           {u"main.cpp", true}, {u"MAIN.C", true}, {u"x.h", true}, {u"x.hpp", false}, {u"readme.txt", false}}) {
    // On failure, the name is narrowed unit by unit to a char, which suits these ASCII names.
    EXPECT_EQ(fileMatchesApartFromContent(criteria, rulesOf(Fs::fat), file, name), passes)
        << std::string(name.begin(), name.end());
  }
}

}  // namespace
}  // namespace orvicel::test
