// The display filter of the FAT and exFAT listings: which records each
// flag shows, the name mask (per handle, so two listings may use two
// masks), and the predicate of the saving statistics.
#include "filesystems/listing/display_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "filesystems/listing/dir_handle.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/listing/raw_entry_name.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

namespace bit = displayFilter;
// Every show bit except the name mask, so records pass or fail on their kind alone.
constexpr std::int32_t everything =
    bit::overwritten | bit::likelyOverwritten | bit::deleted | bit::existing | bit::files | bit::folders;

enum class Shape { existingFile, deletedFile, overwrittenFile, likelyFile, existingFolder, deletedFolder };

// Every shape starts allocated. A deleted file also clears allocated, while overwritten and
// likely-overwritten files stay allocated and differ only by kind.
ScanEntry recordOf(Shape shape) {
  ScanEntry e;
  e.allocated = 1;
  switch (shape) {
    case Shape::existingFile:
      break;
    case Shape::deletedFile:
      e.deleted = 1;
      e.allocated = 0;
      break;
    case Shape::overwrittenFile:
      e.deleted = 1;
      e.kind = entryKindOverwritten;
      break;
    case Shape::likelyFile:
      e.deleted = 1;
      e.kind = entryKindLikelyOverwritten;
      break;
    case Shape::existingFolder:
      e.attribute = attributeFolder;
      break;
    case Shape::deletedFolder:
      e.attribute = attributeFolder;
      e.deleted = 1;
      break;
  }
  return e;
}

// One parameter case: the record shape, the flags set on the handle, and whether the record should
// show. label names the instantiated test.
struct FilterCase {
  const char* label;
  Shape shape;
  std::int32_t flags;
  bool shown;
};

class DirFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DirFilterTest, ShowsWhatTheFlagsAskFor) {
  DirHandle handle;
  handle.filterFlags = GetParam().flags;
  // A long name is set so that rules which read the name have one.
  handle.setLongName(u"name.bin");
  EXPECT_EQ(fatDirEntryPassesFilter(recordOf(GetParam().shape), handle), GetParam().shown);
}

