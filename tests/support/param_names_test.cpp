/*
 * Checks that caseName and hexName give the names the parameterised tests rely on.
 */
#include "tests/support/param_names.h"

#include <gtest/gtest.h>

namespace orvicel::test {
namespace {

TEST(CaseName, JoinsTheWordsOfASentenceIntoAnIdentifier) {
  struct Case {
    const char* text;
    const char* name;
  };
  for (const Case c : {Case{"in one piece: its stale FAT entries", "InOnePieceItsStaleFATEntries"},
                       Case{"the file's 2nd cluster, free", "TheFiles2ndClusterFree"},
                       Case{"FAT32-formatted", "FAT32Formatted"}, Case{"  ", ""}, Case{"\xC3\xA9t\xC3\xA9", "T"}}) {
    EXPECT_EQ(caseName(c.text), c.name) << c.text;
  }
}

TEST(HexName, HasNoLeadingZerosAndUpperCaseDigits) {
  EXPECT_EQ(hexName(0), "0x0");
  EXPECT_EQ(hexName(0xFF8), "0xFF8");
  // All 64 bits give sixteen digits, so no digit is lost.
  EXPECT_EQ(hexName(~std::uint64_t{0}), "0xFFFFFFFFFFFFFFFF");
}

}  // namespace
}  // namespace orvicel::test
