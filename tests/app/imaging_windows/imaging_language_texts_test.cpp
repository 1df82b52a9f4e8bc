// The imaging log's lines from the language texts.
#include "app/imaging_windows/imaging_language_texts.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

// Each line from the language texts must equal the same call on the built-in English texts.
TEST(ImagingLanguageTextsTest, TheBuiltInLinesMatchTheJobsOwnEnglish) {
  const LanguageImagingTexts language;
  const ImagingTexts english;
  const SkipStep step{.length = 4, .level = 3, .limitReached = false};
  EXPECT_EQ(language.started(false, u"a.img"), english.started(false, u"a.img"));
  EXPECT_EQ(language.started(true, u"a.img"), english.started(true, u"a.img"));
  EXPECT_EQ(language.readError(1234), english.readError(1234));
  EXPECT_EQ(language.skipped(10, 14, step, SkipMode::doubling, 512), english.skipped(10, 14, step, SkipMode::doubling, 512));
  // The exact text pins the doubling-mode line for sectors 10 to 14, a length of 4 and level 3.
  EXPECT_EQ(language.skipped(10, 14, step, SkipMode::doubling, 512), u"Skipping data from sector 10 to sector 14 ");
  EXPECT_EQ(language.bootSectorReplaced(6), english.bootSectorReplaced(6));
}

TEST(ImagingLanguageTextsTest, TheSkipSizeCarriesTheDoublingLevel) {
  const std::u16string size = skipSizeText({.length = 4, .level = 3, .limitReached = false}, SkipMode::cyclic, 512);
  // In cyclic mode the size never carries a level.
  EXPECT_EQ(size.find(u"LVL"), std::u16string::npos);
  // Doubling mode adds ", LVL: " and the level to the same size text.
  EXPECT_EQ(skipSizeText({.length = 4, .level = 3, .limitReached = false}, SkipMode::doubling, 512), size + u", LVL: 3");
  // Once the limit is reached, LIMIT stands in place of the level number.
  EXPECT_EQ(skipSizeText({.length = 4, .level = 9, .limitReached = true}, SkipMode::doubling, 512),
            size + u", LVL: LIMIT");
}

}  // namespace
}  // namespace orvicel
