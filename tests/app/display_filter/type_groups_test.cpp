// The type groups: every extension a group names is matched by the masks it
// sets (through the same split the listings use), and the tooltip names
// exactly those extensions.
#include "app/display_filter/type_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/mask_list.h"
#include "core/wildcard.h"
#include "filesystems/listing/name_mask.h"

namespace orvicel {
namespace {

// Splits the masks with the same splitter the listings use. Its return value is the number of
// slots filled, at most maskSlotCount, and the vector is trimmed to that count. Each slot's text
// is read up to its terminating null.
std::vector<std::u16string> slotsOf(std::u16string_view masks) {
  std::vector<MaskSlot> slots(maskSlotCount);
  slots.resize(splitMaskList(masks, slots));
  std::vector<std::u16string> texts;
  for (const MaskSlot& slot : slots) texts.emplace_back(slot.data());
  return texts;
}

// True when at least one of the masks matches the name under the program's own wildcard rules.
bool anyMatches(const std::vector<std::u16string>& masks, std::u16string_view name) {
  return std::any_of(masks.begin(), masks.end(), [&](const std::u16string& mask) { return matchWildcard(name, mask); });
}

// Splits on ", ". When no separator is left, find gives npos and the min clamps it to the end, so
// the last item runs to the end and start moves past the size, ending the loop. For example "JPG,
// PNG" gives "JPG" and then "PNG"; an empty tip gives one empty item.
std::vector<std::u16string> tooltipItems(const std::u16string& tip) {
  std::vector<std::u16string> items;
  std::size_t start = 0;
  while (start <= tip.size()) {
    const std::size_t comma = std::min(tip.find(u", ", start), tip.size());
    items.push_back(tip.substr(start, comma - start));
    start = comma + 2;
  }
  return items;
}

TEST(TypeGroupsTest, AnyFileMatchesEveryName) {
  const auto masks = slotsOf(typeGroupMasks(TypeGroup::anyFile));
  EXPECT_TRUE(anyMatches(masks, u"readme"));
  EXPECT_TRUE(anyMatches(masks, u"photo.jpg"));
  EXPECT_EQ(typeGroupTooltip(TypeGroup::anyFile), u"*.*");
}

TEST(TypeGroupsTest, EachGroupMatchesTheExtensionsItsTooltipNames) {
  // Starts at index 1. The any-file group is covered by the test above, since its tooltip is a
  // wildcard rather than a list of extensions.
  for (std::size_t g = 1; g < typeGroupCount; ++g) {
    const auto group = static_cast<TypeGroup>(g);
    const auto masks = slotsOf(typeGroupMasks(group));
    const auto items = tooltipItems(typeGroupTooltip(group));
    // Each tooltip entry must correspond to exactly one mask slot, so a tooltip cannot name more
    // or fewer types than the masks set.
    ASSERT_EQ(items.size(), masks.size()) << g;
    for (const std::u16string& item : items) {
      std::u16string name = u"file.";
      // Lowercases ASCII letters by adding 32 ('J', 74, becomes 'j', 106), so "JPG" is tried as
      // "file.jpg".
      for (char16_t unit : item) name.push_back(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
      EXPECT_TRUE(anyMatches(masks, name)) << g << " " << std::string(item.begin(), item.end());
    }
    // An extension that no group names must not match, which rules out a catch-all mask hiding
    // inside a group.
    EXPECT_FALSE(anyMatches(masks, u"file.zzq")) << g;
  }
}

struct GroupCase {
  TypeGroup group;
  const char16_t* name;
};

// Through the listings' own mask, which must not lose the end of a list.
TEST(TypeGroupsTest, ListingsMatchEachGroupFromFirstToLastType) {
  // Pairs the first and last type of each group. A listing mask that dropped the tail of a long
  // list would fail on the second name of a pair.
  for (const GroupCase& c : {GroupCase{TypeGroup::graphic, u"a.jpg"}, GroupCase{TypeGroup::graphic, u"a.af"},
                             GroupCase{TypeGroup::audio, u"a.mp3"}, GroupCase{TypeGroup::audio, u"a.sfz"},
                             GroupCase{TypeGroup::video, u"a.mp4"}, GroupCase{TypeGroup::video, u"a.braw"},
                             GroupCase{TypeGroup::office, u"a.doc"}, GroupCase{TypeGroup::office, u"a.odb"},
                             GroupCase{TypeGroup::system, u"a.exe"}, GroupCase{TypeGroup::system, u"a.log"}}) {
    const std::u16string_view name(c.name);
    EXPECT_TRUE(NameMask(typeGroupMasks(c.group)).matches(name)) << std::string(name.begin(), name.end());
  }
  EXPECT_FALSE(NameMask(typeGroupMasks(TypeGroup::graphic)).matches(u"a.mp3"));
  // The tooltip keeps the group's order: JPG first and AF last, the same types the listing test
  // above matches.
  EXPECT_TRUE(typeGroupTooltip(TypeGroup::graphic).starts_with(u"JPG, JPEG, PNG, "));
  EXPECT_TRUE(typeGroupTooltip(TypeGroup::graphic).ends_with(u", WMF, AF"));
}

}  // namespace
}  // namespace orvicel
