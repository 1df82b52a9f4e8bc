/*
 * Checks scanPercent's rounding against a table of done and total pairs. Also checks that
 * wantsSessionSaved asks ScanQuestions only after a finished scan and passes the answer through.
 * CountingQuestions returns a fixed answer and counts how often it is asked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "filesystems/free_space/scan_percent.h"
#include "scan/deep/scan_questions.h"

namespace orvicel {
namespace {

// Lets cases sit at the top of the 64-bit range, where done * 100 would overflow.
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

TEST(ScanPercent, RoundsDownAndReaches100OnlyWhenDone) {
  struct Case {
    std::uint64_t done, total;
    std::uint32_t percent;
  };
  // Each row is done, total and expected percent; most / 4 is 2^62 - 1 of 2^64 - 1, just under a
  // quarter, so it rounds down to 24.
  const Case cases[] = {
      {0, 7, 0},
      {1, 3, 33},
      {2, 3, 66},
      {99, 100, 99},
      {100, 100, 100},
      {5, 0, 100},                 // nothing to do is all done
      {150, 100, 100},             // skipped clusters counted past the total
      {1ULL << 62, 1ULL << 63, 50},  // the product would overflow 64 bits
      {most - 1, most, 99},        // never 100 before the end
      {most / 4, most, 24},
      {most, most, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(scanPercent(c.done, c.total), c.percent) << c.done << " of " << c.total;
}

class CountingQuestions final : public ScanQuestions {
 public:
  explicit CountingQuestions(bool answer) : answer_(answer) {}
  bool askSaveSession() override {
    ++asked;
    return answer_;
  }
  int asked = 0;

 private:
  bool answer_;
};

TEST(ScanEnd, AsksToSaveOnlyAFinishedScan) {
  struct Case {
    DeepScanEnd end;
    bool answer;
    int asked;
    bool save;
  };
  const Case cases[] = {
      {DeepScanEnd::finished, true, 1, true},
      {DeepScanEnd::finished, false, 1, false},
      {DeepScanEnd::aborted, true, 0, false},
      {DeepScanEnd::nothingToScan, true, 0, false},
  };
  // For aborted and nothingToScan, askSaveSession must never be called, so asked stays 0 whatever
  // the answer.
  for (const Case& c : cases) {
    CountingQuestions questions(c.answer);
    EXPECT_EQ(wantsSessionSaved(c.end, questions), c.save) << static_cast<int>(c.end);
    EXPECT_EQ(questions.asked, c.asked) << static_cast<int>(c.end);
  }
}

}  // namespace
}  // namespace orvicel
