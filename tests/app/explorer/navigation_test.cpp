/*
 * Tests the explorer's navigation pieces, one type at a time. FolderChain is a fixed-capacity
 * chain of folder references. ExplorerPath is path text with a length limit, and typedFolderPath
 * works on typed paths. NavigationHistory keeps sixteen entries and handles Back, Next and picks.
 * Favorites have menu digits and commands, and closeAsksFirst works from two clock readings. Where
 * input is refused, the tests check that the object is left as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/explorer/close_question.h"
#include "app/explorer/explorer_path.h"
#include "app/explorer/favorites.h"
#include "app/explorer/folder_chain.h"
#include "app/explorer/navigation_history.h"

namespace orvicel::test {
namespace {

// A history entry whose single folder name ends in a letter chosen by reference mod 26. For
// example, 17 gives 'a' + 17, which is 'r', so the path is X:\fr\.
HistoryEntry entryFor(std::uint32_t reference) {
  ExplorerPath path = ExplorerPath::root(u'X');
  path.appendFolder(u"f" + std::u16string(1, static_cast<char16_t>(u'a' + reference % 26)));
  return {path, reference, FolderChain::rootOnly(reference)};
}

TEST(FolderChain, RefusesTheElementPastItsCapacity) {
  FolderChain chain;
  // Every push up to the capacity must succeed.
  for (std::uint32_t i = 0; i < folderChainCapacity; ++i) ASSERT_TRUE(chain.push(i));
  // The refused push leaves the size and the last element unchanged.
  EXPECT_FALSE(chain.push(999));
  EXPECT_EQ(chain.size(), folderChainCapacity);
  EXPECT_EQ(chain.last(), folderChainCapacity - 1);
}

TEST(FolderChain, ParentIsTheElementBeforeTheLastOrTheRootAlone) {
  EXPECT_EQ(FolderChain{}.parentOfLast(), std::nullopt);
  // A chain holding only the root gives the root itself as the parent.
  EXPECT_EQ(FolderChain::rootOnly(2).parentOfLast(), 2u);
  const std::uint32_t refs[] = {2, 9, 14};
  EXPECT_EQ(FolderChain::fromReferences(refs).parentOfLast(), 9u);
  FolderChain chain = FolderChain::fromReferences(refs);
  chain.pop();
  chain.pop();
  chain.pop();
  // Three elements, four pops: the pop on the empty chain does nothing.
  chain.pop();  // an empty chain stays empty
  EXPECT_TRUE(chain.empty());
}

TEST(FolderChain, TakesOnlyWhatFitsFromALongerList) {
  const std::vector<std::uint32_t> many(500, 7);
  // A longer list is cut to the capacity, not refused.
  EXPECT_EQ(FolderChain::fromReferences(many).size(), folderChainCapacity);
}

TEST(ExplorerPath, AppendsAndCutsWholeFolderNames) {
  ExplorerPath path = ExplorerPath::root(u'E');
  EXPECT_EQ(path.text(), u"E:\\");
  ASSERT_TRUE(path.appendFolder(u"Photos"));
  ASSERT_TRUE(path.appendFolder(u"2019"));
  EXPECT_EQ(path.text(), u"E:\\Photos\\2019\\");
  EXPECT_EQ(path.parent().text(), u"E:\\Photos\\");
  // Each cut drops the last name together with its backslash.
  path.cutToParent();
  path.cutToParent();
  EXPECT_EQ(path.text(), u"E:\\");
  path.cutToParent();  // the root stays
  EXPECT_EQ(path.text(), u"E:\\");
  // An empty folder name is refused.
  EXPECT_FALSE(path.appendFolder(u""));
}

// A volume read from an image is named by the image, not by a drive that
// does not exist; its root behaves as a drive's.
TEST(ExplorerPath, AnImageRootIsTheImagesName) {
  ExplorerPath path = ExplorerPath::imageRoot(u"mbr-wiped.img");
  EXPECT_EQ(path.text(), u"mbr-wiped.img\\");
  ASSERT_TRUE(path.appendFolder(u"Photos"));
  EXPECT_EQ(path.text(), u"mbr-wiped.img\\Photos\\");
  path.cutToParent();
  path.cutToParent();  // the root stays
  EXPECT_EQ(path.text(), u"mbr-wiped.img\\");
  // A name too long for the capacity gives an empty path, not a shortened one.
  EXPECT_TRUE(ExplorerPath::imageRoot(std::u16string(600, u'x')).empty());
}

TEST(ExplorerPath, RefusesANameThatDoesNotFitAndKeepsThePathWhole) {
  ExplorerPath path = ExplorerPath::root(u'C');
  const std::u16string name(250, u'n');
  ASSERT_TRUE(path.appendFolder(name));  // 3 + 251
  ASSERT_TRUE(path.appendFolder(name));  // 505
  const std::u16string before(path.text());
  EXPECT_FALSE(path.appendFolder(u"abcdef"));  // 505 + 7 > 511
  EXPECT_EQ(path.text(), before);
  EXPECT_TRUE(path.appendFolder(u"abcde"));  // exactly 511
  // The longest text is one less than explorerPathCapacity: 505 + 6 = 511 characters.
  EXPECT_EQ(path.text().size(), explorerPathCapacity - 1);
  // fromText also refuses over-long text by giving an empty path.
  EXPECT_TRUE(ExplorerPath::fromText(std::u16string(600, u'x')).empty());
}

TEST(TypedFolderPath, EndsWithABackslashAndNeverPassesTheRoom) {
  struct Case {
    std::u16string typed;
    std::u16string expected;
  };
  // A missing trailing backslash is added, and the text is cut to 510 characters so that the
  // backslash still fits within 511. Empty input stays empty.
  const Case cases[] = {
      {u"C:\\Photos", u"C:\\Photos\\"},
      {u"C:\\Photos\\", u"C:\\Photos\\"},
      {u"", u""},
      {std::u16string(510, u'a'), std::u16string(510, u'a') + u"\\"},
      {std::u16string(511, u'a'), std::u16string(510, u'a') + u"\\"},
      {std::u16string(2000, u'a'), std::u16string(510, u'a') + u"\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(typedFolderPath(c.typed), c.expected) << c.typed.size();
}

TEST(NavigationHistory, KeepsSixteenNewestFirst) {
  NavigationHistory history;
  // 17 pushes into 16 slots: reference 1 drops out, the newest sits at index 0, and the position
  // is on it.
  for (std::uint32_t i = 1; i <= 17; ++i) history.push(entryFor(i));
  ASSERT_EQ(history.size(), navigationHistoryCapacity);
  EXPECT_EQ(history.entry(0).reference, 17u);
  EXPECT_EQ(history.entry(15).reference, 2u);  // the first visit was dropped
  EXPECT_EQ(history.position(), 0u);
}

TEST(NavigationHistory, BackAndNextMoveAndStayAtTheEnds) {
  NavigationHistory history;
  EXPECT_EQ(history.back(), std::nullopt);
  for (std::uint32_t i = 1; i <= 3; ++i) history.push(entryFor(i));  // newest first: 3 2 1
  struct Step {
    bool back;
    std::uint32_t listed;
    bool canBack;
    bool canNext;
  };
  // Starting from 3 2 1 at the newest, Back twice reaches 1. A third Back stays on 1 and still
  // returns an entry. Next then climbs to 3 and stays there. canGoBack is false only at the
  // oldest, and canGoNext only at the newest.
  const Step steps[] = {
      {true, 2, true, true},  {true, 1, false, true},  {true, 1, false, true},  // the oldest is listed again
      {false, 2, true, true}, {false, 3, true, false}, {false, 3, true, false},
  };
  for (const Step& step : steps) {
    const auto entry = step.back ? history.back() : history.next();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->reference, step.listed);
    EXPECT_EQ(history.canGoBack(), step.canBack);
    EXPECT_EQ(history.canGoNext(), step.canNext);
  }
}

TEST(NavigationHistory, APickInThePathComboMovesThePosition) {
  NavigationHistory history;
  for (std::uint32_t i = 1; i <= 4; ++i) history.push(entryFor(i));
  // select takes an index, newest first: in 4 3 2 1, index 2 holds reference 2. Index 4 is past
  // the end and leaves the position where it is.
  EXPECT_EQ(history.select(2)->reference, 2u);
  EXPECT_EQ(history.position(), 2u);
  EXPECT_EQ(history.select(4), std::nullopt);
  EXPECT_EQ(history.position(), 2u);
  history.push(entryFor(9));  // a new listing returns to the newest
  EXPECT_EQ(history.position(), 0u);
}

// A favorite at the given path text, with a one-element chain of its own reference.
FavoriteEntry favoriteAt(std::u16string_view path, std::uint32_t reference) {
  return {ExplorerPath::fromText(path), reference, FolderChain::rootOnly(reference)};
}

TEST(Favorites, AddRefusesTheSamePathAndAnEleventh) {
  Favorites favorites;
  EXPECT_EQ(favorites.add(favoriteAt(u"C:\\Photos\\", 5)), AddFavoriteResult::added);
  // The path is compared without regard to case, so this is refused even though the reference
  // differs.
  EXPECT_EQ(favorites.add(favoriteAt(u"c:\\PHOTOS\\", 6)), AddFavoriteResult::alreadyThere);
  // Distinct paths fill the remaining slots up to maxFavorites.
  for (std::uint32_t i = 1; i < maxFavorites; ++i) {
    EXPECT_EQ(favorites.add(favoriteAt(u"C:\\f" + std::u16string(i, u'x') + u"\\", i)), AddFavoriteResult::added);
  }
  EXPECT_EQ(favorites.count(), maxFavorites);
  EXPECT_EQ(favorites.add(favoriteAt(u"C:\\eleventh\\", 99)), AddFavoriteResult::full);
  favorites.clear();
  EXPECT_TRUE(favorites.empty());
  // After clear no command resolves, and the path refused before can be added again.
  EXPECT_EQ(favorites.forCommand(firstFavoriteCommand), std::nullopt);
  EXPECT_EQ(favorites.add(favoriteAt(u"C:\\Photos\\", 5)), AddFavoriteResult::added);
}

TEST(Favorites, MenuDigitsRunOneToNineThenZero) {
  // Slots 0 to 8 get the digits 1 to 9, and slot 9 gets 0. In the menu text the digit follows an
  // ampersand, which makes it the menu's access key.
  EXPECT_EQ(favoriteMenuDigit(0), 1);
  EXPECT_EQ(favoriteMenuDigit(8), 9);
  EXPECT_EQ(favoriteMenuDigit(9), 0);
  EXPECT_EQ(favoriteMenuText(9, u"D:\\a\\"), u"&0  D:\\a\\");
}

TEST(Favorites, CommandsOpenTheirSlotUnlessItIsShownAlready) {
  Favorites favorites;
  favorites.add(favoriteAt(u"C:\\a\\", 5));
  favorites.add(favoriteAt(u"C:\\b\\", 6));
  // Commands are numbered by slot from firstFavoriteCommand, so +1 is the second favorite.
  const auto second = favorites.forCommand(firstFavoriteCommand + 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->reference, 6u);
  EXPECT_EQ(favorites.forCommand(firstFavoriteCommand + 2), std::nullopt);  // a free slot
  EXPECT_EQ(favorites.forCommand(firstFavoriteCommand + 16), std::nullopt);
  // Commands for empty slots, past the slots, or far outside the range resolve to nothing.
  EXPECT_EQ(favorites.forCommand(699), std::nullopt);
  // False when the reference shown now is the favorite's own; true for any other folder.
  EXPECT_FALSE(favoriteOpensFolder(*second, 6));
  EXPECT_TRUE(favoriteOpensFolder(*second, 5));
}

TEST(CloseQuestion, AsksUnlessAScanStartedWithinTheLastMinute) {
  struct Case {
    std::uint32_t now;
    std::uint32_t scanStart;
    bool asks;
  };
  const Case cases[] = {
      {100'000, 60'000, false},       // 40 s after the start
      {120'000, 60'000, false},       // exactly a minute
      {120'001, 60'000, true},        // just over
      {70'000, 0, true},              // no scan was started in this run
      {30'000, 0, false},             // ... but the machine is that young
      {1'000, 50'000, false},         // the clock reads earlier: the distance either way
      {1'000, 4'000'000'000u, true},  // and a wrapped clock reads far away
  };
  // Times are in milliseconds. A scan start within 60 000 of now, in either direction, keeps the
  // close quiet. A start of 0 is measured like any other value.
  for (const Case& c : cases) EXPECT_EQ(closeAsksFirst(c.now, c.scanStart), c.asks) << c.now << " " << c.scanStart;
}

}  // namespace
}  // namespace orvicel::test
