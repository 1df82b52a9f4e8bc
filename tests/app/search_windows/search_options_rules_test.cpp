/*
 * Checks the pure rules behind the advanced search dialog and its results: which control groups
 * each check box enables, how the size spin steps a typed number, how the search-text history
 * drops repeats, that every mask preset splits into slots, and how the results title is worded.
 * Each table-driven test builds a fresh input for every case and tags a failure with that case's
 * label or text.
 */
#include "app/search_windows/search_options_rules.h"

#include <gtest/gtest.h>

#include "app/search_windows/search_titles.h"
#include "core/mask_list.h"

namespace orvicel {
namespace {

TEST(SearchOptionsEnables, EachCheckLightsItsOwnGroupAndToleranceOnlyForEqual) {
  struct Case {
    const char* what;
    void (*set)(SearchForm&);
    SearchOptionsEnables expected;
  };
  // The tolerance is lit only when the size check is on and the comparison is "=", so "size >="
  // lights the size controls alone and "=" without the size check lights nothing.
  const Case cases[] = {
      {"nothing", [](SearchForm&) {}, {}},
      {"masks", [](SearchForm& f) { f.masksOn = true; }, {.maskList = true}},
      {"content", [](SearchForm& f) { f.contentOn = true; }, {.contentControls = true}},
      {"size =", [](SearchForm& f) { f.sizeOn = true; }, {.sizeControls = true, .toleranceControls = true}},
      {"size >=",
       [](SearchForm& f) {
         f.sizeOn = true;
         f.comparison = SizeComparison::greaterOrEqual;
       },
       {.sizeControls = true}},
      {"= without the size check",
       [](SearchForm& f) { f.comparison = SizeComparison::equal; },
       {}},
      {"attributes", [](SearchForm& f) { f.attributesOn = true; }, {.attributeChecks = true}},
      {"date", [](SearchForm& f) { f.dateOn = true; }, {.dateControls = true}},
  };
  for (const Case& c : cases) {
    SearchForm form;
    c.set(form);
    EXPECT_EQ(enabledGroups(form), c.expected) << c.what;
  }
}

TEST(SearchOptionsSpin, StepsTheWholePartWithinItsRangeAndKeepsTheDecimals) {
  struct Case {
    std::u16string_view typed;
    int steps;
    std::u16string_view expected;
  };
  // As the cases show, the whole part stays between 0 and 10000 (twenty nines are held at 10000,
  // then step down to 9999), the decimals and their separator, dot or comma, come back unchanged,
  // and text around the digits such as "  7kB" leaves only the stepped number.
  const Case cases[] = {
      {u"0.00", 1, u"1.00"},       {u"12.50", -1, u"11.50"},   {u"0.00", -1, u"0.00"},
      {u"10000", 1, u"10000"},     {u"99999999999999999999", -1, u"9999"},
      {u"3,25", 1, u"4,25"},       {u"", 1, u"1"},            {u"  7kB", 1, u"8"},
      {u"5.", 1, u"6."},
  };
  for (const Case& c : cases) {
    // The text is narrowed one character at a time, only for the failure message.
    EXPECT_EQ(stepSizeValue(c.typed, c.steps), c.expected) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(SearchDataHistory, KeepsEachTextOnceInTheOrderFirstSearched) {
  SearchDataHistory history;
  EXPECT_TRUE(history.remember(u"invoice"));
  EXPECT_TRUE(history.remember(u"Invoice"));  // a case-sensitive search tells them apart
  // A text already remembered, or an empty one, returns false and adds nothing.
  EXPECT_FALSE(history.remember(u"invoice"));
  EXPECT_FALSE(history.remember(u""));
  EXPECT_EQ(history.texts(), (std::vector<std::u16string>{u"invoice", u"Invoice"}));
}

TEST(SearchMaskPresets, EveryPresetSplitsIntoMasks) {
  // The pictures preset is the long one: all fifteen masks must reach the slots.
  std::array<MaskSlot, maskSlotCount> slots{};
  EXPECT_EQ(splitMaskList(maskPresets[3], slots), 15u);
  // The same slots are reused for every preset; only the returned count is checked.
  for (const std::u16string_view preset : maskPresets) EXPECT_GT(splitMaskList(preset, slots), 0u);
}

TEST(SearchResultsTitle, PlainSearchesQuoteTheTextAdvancedOnesHaveTheirOwnTitle) {
  // A plain search puts the label, a space and the quoted text together; an advanced one ignores
  // the text and uses its own title.
  EXPECT_EQ(searchResultsTitle(false, u"*.jpg", u"Search results of:", u"Advanced search results"),
            u"Search results of: \"*.jpg\"");
  EXPECT_EQ(searchResultsTitle(true, u"*", u"Search results of:", u"Advanced search results"),
            u"Advanced search results");
}

}  // namespace
}  // namespace orvicel
