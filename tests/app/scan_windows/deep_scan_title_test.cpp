/*
 * Tests the texts of the deep-scan window. deepScanProgressTitle joins the source name, the stage
 * text, the percent and the bytes passed, given in whole megabytes. deepScanStartTitle shows only
 * the percent, and deepScanPausedTitle appends the pause text. resultsItemText adds a count in
 * parentheses, and every number is grouped in threes with spaces.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/scan_windows/deep_scan_title.h"

namespace orvicel {
namespace {

// Only percent and bytes appear in the progress title, so the counts are left unset.
DeepScanProgress titleProgress(std::uint32_t percent, std::uint64_t bytesPassed) {
  DeepScanProgress progress;
  progress.percent = percent;
  progress.bytesPassed = bytesPassed;
  return progress;
}

TEST(DeepScanTitle, ProgressShowsPercentAndWholeMegabytesGrouped) {
  struct Case {
    DeepScanProgress progress;
    std::u16string title;
  };
  // (1 << 20) - 1 bytes is one byte short of a megabyte and shows 0 MB; 5ULL << 40 bytes is 5 × 1
  // 048 576 = 5 242 880 MB, a byte count that needs more than 32 bits; a percent of 250 is shown
  // as 100%.
  const Case cases[] = {
      {titleProgress(0, 0), u"D: - scanning free region [ 0%, 0 MB ]"},
      {titleProgress(7, (1 << 20) - 1), u"D: - scanning free region [ 7%, 0 MB ]"},  // megabytes round down
      {titleProgress(42, 1234ULL << 20), u"D: - scanning free region [ 42%, 1 234 MB ]"},
      {titleProgress(100, 5ULL << 40), u"D: - scanning free region [ 100%, 5 242 880 MB ]"},  // past 4 GiB of megabytes
      {titleProgress(250, 0), u"D: - scanning free region [ 100%, 0 MB ]"},
  };
  // Every case uses the same drive and stage text, so only the bracket differs between the cases.
  for (const Case& c : cases) EXPECT_EQ(deepScanProgressTitle(u"D:", u"scanning free region", c.progress), c.title);
}

TEST(DeepScanTitle, StartPausedAndTreeItemTexts) {
  EXPECT_EQ(deepScanStartTitle(u"image.dd", u"scanning free region", 0), u"image.dd - scanning free region [ 0% ]");
  EXPECT_EQ(deepScanStartTitle(u"image.dd", u"scanning free region", 63), u"image.dd - scanning free region [ 63% ]");
  EXPECT_EQ(deepScanPausedTitle(u"image.dd", u"(SCAN PAUSED)"), u"image.dd (SCAN PAUSED)");
  EXPECT_EQ(resultsItemText(u"Lost files", 0), u"Lost files (0)");
  EXPECT_EQ(resultsItemText(u"RAW files", 1234567), u"RAW files (1 234 567)");
}

TEST(DeepScanTitle, TreeItemCountsGroupTheirDigitsAtEveryWidth) {
  EXPECT_EQ(resultsItemText(u"Lost files", 999), u"Lost files (999)");
  // 4294967295 is the largest 32-bit value and 4294967296 is one past it; both must group the same
  // way, so the count is not cut to 32 bits.
  EXPECT_EQ(resultsItemText(u"RAW files", 4294967295u), u"RAW files (4 294 967 295)");
  EXPECT_EQ(resultsItemText(u"RAW files", 4294967296u), u"RAW files (4 294 967 296)");
}

}  // namespace
}  // namespace orvicel
