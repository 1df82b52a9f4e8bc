/*
 * Checks the explorer tree's rules on scan records: which records become tree items, which state
 * picture a record gets in each file-system family, and which text colour an item look resolves
 * to. Each test builds records from a RecordSpec through treeRecordOf and runs a table of titled
 * cases, so a failure names its case.
 */
#include "app/explorer/tree_items.h"

#include <gtest/gtest.h>

#include "app/explorer/entry_color.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

// The defaults describe an allocated, undeleted folder of normal kind with zero status, size and
// attributes; each case overrides only the fields it tests.
struct RecordSpec {
  bool folder = true;
  std::uint8_t status = 0;
  std::uint8_t kind = entryKindNormal;
  std::uint8_t deleted = 0;
  std::uint8_t allocated = 1;
  std::uint32_t ntfsAttrs = 0;
  std::uint8_t attribute = 0;
  std::uint64_t size = 0;
};

// Turns a spec into the ScanEntry the tree functions read; being a folder is not a field of its
// own but a bit of the attribute byte.
ScanEntry treeRecordOf(const RecordSpec& spec) {
  ScanEntry record;
  // The folder bit is OR'd onto the spec's attribute, so the volume-label case (folder still true
  // by default) carries both bits, and folder = false leaves spec.attribute alone.
  record.attribute = static_cast<std::uint8_t>(spec.attribute | (spec.folder ? attributeFolder : 0));
  record.status = spec.status;
  record.kind = spec.kind;
  record.deleted = spec.deleted;
  record.allocated = spec.allocated;
  record.size.set(spec.size);
  // NTFS attributes are written with setNtfsAttributes rather than through a member.
  setNtfsAttributes(record, spec.ntfsAttrs);
  return record;
}

// A record, its name and the rules of its file system, and what the tree
// makes of it.
template <typename Expected>
struct RecordCase {
  const char* title;
  RecordSpec record;
  std::u16string name;
  const ListingRules& rules;
  Expected expected;
};

// The same name can go either way: a deleted "?" on FAT is dropped at size 0 but kept at size 512,
// while on NTFS it is kept at size 0.
TEST(TreeItems, OnlySubfoldersBecomeItems) {
  const RecordCase<bool> cases[] = {
      {"folder", {}, u"Photos", fatRules(), true},
      {"file", {.folder = false}, u"a.txt", fatRules(), false},
      {"dot", {}, u".", fatRules(), false},
      {"dot_dot_with_blank", {}, u".. ", exfatRules(), false},
      {"own_row", {.kind = entryKindDotRecord}, u"x", ntfsRules(), false},
      {"virtual_folder_row", {.kind = entryKindVirtualRow}, u"Lost files", fatRules(), false},
      {"label", {.attribute = attributeVolumeLabel}, u"LABEL", fatRules(), false},
      {"lost_question_mark", {.deleted = 1}, u"?", fatRules(), false},
      {"question_mark_with_size", {.deleted = 1, .size = 512}, u"?", fatRules(), true},
      {"ntfs_question_mark", {.deleted = 1}, u"?", ntfsRules(), true},
      {"deleted_folder", {.deleted = 1}, u"Old", fatRules(), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(becomesTreeItem(treeRecordOf(c.record), c.name, c.rules), c.expected) << c.title;
}

// NTFS cases vary status and attribute bits, and FAT cases vary deleted, allocated and kind; the
// names $RECYCLE.BIN, RECYCLED and Recycler give the recycle-bin state even with status 60 or an
// overwritten kind.
TEST(TreeItems, StatePicturesByFamily) {
  const RecordCase<TreeState> cases[] = {
      {"ntfs_existing", {.status = 200}, u"a", ntfsRules(), TreeState::existing},
      {"ntfs_deleted", {.status = 100}, u"a", ntfsRules(), TreeState::deleted},
      {"ntfs_overwritten", {.status = 60, .ntfsAttrs = 0x800}, u"a", ntfsRules(), TreeState::broken},
      {"ntfs_compressed", {.status = 100, .ntfsAttrs = 0x800}, u"a", ntfsRules(), TreeState::compressed},
      {"ntfs_encrypted", {.status = 200, .ntfsAttrs = 0x4000}, u"a", ntfsRules(), TreeState::encrypted},
      {"ntfs_recycle_bin", {.status = 60}, u"$RECYCLE.BIN", ntfsRules(), TreeState::recycleBin},
      {"fat_existing", {}, u"a", fatRules(), TreeState::existing},
      {"fat_deleted", {.deleted = 1}, u"a", fatRules(), TreeState::deleted},
      {"fat_unallocated", {.allocated = 0}, u"a", exfatRules(), TreeState::deleted},
      {"fat_overwritten", {.kind = entryKindOverwritten, .deleted = 1}, u"a", fatRules(), TreeState::broken},
      {"fat_recycled", {.kind = entryKindOverwritten}, u"RECYCLED", fatRules(), TreeState::recycleBin},
      {"recycler", {}, u"Recycler", exfatRules(), TreeState::recycleBin},
  };
  for (const auto& c : cases) EXPECT_EQ(treeStateOf(treeRecordOf(c.record), c.name, c.rules), c.expected) << c.title;
}

TEST(TreeItems, TextColours) {
  DisplayColors colors;
  // Every slot gets its own value 0x100 + i, so an item that resolves to the wrong slot fails with
  // a different number.
  for (std::size_t i = 0; i < displayColorCount; ++i) colors.values[i] = static_cast<ColorRef>(0x100 + i);
  // The fallback passed in separately; among the cases, only the root with plain attributes 0x10
  // expects it.
  constexpr ColorRef windowText = 0x123456;
  struct Case {
    const char* title;
    TreeItemLook item;
    ColorRef color;
  };
  // Root items are told apart by rootAttributes (none, 0x810 or 0x10), virtual nodes by their node
  // flags, and the name $Extend takes the special colour even in the deleted state.
  const Case cases[] = {
      {"root_unread", {.root = true}, colors[DisplayColor::deleted]},
      {"root_compressed", {.root = true, .rootAttributes = 0x810}, colors[DisplayColor::compressed]},
      {"root_plain", {.root = true, .rootAttributes = 0x10}, windowText},
      {"lost_files", {.folderNode = true, .state = TreeState::virtualItem, .text = u"Lost files (3)"}, folderNodeColor},
      {"raw_files", {.rawFilesNode = true, .state = TreeState::virtualItem, .text = u"RAW files (9)"}, rawFilesNodeColor},
      {"metafile_name", {.state = TreeState::deleted, .text = u"$Extend"}, colors[DisplayColor::special]},
      {"deleted", {.state = TreeState::deleted, .text = u"a"}, colors[DisplayColor::deleted]},
      {"broken", {.state = TreeState::broken, .text = u"a"}, colors[DisplayColor::overwritten]},
      {"compressed", {.state = TreeState::compressed, .text = u"a"}, colors[DisplayColor::compressed]},
      {"encrypted", {.state = TreeState::encrypted, .text = u"a"}, colors[DisplayColor::encrypted]},
      {"recycle_bin", {.state = TreeState::recycleBin, .text = u"Recycled"}, colors[DisplayColor::existing]},
  };
  for (const Case& c : cases) EXPECT_EQ(treeItemColor(c.item, colors, windowText), c.color) << c.title;
}

}  // namespace
}  // namespace orvicel::test
