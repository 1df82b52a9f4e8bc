/*
 * Checks matchWildcard, which matches a file name against one mask, and splitMaskList, which
 * breaks a mask list into fixed-size slots. The match cases set the rules: the name is lowered but
 * the mask is not, the part before a first star may occur anywhere in the name, '?' in a mask is
 * literal, and '?' in the name stands for one lost letter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mask_list.h"
#include "core/wildcard.h"

namespace orvicel {
namespace {

struct MatchCase {
  std::u16string name;
  std::u16string mask;
  bool matches;
};

// A mask without a star matches wherever it occurs in the lowered name, so bc is found in abcd.
// Stars may match empty runs, as a*c*b** on abcab shows.
TEST(MatchWildcard, Rules) {
  const std::vector<MatchCase> cases{
      {u"photo.jpg", u"*.jpg", true},
      {u"a.jpg.jpg", u"*.jpg", true},
      {u"photo.jpeg", u"*.jpg", false},
      {u"IMG_001.JPG", u"img*.jpg", true},   // the name is compared in lower case
      {u"IMG_001.JPG", u"IMG*.JPG", false},  // the mask is not
      {u"ŠKODA.TXT", u"škoda*", true},
      {u"my_img_1.jpg", u"img*.jpg", true},  // the part before the first star may occur anywhere
      {u"abcd", u"bc", true},
      {u"abc", u"abcd", false},
      {u"abc", u"a?c", false},  // "?" in a mask is an ordinary character
      {u"a?c", u"a?c", true},
      {u"aab", u"*ab", true},
      {u"anything", u"*", true},
      {u"", u"*", true},
      {u"", u"", true},
      {u"", u"a", false},
      {u"report-2019-final.doc", u"*2019*.doc", true},
      {u"report-2019.doc", u"*2019*final*", false},
      {u"abcabc", u"*b*c", true},
      {u"abcab", u"a*c*b**", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(matchWildcard(c.name, c.mask), c.matches)
        << std::string(c.name.begin(), c.name.end()) << " ~ " << std::string(c.mask.begin(), c.mask.end());
  }
}

// A '?' in the name may stand for any one mask character, so xbc matches ?bc, but xyc does not,
// because only one letter is lost.
TEST(MatchWildcard, AQuestionMarkInTheNameIsALostLetter) {
  const std::vector<MatchCase> cases{
      {u"?hoto.jpg", u"photo", true},
      {u"?hoto.jpg", u"*hoto.jpg", true},
      {u"?bc", u"xbc", true},
      {u"?bc", u"xyc", false},
      // Still found when the text plainly occurs after the lost letter, which
      // a lost letter standing only for the mask's current character missed.
      {u"?aab", u"aab", true},
      {u"?bba", u"bba", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(matchWildcard(c.name, c.mask), c.matches)
        << std::string(c.name.begin(), c.name.end()) << " ~ " << std::string(c.mask.begin(), c.mask.end());
  }
}

// Collects slots as strings up to and including the first empty one, which is where a reader of
// the slots stops.
std::vector<std::u16string> masksIn(const std::vector<MaskSlot>& slots) {
  std::vector<std::u16string> masks;
  for (const MaskSlot& slot : slots) {
    masks.emplace_back(slot.data());
    if (masks.back().empty()) break;
  }
  return masks;
}

// Spaces are dropped everywhere, even inside a mask, so "*.g if" becomes *.gif. The return value
// is the number of masks, three here.
TEST(SplitMaskList, SplitsAtCommasAndSemicolonsWithoutSpaces) {
  std::vector<MaskSlot> slots(maskSlotCount);
  EXPECT_EQ(splitMaskList(u"*.jpg; *.png,*.g if", slots), 3u);
  EXPECT_EQ(masksIn(slots), (std::vector<std::u16string>{u"*.jpg", u"*.png", u"*.gif", u""}));
}

// The empty mask between the two commas is stored, so the count is 3 and b sits in slot 2, but
// masksIn stops at the empty slot.
TEST(SplitMaskList, AnEmptyMaskEndsTheListForItsReaders) {
  std::vector<MaskSlot> slots(maskSlotCount);
  EXPECT_EQ(splitMaskList(u"a,,b", slots), 3u);
  EXPECT_EQ(masksIn(slots), (std::vector<std::u16string>{u"a", u""}));
  EXPECT_EQ(std::u16string(slots[2].data()), u"b");
}

TEST(SplitMaskList, KeepsToTheSlotsAndTheSeparatorLimit) {
  std::vector<MaskSlot> slots(maskSlotCount);
  // A 40-character mask keeps only its first 31 characters.
  splitMaskList(std::u16string(40, u'x'), slots);
  EXPECT_EQ(std::u16string(slots[0].data()), std::u16string(31, u'x'));

  // 300 masks run past the separator limit. Only maxMaskSeparators + 1 masks are stored, the last
  // one still "a", and the slot after them stays empty.
  std::u16string many;
  for (int i = 0; i < 300; ++i) many += u"a,";
  EXPECT_EQ(splitMaskList(many, slots), maxMaskSeparators + 1);
  EXPECT_EQ(std::u16string(slots[maxMaskSeparators].data()), u"a");
  EXPECT_EQ(slots[maxMaskSeparators + 1][0], u'\0');

  // With three slots only two masks are stored: the third slot is kept empty to end the list, and
  // the count is 2.
  std::vector<MaskSlot> few(3);
  EXPECT_EQ(splitMaskList(u"a,b,c,d", few), 2u);
  EXPECT_EQ(masksIn(few), (std::vector<std::u16string>{u"a", u"b", u""}));
}

}  // namespace
}  // namespace orvicel
