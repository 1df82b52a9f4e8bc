// Which checker an extension selects, and the byte tests the tables are
// written in where the rule is not obvious from a real file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carving/checkers/checker_bytes.h"
#include "carving/checkers/content_checker.h"

namespace orvicel::test {
namespace {

// A lookup matches an extension only when all of it is equal, ignoring ASCII case. Prefixes
// ("jp"), longer names ("jpeg", "jpgx"), the empty string, a non-ASCII letter and overlong input
// all give nullptr.
TEST(CheckerSelection, ExtensionsCompareWithoutCaseAndAsAWhole) {
  const ContentChecker* jpg = checkerForExtension(u"JPG");
  ASSERT_NE(jpg, nullptr);
  EXPECT_EQ(checkerForExtension(u"jpg"), jpg);
  EXPECT_EQ(checkerForExtension(u"Jpg"), jpg);
  // Extensions sharing a row share the checker.
  EXPECT_EQ(checkerForExtension(u"doc"), checkerForExtension(u"MSI"));
  // The failure message narrows each char16_t unit to a char, which serves only to show the value
  // in the trace.
  for (const char16_t* none : {u"", u"jpeg", u"jp", u"jpgx", u"odt", u"ogg", u"txt", u"j\u00e9g", u"verylongextension"}) {
    EXPECT_EQ(checkerForExtension(none), nullptr) << std::string(none, none + std::char_traits<char16_t>::length(none));
  }
}

// Walks all three tables. Every row must have a start test, and every non-empty extension must be
// upper case and appear in no other row of any table. Empty extension slots are skipped.
TEST(CheckerSelection, EveryExtensionIsListedOnceInUpperCase) {
  std::vector<std::string_view> seen;
  for (const auto family : {fixedSignatureCheckers(), containerCheckers(), textCheckers()}) {
    for (const CheckerRow& row : family) {
      EXPECT_NE(row.checker.start, nullptr);
      for (std::string_view extension : row.extensions) {
        if (extension.empty()) continue;
        for (char c : extension) EXPECT_FALSE(c >= 'a' && c <= 'z') << extension;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), extension), 0) << extension;
        seen.push_back(extension);
      }
    }
  }
  // A floor on the total, so that losing a whole table or many rows fails here.
  EXPECT_GT(seen.size(), 190u);
}

// A fixed geometry of 512-byte sectors and 4096-byte clusters. size is the file size the checker
// is told, 4096 unless given.
CheckerInput inputOf(const std::vector<std::uint8_t>& bytes, std::uint64_t size = 4096) {
  return {.head = bytes, .size = size, .bytesPerSector = 512, .bytesPerCluster = 4096};
}

// Pads with zeros up to padTo but never shortens the text.
std::vector<std::uint8_t> bytesOf(std::string_view text, std::size_t padTo = 0) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  if (bytes.size() < padTo) bytes.resize(padTo, 0);
  return bytes;
}

struct ContainsCase {
  std::string_view range;
  std::string_view pattern;
  bool found;
};

// A match counts only when at least one byte of the range follows it. That is why "ab" inside
// "xab" is missed but found in "xabz", and why an empty range finds nothing.
TEST(CheckerBytes, AMatchNeedsAByteOfTheRangeAfterIt) {
  for (const ContainsCase& c : {ContainsCase{"xab", "ab", false}, ContainsCase{"xabz", "ab", true},
                                ContainsCase{"ab", "ab", false}, ContainsCase{"", "ab", false}}) {
    const auto bytes = bytesOf(c.range);
    EXPECT_EQ(checker_bytes::containsIn(inputOf(bytes), 0, bytes.size(), c.pattern), c.found) << c.range;
  }
}

// The head is just the two bytes "PK". Checks at offsets or lengths past it answer false, even for
// an empty pattern at offset 5, and numeric reads answer 0 rather than reading beyond the span.
TEST(CheckerBytes, ReadsPastTheHeadFailInsteadOfReadingOn) {
  const auto bytes = bytesOf("PK");
  const CheckerInput in = inputOf(bytes);
  EXPECT_FALSE(checker_bytes::has(in, 1, "KX"));
  EXPECT_FALSE(checker_bytes::has(in, 5, ""));
  EXPECT_EQ(checker_bytes::u32At(in, 0), 0u);
  EXPECT_EQ(checker_bytes::byteAt(in, 2), 0u);
  // A checker given fewer bytes than it looks at rejects.
  EXPECT_FALSE(checkerForExtension(u"TAR")->start(in));
}

// The CSV rule counts ',' and ';' in bytes 3-23 of each of 16 rows of 32.
std::vector<std::uint8_t> csvWithSeparators(unsigned count) {
  // Separator i goes into row i % 16 at column 3 + i / 16, alternating ',' and ';'. For example, i
  // = 17 lands at byte 1 * 32 + 4 = 36. Even 128 separators only reach column 10, so all of them
  // stay inside the counted columns 3 to 23.
  std::vector<std::uint8_t> bytes(1056, 'a');
  for (unsigned i = 0; i < count; ++i) bytes[(i % 16) * 32 + 3 + i / 16] = (i % 2) != 0 ? ';' : ',';
  // If byte 1 were counted, 15 separators would become 16 and the lower bound would pass wrongly.
  bytes[1] = ',';  // outside the examined bytes
  return bytes;
}

