// The display filter as a value: the flags the boxes give, the boxes of a
// new source and of a volume without NTFS, the mask as the listings take
// it, and the mask of the RAW folder of one extension.
#include "app/display_filter/display_filter_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_filter/display_filter_checks.h"
#include "filesystems/listing/display_filter_flags.h"

namespace orvicel {
namespace {

namespace bit = displayFilter;

// Builds a set of checks with exactly the listed boxes ticked; every other box and filterRead keep
// their default values.
DisplayFilterChecks checked(std::initializer_list<FilterBox> boxes) {
  DisplayFilterChecks checks;
  for (FilterBox box : boxes) checks[box] = true;
  return checks;
}

// name becomes the gtest parameter suffix through the lambda at the end of the instantiation.
struct FlagsCase {
  const char* name;
  DisplayFilterChecks checks;
  std::int32_t flags;
};

class FlagsOfChecks : public testing::TestWithParam<FlagsCase> {};

// Each single box adds its own bit on top of nameMask, which is present even when no box is
// ticked.
TEST_P(FlagsOfChecks, AreTheMaskBitAndTheCheckedBoxesBits) {
  EXPECT_EQ(displayFilterFlagsOf(GetParam().checks), GetParam().flags);
}

// The new-source rows add up the single-box bits: 0x2+0x4+0x8+0x10+0x20+0x40+0x80+0x100 is 0x1FE,
// and with nameMask it gives 0x1FF. Without existing (0x40) that becomes 0x1BF. On FAT, encrypted
// (0x8) and compressed (0x10) are also dropped, giving 0x1E7.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FlagsOfChecks,
    testing::Values(
        FlagsCase{"none", {}, bit::nameMask},
        FlagsCase{"files", checked({FilterBox::files}), bit::nameMask | 0x80},
        FlagsCase{"folders", checked({FilterBox::folders}), bit::nameMask | 0x100},
        FlagsCase{"deleted", checked({FilterBox::deleted}), bit::nameMask | 0x20},
        FlagsCase{"existing", checked({FilterBox::existing}), bit::nameMask | 0x40},
        FlagsCase{"overwritten", checked({FilterBox::overwritten}), bit::nameMask | 0x2},
        FlagsCase{"likely", checked({FilterBox::likelyOverwritten}), bit::nameMask | 0x4},
        FlagsCase{"encrypted", checked({FilterBox::encrypted}), bit::nameMask | 0x8},
        FlagsCase{"compressed", checked({FilterBox::compressed}), bit::nameMask | 0x10},
        FlagsCase{"metafiles", checked({FilterBox::ntfsMetafiles}), bit::nameMask | 0x200},
        FlagsCase{"newSource", checksForNewSource(true), 0x1FF},
        FlagsCase{"newSourceWithoutExisting", checksForNewSource(false), 0x1BF},
        FlagsCase{"newSourceOnFat", checksForVolume(checksForNewSource(true), false), 0x1E7}),
    [](const testing::TestParamInfo<FlagsCase>& row) { return std::string(row.param.name); });

// Both values of existing are tried, so the flag is shown to follow the argument rather than a
// fixed default.
TEST(DisplayFilterChecksTest, ANewSourceShowsAllButMetafilesAndExistingAsAsked) {
  for (const bool existing : {false, true}) {
    const DisplayFilterChecks checks = checksForNewSource(existing);
    EXPECT_EQ(checks[FilterBox::existing], existing);
    EXPECT_FALSE(checks[FilterBox::ntfsMetafiles]);
    EXPECT_FALSE(checks.filterRead);
  }
}

// On NTFS the checks come back unchanged. Off NTFS only the boxes isNtfsOnlyBox names are cleared,
// and filterRead is left alone.
TEST(DisplayFilterChecksTest, OnlyTheNtfsBoxesAreClearedOffNtfs) {
  DisplayFilterChecks all;
  all.checked.fill(true);
  all.filterRead = true;
  EXPECT_EQ(checksForVolume(all, true), all);
  const DisplayFilterChecks fat = checksForVolume(all, false);
  for (std::size_t i = 0; i < filterBoxCount; ++i) {
    const auto box = static_cast<FilterBox>(i);
    EXPECT_EQ(fat[box], !isNtfsOnlyBox(box)) << i;
  }
  EXPECT_TRUE(fat.filterRead);
  // Whatever else is ticked, the flags of a non-NTFS volume carry none of the three NTFS-only
  // bits.
  EXPECT_EQ(displayFilterFlagsOf(fat) & (bit::encrypted | bit::compressed | bit::ntfsMetafiles), 0);
}

TEST(DisplayFilterValueTest, MaskIsLowerCasedAndTakenUpToItsLimit) {
  // Lowercasing also covers letters outside ASCII: Ä becomes ä.
  EXPECT_EQ(displayFilterValueOf({}, u"*.JPG, Ä*.Png").mask, u"*.jpg, ä*.png");
  std::u16string longMask(maxDisplayMaskUnits, u'A');
  longMask += u"BBB";
  // The mask is cut to maxDisplayMaskUnits units, so the three extra Bs are lost. With no box
  // ticked the flags are just nameMask.
  const DisplayFilterValue value = displayFilterValueOf({}, longMask);
  EXPECT_EQ(value.mask, std::u16string(maxDisplayMaskUnits, u'a'));
  EXPECT_EQ(value.flags, bit::nameMask);
}

struct ExtensionCase {
  std::u16string_view extension;
  std::u16string_view mask;
};

TEST(DisplayFilterValueTest, RawExtensionMasks) {
  // Extensions are lowercased and prefixed with "*.". A txt with one more letter, as with txta and
  // TXTu, becomes "*.<letter>.txt", but txtx stays whole. A dotted extension such as UL.dat is
  // kept as one extension.
  const std::vector<ExtensionCase> cases{
      {u"JPG", u"*.jpg"},     {u"jpg", u"*.jpg"},     {u"txta", u"*.a.txt"}, {u"TXTu", u"*.u.txt"},
      {u"txt", u"*.txt"},     {u"txtx", u"*.txtx"},   {u"UL.dat", u"*.ul.dat"},
  };
  for (const ExtensionCase& c : cases) {
    EXPECT_EQ(rawExtensionMask(c.extension), c.mask) << std::string(c.extension.begin(), c.extension.end());
  }
}

// A folder's extension replaces only the mask and keeps the chosen flags. An empty extension
// returns the value unchanged.
TEST(DisplayFilterValueTest, TheExtensionFolderReplacesWhateverGroupWasChosen) {
  const DisplayFilterValue graphic = displayFilterValueOf(checksForNewSource(true), u"*.jpg, *.png");
  const DisplayFilterValue inTexts = filterForFolder(graphic, u"txtu");
  EXPECT_EQ(inTexts.mask, u"*.u.txt");
  EXPECT_EQ(inTexts.flags, graphic.flags);
  EXPECT_EQ(filterForFolder(graphic, {}), graphic);
}

}  // namespace
}  // namespace orvicel
