// Refilling the explorer's folder tree after a merge, through a tree held
// in memory, and the NTFS display filter of the saving statistics.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/explorer/tree_items.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/ntfs/folders/folder_tree_fill.h"
#include "filesystems/ntfs/folders/ntfs_listing_rules.h"
#include "filesystems/ntfs/folders/ntfs_display_filter.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"

namespace orvicel::test {
namespace {

// Holds items in a vector whose index is the FolderTreeItem; parent links alone make the tree, and
// children keep insertion order.
class MemoryTree final : public FolderTree {
 public:
  struct Item {
    FolderTreeItem parent = 0;
    NtfsFolderRef ref = 0;
    bool special = false;
    bool marked = false;
    std::u16string name;
    int image = -1;
  };
  // Index 0 stands for no item and index 1 for the root, so added items are numbered from 2.
  MemoryTree() { items_.push_back({}); items_.push_back({}); }  // 0: none, 1: the root item

  FolderTreeItem add(FolderTreeItem parent, NtfsFolderRef ref, std::u16string name, bool special = false) {
    items_.push_back({parent, ref, special, false, std::move(name), -1});
    // Returns the new item's index, which is its handle from then on.
    return items_.size() - 1;
  }
  const Item& item(FolderTreeItem i) const { return items_[i]; }
  std::size_t size() const { return items_.size(); }

  // Searching from index 1 for the item's children returns the earliest-added child.
  FolderTreeItem firstChild(FolderTreeItem item) override { return nextWithParent(item, 0); }
  // Siblings are later items with the same parent; 0 ends the walk.
  FolderTreeItem nextSibling(FolderTreeItem item) override { return nextWithParent(items_[item].parent, item); }
  FolderTreeItem parent(FolderTreeItem item) override { return items_[item].parent; }
  FolderTreeItem rootItem() override { return 1; }
  bool isSpecial(FolderTreeItem item) override { return items_[item].special; }
  NtfsFolderRef folderRef(FolderTreeItem item) override { return items_[item].ref; }
  bool hasChildrenMark(FolderTreeItem item) override { return items_[item].marked; }
  void setHasChildrenMark(FolderTreeItem item) override { items_[item].marked = true; }
  // As the explorer's tree does: the state picture by the tree's rule.
  void insertFolder(FolderTreeItem under, const ScanEntry& folder, std::u16string_view name) override {
    add(under, ntfsSourceOffset(folder), std::u16string(name));
    // The picture is kept as a number so the test can compare the state each inserted folder
    // received.
    items_.back().image = static_cast<int>(treeStateOf(folder, name, NtfsListingRules{}));
  }

 private:
  // Linear scan past after; items only come after their parent, so a single forward pass finds
  // every child.
  FolderTreeItem nextWithParent(FolderTreeItem parent, FolderTreeItem after) const {
    for (FolderTreeItem i = after + 1; i < items_.size(); ++i) {
      if (items_[i].parent == parent) return i;
    }
    return 0;
  }
  std::vector<Item> items_;
};

// Records 41 and 42 are top folders missing from the tree; record 43 sits under Shown and record
// 44 is a file, so neither is inserted.
TEST(FolderTreeFill, TheTopFolderGetsTheFoldersItLacksAndMarksFollowSubfolders) {
  NtfsTestLists lists;
  const auto shown = lists.add({.record = 40, .name = u"Shown", .folder = true});
  lists.add({.record = 41, .name = u"Recycler", .folder = true});
  lists.add({.record = 42, .name = u"Gone", .folder = true, .status = 40});
  lists.add({.record = 43, .parent = 40, .name = u"Inner", .folder = true});
  lists.add({.record = 44, .name = u"file.txt"});
  MemoryTree tree;
  // A special top item with no folder record ahead of Shown; the fill starts from it as the tree's
  // first child.
  tree.add(1, 0xFFFFFFFEu, u"Lost files", true);
  const FolderTreeItem shownItem = tree.add(1, ntfsListOffset(shown), u"Shown");
  fillFolderTree(lists.folders, tree, tree.firstChild(1));
  EXPECT_TRUE(tree.item(shownItem).marked) << "Shown holds Inner";
  // Two placeholders, Lost files and Shown, plus Recycler at index 4 and Gone at index 5, in list
  // order.
  ASSERT_EQ(tree.size(), 6u) << "Recycler and Gone were added, nothing else";
  EXPECT_EQ(tree.item(4).name, u"Recycler");
  // Recycler gets state 3 and Gone, with status 40, gets state 2 from treeStateOf.
  EXPECT_EQ(tree.item(4).image, 3);
  EXPECT_EQ(tree.item(5).name, u"Gone");
  EXPECT_EQ(tree.item(5).image, 2);
}

TEST(NtfsEntryFilter, TheSavingStatisticsCountByState) {
  NameStore names;
  const std::int32_t base = displayFilter::files | displayFilter::folders;
  struct Case {
    NtfsEntrySpec spec;
    std::int32_t flags;
    bool passes;
  };
  // Traced: status 200 passes only with existing and status 100 only with deleted or compressed.
  // Status 40 fails under both flags. $MFT needs ntfsMetafiles, and b.jpg fails the *.txt name
  // mask.
  const Case cases[] = {
      {{.name = u"a.txt", .status = 200}, base | displayFilter::existing, true},
      {{.name = u"a.txt", .status = 200}, base, false},
      {{.name = u"a.txt", .status = 100}, base, false},
      {{.name = u"a.txt", .status = 100}, base | displayFilter::deleted, true},
      {{.name = u"a.txt", .status = 40}, base | displayFilter::deleted | displayFilter::existing, false},
      {{.name = u"a.txt", .status = 100, .attributes = 0x800}, base | displayFilter::compressed, true},
      {{.name = u"$MFT", .status = 200}, base | displayFilter::existing, false},
      {{.name = u"$MFT", .status = 200}, base | displayFilter::existing | displayFilter::ntfsMetafiles, true},
      {{.name = u"b.jpg", .status = 200}, base | displayFilter::existing | displayFilter::nameMask, false},
  };
  for (const Case& c : cases) {
    // The message narrows each name character to a char, which is readable because every name here
    // is ASCII.
    EXPECT_EQ(ntfsEntryPassesFilter(ntfsEntry(c.spec, names), c.spec.name, StatisticsFilter(c.flags, u"*.txt")), c.passes)
        << std::string(c.spec.name.begin(), c.spec.name.end()) << " status " << int(c.spec.status) << " flags " << c.flags;
  }
}

}  // namespace
}  // namespace orvicel::test