// noDisplayFilter shows anything, and clearing existing hides existing files but not folders. An
// overwritten file also needs the deleted bit to show. Two bits alone, existing and files, are
// enough for an existing file.
INSTANTIATE_TEST_SUITE_P(
    Flags, DirFilterTest,
    ::testing::Values(
        FilterCase{"no_filter", Shape::overwrittenFile, noDisplayFilter, true},
        FilterCase{"everything_existing", Shape::existingFile, everything, true},
        FilterCase{"everything_overwritten", Shape::overwrittenFile, everything, true},
        FilterCase{"no_existing_hides_existing_files", Shape::existingFile, everything & ~bit::existing, false},
        FilterCase{"no_existing_keeps_folders", Shape::existingFolder, everything & ~bit::existing, true},
        FilterCase{"no_deleted_hides_deleted", Shape::deletedFile, everything & ~bit::deleted, false},
        FilterCase{"no_deleted_hides_deleted_folders", Shape::deletedFolder, everything & ~bit::deleted, false},
        FilterCase{"no_files", Shape::deletedFile, everything & ~bit::files, false},
        FilterCase{"no_folders", Shape::existingFolder, everything & ~bit::folders, false},
        FilterCase{"no_overwritten", Shape::overwrittenFile, everything & ~bit::overwritten, false},
        FilterCase{"no_likely", Shape::likelyFile, everything & ~bit::likelyOverwritten, false},
        FilterCase{"overwritten_without_deleted", Shape::overwrittenFile, everything & ~bit::deleted, false},
        FilterCase{"only_existing_files", Shape::existingFile, bit::existing | bit::files, true}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(DirFilterMaskTest, MaskNarrowsFilesOnlyWhenItsFlagIsSet) {
  DirHandle handle;
  // Matching ignores case, so '*.JPG' takes 'Photo.jpg'.
  handle.mask.assign(u"*.JPG; *.png");
  handle.filterFlags = everything | bit::nameMask;
  const ScanEntry file = recordOf(Shape::existingFile);
  handle.setLongName(u"Photo.jpg");
  EXPECT_TRUE(fatDirEntryPassesFilter(file, handle));
  handle.setLongName(u"notes.txt");
  EXPECT_FALSE(fatDirEntryPassesFilter(file, handle));
  // The mask does not narrow folders, and without the nameMask bit the mask is ignored.
  EXPECT_TRUE(fatDirEntryPassesFilter(recordOf(Shape::existingFolder), handle));
  handle.filterFlags = everything;
  EXPECT_TRUE(fatDirEntryPassesFilter(file, handle));
}

TEST(DirFilterMaskTest, EachHandleKeepsItsOwnMask) {
  DirHandle jpegs;
  jpegs.mask.assign(u"*.jpg");
  DirHandle texts;
  texts.mask.assign(u"*.txt");
  // The mask lives on the handle, so the same name passes one handle and fails the other.
  jpegs.filterFlags = texts.filterFlags = everything | bit::nameMask;
  jpegs.setLongName(u"a.jpg");
  texts.setLongName(u"a.jpg");
  const ScanEntry file = recordOf(Shape::existingFile);
  EXPECT_TRUE(fatDirEntryPassesFilter(file, jpegs));
  EXPECT_FALSE(fatDirEntryPassesFilter(file, texts));
}

TEST(DirFilterMaskTest, DotFoldersAndDotRecordsAlwaysShow) {
  DirHandle handle;
  handle.filterFlags = bit::files;  // neither folders nor deleted
  handle.setLongName(u"..");
  // A '..' name and a dot record both show, although the flags allow neither folders nor deleted
  // records.
  EXPECT_TRUE(fatDirEntryPassesFilter(recordOf(Shape::deletedFolder), handle));
  ScanEntry dot;
  dot.kind = entryKindDotRecord;
  EXPECT_TRUE(fatDirEntryPassesFilter(dot, handle));
}

TEST(DirFilterMaskTest, CarvedRecordsAreNamedByTheirGeneratedName) {
  DirHandle handle;
  // In the raw-files-of-extension folder, a carved record is named from its number: 7 lists as
  // FILE7 and matches the mask file7 regardless of case, while 8 fails. The mask applies even
  // though the flags are noDisplayFilter.
  handle.folderId = static_cast<std::uint32_t>(VirtualFolderId::rawFilesOfExtension);
  handle.recordFromList = 1;
  handle.mask.assign(u"file7");
  handle.filterFlags = noDisplayFilter;  // the extension folder narrows by its mask anyway
  ScanEntry carved;
  carved.kind = entryKindCarved;
  setCarvedFileNumber(carved, 7);
  EXPECT_EQ(listedRawEntryName(carved, handle.lists), u"FILE7");
  EXPECT_TRUE(fatDirEntryPassesFilter(carved, handle));
  setCarvedFileNumber(carved, 8);
  EXPECT_FALSE(fatDirEntryPassesFilter(carved, handle));
}

TEST(EntryFilterTest, StatisticsUseTheFilterTheyAreHanded) {
  // The statistics predicate uses the flags and mask it is handed. With existing and *.txt, an
  // existing a.txt counts, but a.jpg, a likely-overwritten file and a deleted file do not. A
  // folder counts whatever its name.
  const StatisticsFilter existingText(bit::existing | bit::nameMask, u"*.txt");
  EXPECT_TRUE(fatEntryPassesFilter(recordOf(Shape::existingFile), u"a.txt", existingText));
  EXPECT_FALSE(fatEntryPassesFilter(recordOf(Shape::existingFile), u"a.jpg", existingText));
  // With existing entries shown, overwritten ones are not counted.
  EXPECT_FALSE(fatEntryPassesFilter(recordOf(Shape::likelyFile), u"a.txt", existingText));
  EXPECT_FALSE(fatEntryPassesFilter(recordOf(Shape::deletedFile), u"a.txt", existingText));
  EXPECT_TRUE(fatEntryPassesFilter(recordOf(Shape::existingFolder), u"folder", existingText));
  // With only the deleted bit, an existing a.txt is left out, yet an existing '.hidden' is
  // counted. A default filter counts an overwritten file.
  const StatisticsFilter deleted(bit::deleted, {});
  EXPECT_TRUE(fatEntryPassesFilter(recordOf(Shape::deletedFile), u"a.txt", deleted));
  EXPECT_FALSE(fatEntryPassesFilter(recordOf(Shape::existingFile), u"a.txt", deleted));
  EXPECT_TRUE(fatEntryPassesFilter(recordOf(Shape::existingFile), u".hidden", deleted));
  EXPECT_TRUE(fatEntryPassesFilter(recordOf(Shape::overwrittenFile), u"a.txt", StatisticsFilter{}));
}

TEST(NameMaskTest, SplitsLowersAndStopsAtTheFirstEmptyMask) {
  // ',,' holds an empty mask, which ends the list, so *.png is never read. A default mask is empty
  // and matches nothing, and 300 units are cut down to maxTextUnits.
  NameMask mask(u"*.JPG,,*.png");
  EXPECT_TRUE(mask.matches(u"a.jpg"));
  EXPECT_FALSE(mask.matches(u"a.png"));  // after the empty mask
  EXPECT_FALSE(NameMask().matches(u"a.jpg"));
  EXPECT_TRUE(NameMask().empty());
  EXPECT_EQ(NameMask(std::u16string(300, u'a')).text().size(), NameMask::maxTextUnits);
}

// A list of file types far longer than the text the mask keeps still
// matches its last type.
TEST(NameMaskTest, ALongListKeepsItsLastMasks) {
  // Each '*.EXTx, ' entry is 8 units, so the 26 entries plus '*.LAST' make 214 units, more than
  // the mask keeps. The last entries must still match.
  std::u16string list;
  for (char16_t unit = u'a'; unit <= u'z'; ++unit) list += std::u16string(u"*.EXT") + unit + u", ";
  list += u"*.LAST";
  ASSERT_GT(list.size(), NameMask::maxTextUnits);
  const NameMask mask(list);
  EXPECT_TRUE(mask.matches(u"photo.extz"));
  EXPECT_TRUE(mask.matches(u"photo.last"));
  EXPECT_FALSE(mask.matches(u"photo.jpg"));
}

}  // namespace
}  // namespace orvicel
