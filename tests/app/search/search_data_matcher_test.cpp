/*
 * Checks SearchDataMatcher, which scans a file fed to it in chunks for a ContentPattern of ASCII,
 * UTF-16 or hex bytes, optionally ignoring case or requiring a whole word. Every search follows
 * one order: construct the matcher with the pattern and a stop flag, call restartFile, feed chunks
 * while feed returns true, then call endOfFile and read found. The tests split the same file at
 * every byte, byte by byte and at random, and compare the verdict with a slow oracle. That way a
 * match cut across chunks, or one following a false start, cannot go missing unnoticed. Further
 * tests cover large zero-filled holes, restarting and the stop flag.
 */
#include "app/search/search_data_matcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/case_tables.h"
#include "tests/app/search/case_name.h"

namespace orvicel::test {
namespace {

// Never set, so no search here ends early because of a stop.
const std::atomic<bool> notStopped{false};

std::vector<std::uint8_t> textBytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Widens each char to one little-endian UTF-16 unit, low byte first and then zero. This suits only
// ASCII text, which is all the tests pass.
std::vector<std::uint8_t> utf16Of(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  for (const char c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

// The pattern bytes use the same encoding as the file built from the case, so pattern and text
// agree.
ContentPattern patternOf(ContentKind kind, std::string_view text, bool caseSensitive, bool wholeWords) {
  ContentPattern pattern;
  pattern.kind = kind;
  pattern.bytes = kind == ContentKind::unicode ? utf16Of(text) : textBytesOf(text);
  pattern.caseSensitive = caseSensitive;
  pattern.wholeWords = wholeWords;
  return pattern;
}

// Feeds the file in the chunks given (sizes; the rest in one last chunk)
// and, when it was fed whole, tells the matcher so.
bool search(const ContentPattern& pattern, const std::vector<std::uint8_t>& file, std::vector<std::size_t> chunks) {
  SearchDataMatcher matcher(pattern, notStopped);
  matcher.restartFile();
  std::size_t at = 0;
  // The file's size is appended as a last chunk, so whatever the listed sizes leave is still fed.
  // The min clips that chunk, and any listed size, to what remains.
  chunks.push_back(file.size());
  for (const std::size_t chunk : chunks) {
    const std::size_t size = std::min(chunk, file.size() - at);
    // Once feed returns false, the file is over for the matcher, and found gives the verdict at
    // once.
    if (!matcher.feed(std::as_bytes(std::span(file).subspan(at, size)))) return matcher.found();
    at += size;
    // Stops as soon as everything is fed, so no empty chunk follows. An empty file gets one empty
    // chunk before this break.
    if (at == file.size()) break;
  }
  matcher.endOfFile();
  return matcher.found();
}

// What the search must say, looked for the slow way: every start, each
// compared unit by unit; a whole word has white space or the file's edge
// on both sides.
bool oracle(const ContentPattern& pattern, const std::vector<std::uint8_t>& file) {
  // UTF-16 patterns are compared in two-byte units, but starts are still tried at every byte.
  const std::size_t unit = pattern.kind == ContentKind::unicode ? 2 : 1;
  const std::size_t length = pattern.bytes.size();
  const CaseTables& cases = caseTables();
  const auto character = [&](const std::uint8_t* at) {
    // Little-endian: the first byte is the low half of the unit.
    return unit == 2 ? static_cast<char16_t>(at[0] | at[1] << 8) : char16_t{at[0]};
  };
  const auto same = [&](char16_t a, char16_t b) {
    // Hex patterns are always compared exactly, whatever caseSensitive says.
    if (pattern.caseSensitive || pattern.kind == ContentKind::hex) return a == b;
    // Without case, two units count as the same when either their lower-case or their upper-case
    // forms agree in the shared case tables.
    return unit == 2 ? cases.lowerUnit[a] == cases.lowerUnit[b] || cases.upperUnit[a] == cases.upperUnit[b]
                     : cases.lowerByte[a] == cases.lowerByte[b] || cases.upperByte[a] == cases.upperByte[b];
  };
  // Only tab, LF, CR and space separate words. Punctuation does not, which is why "a cat." fails
  // as a whole word.
  const auto isBreak = [](char16_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
  // Every byte offset is a start, odd ones included for UTF-16.
  for (std::size_t start = 0; start + length <= file.size(); ++start) {
    bool equal = true;
    for (std::size_t k = 0; k < length && equal; k += unit) {
      equal = same(character(&file[start + k]), character(&pattern.bytes[k]));
    }
    if (!equal) continue;
    if (!pattern.wholeWords) return true;
    // A match at the very start has nothing before it and counts as bounded.
    const bool before = start < unit || isBreak(character(&file[start - unit]));
    const std::size_t after = start + length;
    // If less than a whole unit follows the match, the match ends the file. For example, a 5-byte
    // UTF-16 file with a 4-byte match at 0 gives 4 + 2 > 5.
    const bool afterOk = after + unit > file.size() || isBreak(character(&file[after]));
    if (before && afterOk) return true;
  }
  return false;
}

struct MatcherCase {
  const char* name;
  ContentKind kind;
  std::string pattern;
  bool caseSensitive;
  bool wholeWords;
  std::string text;  // UNICODE cases: widened to UTF-16
  // The verdict every chunking must give.
  bool found;
};

class MatcherCases : public ::testing::TestWithParam<MatcherCase> {};

// Each case in one chunk and split at every byte: a split never changes
// the answer.
TEST_P(MatcherCases, FindsThePatternWhereverTheChunksSplitIt) {
  const MatcherCase& c = GetParam();
  const ContentPattern pattern = patternOf(c.kind, c.pattern, c.caseSensitive, c.wholeWords);
  const std::vector<std::uint8_t> file = c.kind == ContentKind::unicode ? utf16Of(c.text) : textBytesOf(c.text);
  EXPECT_EQ(search(pattern, file, {}), c.found);
  for (std::size_t split = 1; split < file.size(); ++split) {
    EXPECT_EQ(search(pattern, file, {split}), c.found) << "split at " << split;
    // The two one-byte chunks add further cuts right after the first one.
    EXPECT_EQ(search(pattern, file, {split, 1, 1}), c.found) << "split at " << split << " then bytes";
  }
  std::vector<std::size_t> byteByByte(file.size(), 1);
  EXPECT_EQ(search(pattern, file, byteByByte), c.found);
}

// "aab" sits at offset 2 of "aaaab", after false starts at 0 and 1. The hit inside "concat" is
// rejected as a word, so the search must go on to the later "cat". An ASCII pattern holding a zero
// byte needs that zero in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatcherCases,
    ::testing::Values(
        MatcherCase{"AsciiIgnoringCase", ContentKind::ascii, "Invoice", false, false, "the INVOICE of March", true},
        MatcherCase{"AsciiCaseSensitiveMisses", ContentKind::ascii, "Invoice", true, false, "the INVOICE", false},
        MatcherCase{"AsciiCaseSensitiveHits", ContentKind::ascii, "Invoice", true, false, "an Invoice", true},
        MatcherCase{"AsciiAtTheVeryEnd", ContentKind::ascii, "end", true, false, "the end", true},
        MatcherCase{"AsciiAtTheVeryStart", ContentKind::ascii, "the", true, false, "the end", true},
        MatcherCase{"HexBytes", ContentKind::hex, "\x01\xFF", false, false, std::string("\x00\x01\xFF\x02", 4), true},
        MatcherCase{"HexIsExact", ContentKind::hex, "ab", false, false, "xAB", false},
        MatcherCase{"UnicodeIgnoringCase", ContentKind::unicode, "Cat", false, false, "a CAT here", true},
        MatcherCase{"UnicodeCaseSensitiveMisses", ContentKind::unicode, "Cat", true, false, "a CAT", false},
        MatcherCase{"UnicodeDoesNotMatch8Bit", ContentKind::ascii, std::string("c\0a", 3), true, false, "ca", false},
        MatcherCase{"WholeWordAtWindowStart", ContentKind::ascii, "cat", false, true, "cat sat", true},
        MatcherCase{"WholeWordAfterConcat", ContentKind::ascii, "cat", false, true, "concat and cat\tsat", true},
        MatcherCase{"WholeWordOnlyInsideWords", ContentKind::ascii, "cat", false, true, "concat cats scatter", false},
        MatcherCase{"WholeWordEndsTheFile", ContentKind::ascii, "cat", false, true, "a cat", true},
        MatcherCase{"WholeWordIsTheFile", ContentKind::ascii, "cat", false, true, "cat", true},
        MatcherCase{"WholeWordBeforeLineEnd", ContentKind::ascii, "cat", false, true, "a\r\ncat\r\n", true},
        MatcherCase{"PunctuationIsNoBreak", ContentKind::ascii, "cat", false, true, "a cat.", false},
        MatcherCase{"UnicodeWholeWordAfterConcat", ContentKind::unicode, "cat", false, true, "concat cat x", true},
        MatcherCase{"UnicodeWholeWordInsideWords", ContentKind::unicode, "cat", false, true, "concat cats", false},
        MatcherCase{"UnicodeWholeWordEndsTheFile", ContentKind::unicode, "cat", false, true, "a cat", true},
        MatcherCase{"OverlappingOccurrences", ContentKind::ascii, "aab", true, false, "aaaab", true},
        MatcherCase{"TooShort", ContentKind::ascii, "longer", false, false, "long", false}),
    CaseName());

TEST(SearchDataMatcher, UnicodeTextIsFoundAtOddOffsetsToo) {
  // One leading byte puts the UTF-16 text at odd offset 1, and the chunk of 4 cuts inside it.
  std::vector<std::uint8_t> file = {0x7F};
  const std::vector<std::uint8_t> text = utf16Of("needle");
  file.insert(file.end(), text.begin(), text.end());
  EXPECT_TRUE(search(patternOf(ContentKind::unicode, "needle", false, false), file, {4}));
}

// Random texts of few letters make many near and overlapping occurrences;
// every chunking must agree with the slow search.
TEST(SearchDataMatcher, AgreesWithTheSlowSearchOnRandomTextsAndChunkings) {
  // A fixed seed keeps the 3000 rounds the same on every run, so a failure can be reproduced.
  std::mt19937 random(20261215);
  const std::string letters = "aAb \n";
  for (int round = 0; round < 3000; ++round) {
    const auto kind = static_cast<ContentKind>(random() % 3);
    std::string patternText(1 + random() % 4, 'a');
    // Patterns draw only from 'a', 'A' and 'b', never a break character. Texts also contain space
    // and newline, so whole-word cases arise.
    for (char& c : patternText) c = letters[random() % 3];
    const ContentPattern pattern = patternOf(kind, patternText, random() % 2 == 0, random() % 2 == 0);
    std::string text(random() % 40, 'a');
    for (char& c : text) c = letters[random() % letters.size()];
    const std::vector<std::uint8_t> file = kind == ContentKind::unicode ? utf16Of(text) : textBytesOf(text);
    std::vector<std::size_t> chunks;
    // Chunk sizes of 1 to 7 are drawn until they cover the file; search clips the last one.
    for (std::size_t total = 0; total < file.size();) {
      chunks.push_back(1 + random() % 7);
      total += chunks.back();
    }
    // ASSERT stops at the first disagreement and prints the whole case.
    ASSERT_EQ(search(pattern, file, chunks), oracle(pattern, file))
        << "pattern '" << patternText << "' kind " << static_cast<int>(kind) << " case " << pattern.caseSensitive
        << " words " << pattern.wholeWords << " text '" << text << "'";
  }
}

TEST(SearchDataMatcher, AHoleOfManyMegabytesBetweenTheHalvesOfNothing) {
  // A file: "ab", a hole of 64 MiB fed in one piece, "cd". The pattern
  // spans neither; one that begins before the hole and ends after it
  // cannot be found, and the hole costs no copy of itself.
  const ContentPattern pattern = patternOf(ContentKind::ascii, "bc", true, false);
  SearchDataMatcher matcher(pattern, notStopped);
  matcher.restartFile();
  // 64 MiB of zero bytes, value-initialised by the vector.
  const std::vector<std::byte> hole(64u << 20);
  const std::vector<std::uint8_t> start = textBytesOf("ab");
  const std::vector<std::uint8_t> end = textBytesOf("cd");
  EXPECT_TRUE(matcher.feed(std::as_bytes(std::span(start))));
  // True means nothing was found yet and the file goes on.
  EXPECT_TRUE(matcher.feed(hole));
  EXPECT_TRUE(matcher.feed(std::as_bytes(std::span(end))));
  matcher.endOfFile();
  EXPECT_FALSE(matcher.found());
  // bytesFed counts every byte fed, the hole included: 64 MiB + 4.
  EXPECT_EQ(matcher.bytesFed(), hole.size() + 4);

  // Zeros are data: a HEX pattern of zeros spanning the hole's edge is found.
  const ContentPattern zeros = patternOf(ContentKind::hex, std::string("b\0\0", 3), true, false);
  SearchDataMatcher zeroMatcher(zeros, notStopped);
  zeroMatcher.restartFile();
  zeroMatcher.feed(std::as_bytes(std::span(start)));
  // Here feed returns false because the pattern was found within this chunk, and found then
  // reports the hit.
  EXPECT_FALSE(zeroMatcher.feed(hole));
  EXPECT_TRUE(zeroMatcher.found());
}

TEST(SearchDataMatcher, AFileRestartedForgetsWhatWasFed) {
  const ContentPattern pattern = patternOf(ContentKind::ascii, "xy", true, false);
  SearchDataMatcher matcher(pattern, notStopped);
  matcher.restartFile();
  const std::vector<std::uint8_t> first = textBytesOf("ax");
  const std::vector<std::uint8_t> second = textBytesOf("yb");
  matcher.feed(std::as_bytes(std::span(first)));
  matcher.restartFile();  // a pattern cannot span two files (or two reads of one)
  matcher.feed(std::as_bytes(std::span(second)));
  matcher.endOfFile();
  EXPECT_FALSE(matcher.found());
  // bytesFed counts only what came after the last restartFile, here the two bytes of "yb".
  EXPECT_EQ(matcher.bytesFed(), 2u);
}

TEST(SearchDataMatcher, AStopEndsTheFile) {
  std::atomic<bool> stop{false};
  SearchDataMatcher matcher(patternOf(ContentKind::ascii, "x", true, false), stop);
  EXPECT_FALSE(matcher.stopRequested());
  // The matcher sees a change made to the flag after it was built.
  stop = true;
  EXPECT_TRUE(matcher.stopRequested());
}

}  // namespace
}  // namespace orvicel::test
