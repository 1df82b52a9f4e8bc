// The order a recovery walks its work list in, and how it ends on folders
// that contain themselves or go on for ever.
#include "recovery/recovery_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/recovery/fake_folders.h"

namespace orvicel::test {
namespace {

// Joins each step's names into a "/"-led path, with a trailing "/" for folders. The visit always
// returns true, so the walk runs to its end.
std::vector<std::u16string> walkedPaths(std::vector<RecoveryItem>& items, FakeFolders& folders) {
  std::vector<std::u16string> paths;
  walkCheckedEntries(items, folders, [&](const WalkStep& step) {
    std::u16string path;
    for (const std::u16string& name : step.names) path += u"/" + name;
    if (step.folder) path += u"/";
    paths.push_back(path);
    return true;
  });
  return paths;
}

// A file with an empty scan entry. Only folders need a record key, which selects their listing in
// FakeFolders.
FakeEntry file(const char16_t* name) { return {ScanEntry{}, name, false}; }
FakeEntry folder(const char16_t* name, std::uint32_t key) { return {folderRecord(key), name, true}; }
// Copies an entry into a list row, checked by default.
RecoveryItem row(const FakeEntry& entry, bool checked = true) { return {entry.record, entry.name, entry.folder, checked}; }

TEST(RecoveryWalk, FolderByFolderDepthFirstAsListed) {
  FakeFolders folders;
  folders.folders[10] = {file(u"a1"), folder(u"sub", 11), file(u"a2"), folder(u"other", 12)};
  folders.folders[11] = {folder(u"deep", 13), file(u"s1")};
  folders.folders[13] = {file(u"d1")};
  folders.folders[12] = {file(u"o1")};
  folders.folders[20] = {file(u"b1")};
  // The unchecked row must not appear. A is key 10 with subfolders 11 (sub, holding deep, 13) and
  // 12 (other), and B is key 20.
  std::vector<RecoveryItem> items{row(file(u"top")), row(folder(u"A", 10)), row(file(u"unchecked"), false),
                                  row(folder(u"B", 20)), row(file(u"last"))};
  // Every checked row comes first. Then each folder's listing is visited whole before its
  // subfolders are listed, going deepest first: A's listing, then sub's, then deep's, then
  // other's, and finally B's.
  EXPECT_EQ(walkedPaths(items, folders),
            (std::vector<std::u16string>{u"/top", u"/A/", u"/B/", u"/last",
                                         u"/A/a1", u"/A/sub/", u"/A/a2", u"/A/other/",
                                         u"/A/sub/deep/", u"/A/sub/s1", u"/A/sub/deep/d1",
                                         u"/A/other/o1",
                                         u"/B/b1"}));
}

TEST(RecoveryWalk, EachStepNamesTheRowItLiesUnder) {
  FakeFolders folders;
  folders.folders[10] = {folder(u"sub", 11)};
  folders.folders[11] = {file(u"f")};
  std::vector<RecoveryItem> items{row(folder(u"A", 10)), row(file(u"g"))};
  std::vector<const RecoveryItem*> rows;
  walkCheckedEntries(items, folders, [&](const WalkStep& step) {
    rows.push_back(&step.row);
    return true;
  });
  // The steps are A, g, sub and f, in that order. The last two lie under row A, so they point at
  // items[0].
  EXPECT_EQ(rows, (std::vector<const RecoveryItem*>{&items[0], &items[1], &items[0], &items[0]}));
}

TEST(RecoveryWalk, AFolderThatHoldsItselfIsEnteredOnce) {
  FakeFolders folders;
  folders.folders[10] = {file(u"f"), folder(u"self", 10), folder(u"up", 11)};
  folders.folders[11] = {folder(u"back", 10)};
  std::vector<RecoveryItem> items{row(folder(u"A", 10))};
  // "self" and "back" lead to folder 10 and are still visited as steps, but they are not entered
  // again.
  EXPECT_EQ(walkedPaths(items, folders),
            (std::vector<std::u16string>{u"/A/", u"/A/f", u"/A/self/", u"/A/up/", u"/A/up/back/"}));
  // Only folders 10 and 11 are listed.
  EXPECT_EQ(folders.listings, 2);
}

TEST(RecoveryWalk, FoldersAreEnteredHoweverDeepTheyGo) {
  FakeFolders folders;
  constexpr std::uint32_t depth = 1000;
  // Keys 1 to 999 each hold the next folder, so the chain is 1000 folders deep, and the file sits
  // at the bottom.
  for (std::uint32_t key = 1; key < depth; ++key) folders.folders[key] = {folder(u"d", key + 1)};
  folders.folders[depth] = {file(u"bottom.txt")};
  std::vector<RecoveryItem> items{row(folder(u"top", 1))};
  std::size_t deepest = 0;
  std::u16string lastName;
  const WalkAccount account = walkCheckedEntries(items, folders, [&](const WalkStep& step) {
    deepest = std::max(deepest, step.names.size());
    lastName = step.names.back();
    return true;
  });
  EXPECT_EQ(folders.listings, static_cast<int>(depth));
  // 1001 names: "top", then 999 "d"s, then "bottom.txt".
  EXPECT_EQ(deepest, depth + 1);
  EXPECT_EQ(lastName, u"bottom.txt");
  // An empty account means nothing was left unentered, even at this depth.
  EXPECT_EQ(account, WalkAccount{});
}

// A chain made to go on for ever ends where its path outgrows every
// system's, and the walk says it stopped there.
TEST(RecoveryWalk, AnEndlessChainEndsWherePathsOutgrowTheSystemAndIsCounted) {
  FakeFolders folders;
  // 40000 linked folders, each adding two units ("d" plus a separator) to the path, so the path
  // limit ends the chain long before its last key.
  for (std::uint32_t key = 1; key <= 40000; ++key) folders.folders[key] = {folder(u"d", key + 1)};
  std::vector<RecoveryItem> items{row(folder(u"top", 1))};
  std::size_t deepestPath = 0;
  const WalkAccount account = walkCheckedEntries(items, folders, [&](const WalkStep& step) {
    std::size_t units = 0;
    for (const std::u16string& name : step.names) units += name.size() + 1;
    deepestPath = std::max(deepestPath, units);
    return true;
  });
  EXPECT_EQ(account.foldersNotEntered, 1u);
  // The +2 allows for the last folder's name and its separator, which are visited even though that
  // folder is not entered.
  EXPECT_LE(deepestPath, maxRecoveryPathUnits + 2);  // the last folder's own name is visited
  // More than 16000 folders were listed before the path limit stopped the walk.
  EXPECT_GT(folders.listings, 16000);
}

TEST(RecoveryWalk, AVisitThatSaysStopEndsTheWalk) {
  FakeFolders folders;
  folders.folders[10] = {file(u"a"), file(u"b")};
  std::vector<RecoveryItem> items{row(folder(u"A", 10)), row(file(u"c"))};
  int visits = 0;
  // The third visit returns false, and no fourth visit follows.
  walkCheckedEntries(items, folders, [&](const WalkStep&) { return ++visits < 3; });
  EXPECT_EQ(visits, 3);
}

}  // namespace
}  // namespace orvicel::test