// Both bounds are inclusive: 16 and 127 pass, while 15 and 128 fail.
TEST(TextCheckers, CsvNeedsBetween16And127SeparatorsWhereTheyAreCounted) {
  const ContentChecker* csv = checkerForExtension(u"csv");
  for (const auto& [count, accepted] : {std::pair{15u, false}, {16u, true}, {127u, true}, {128u, false}}) {
    EXPECT_EQ(csv->start(inputOf(csvWithSeparators(count))), accepted) << count;
  }
}

// The file size bounds the window that the plain-text test examines. With size 10 the window is
// the whole "[a]\r\nx=1\r\n"; with size 3 it is only "[a]".
TEST(TextCheckers, KeywordsCountOnlyWithinTheTextWindowOfPlainText) {
  const ContentChecker* ini = checkerForExtension(u"ini");
  auto text = bytesOf("[a]\r\nx=1\r\n", 1056);
  EXPECT_TRUE(ini->start(inputOf(text, 10)));
  // The size ends the window before the keyword.
  EXPECT_FALSE(ini->start(inputOf(text, 3)));
  // A control byte inside the window: not plain text.
  text[1] = 0x01;
  // A control byte at byte 1 lies inside the 10-byte window, so the text is refused whatever
  // keywords it holds.
  EXPECT_FALSE(ini->start(inputOf(text, 10)));
}

struct HeaderCase {
  const char16_t* extension;
  std::string_view head;
  bool accepted;
};

// Types no tool here writes, checked on the layout their formats document.
TEST(FixedSignatureCheckers, HeadersOfDocumentedLayouts) {
  // An S3M head: name at 0, 0x1A at 28, type byte 16 at 29 and "SCRM" at 44. The near miss changes
  // only byte 29, to 17.
  std::string s3m(48, '\0');
  s3m.replace(0, 5, "song!");
  s3m[28] = '\x1A';
  s3m[29] = 16;
  s3m.replace(44, 4, "SCRM");
  std::string notS3m = s3m;
  notS3m[29] = 17;
  // The little-endian offset at 60 points to "PE" at 0x80. The near miss moves that offset to
  // 0x0FFF, where the two signature bytes would end past the 4096-byte cluster.
  std::string pe(0x90, '\0');
  pe.replace(0, 2, "MZ");
  pe[60] = static_cast<char>(0x80);
  pe.replace(0x80, 2, "PE");
  std::string peBeyondCluster = pe;
  peBeyondCluster[60] = static_cast<char>(0xFF);
  peBeyondCluster[61] = static_cast<char>(0x0F);  // 0x0FFF + 2 > 4096
  // The same layout with "HouLC" or "HouNC" at the start: hiplc accepts only the first and hipnc
  // accepts the second, so each extension is tied to its own variant.
  std::string houdini(40, '\0');
  houdini.replace(0, 6, "HouLC\x1A");
  houdini.replace(34, 4, ".sta");
  std::string houdiniNonCommercial = houdini;
  houdiniNonCommercial.replace(0, 6, "HouNC\x1A");
  for (const HeaderCase& c : {HeaderCase{u"c4d", "QC4DC4D6", true}, HeaderCase{u"c4d", "QC4DXXXX", false},
                              HeaderCase{u"s3m", s3m, true}, HeaderCase{u"s3m", notS3m, false},
                              HeaderCase{u"exe", pe, true}, HeaderCase{u"exe", peBeyondCluster, false},
                              HeaderCase{u"rtf", "{\\rtf1\\ansi", true}, HeaderCase{u"rtf", "{\\pict", false},
                              HeaderCase{u"hiplc", houdini, true}, HeaderCase{u"hiplc", houdiniNonCommercial, false},
                              HeaderCase{u"hipnc", houdiniNonCommercial, true}}) {
    // Pads every head to 1056 bytes of zeros, as a caller's buffer would be padded after a short
    // read.
    const auto bytes = bytesOf(c.head, 1056);
    const ContentChecker* checker = checkerForExtension(c.extension);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->start(inputOf(bytes)), c.accepted) << std::string(c.head.substr(0, 8));
  }
}

struct EndCase {
  EndPattern pattern;
  std::string_view bytes;
  std::size_t end;
  bool holds;
};

// endPatternHolds tests the bytes just before end. A JPEG's FF D9 holds at end 4 but not at end 3,
// and a lone D9 is too short. An end past the span (5 over 4 bytes) answers false rather than
// reading on.
TEST(EndPatterns, LookAtTheBytesJustBeforeTheEnd) {
  using namespace std::string_view_literals;
  for (const EndCase& c : {EndCase{EndPattern::jpeg, "..\xFF\xD9"sv, 4, true}, EndCase{EndPattern::jpeg, "..\xFF\xD9"sv, 3, false},
                           EndCase{EndPattern::jpeg, "\xD9"sv, 1, false}, EndCase{EndPattern::pdf, "%%EOF\n"sv, 6, true},
                           EndCase{EndPattern::rtf, "{"sv, 1, false}, EndCase{EndPattern::rtf, "{}"sv, 2, true},
                           EndCase{EndPattern::threeDs, "\x05\0\0\0\x05\0\0\0"sv, 8, true},
                           EndCase{EndPattern::threeDs, "\0\0\0\0\0\0\0\0"sv, 8, false},
                           EndCase{EndPattern::threeDs, "\x05\0\0\0\x06\0\0\0"sv, 8, false},
                           EndCase{EndPattern::jpeg, "\xFF\xD9"sv, 5, false}}) {
    const auto bytes = bytesOf(c.bytes);
    EXPECT_EQ(endPatternHolds(c.pattern, bytes, c.end), c.holds) << static_cast<int>(c.pattern) << " end " << c.end;
  }
}

}  // namespace
}  // namespace orvicel::test
