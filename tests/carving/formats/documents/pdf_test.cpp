// The PDF analyser over files written by ghostscript: plain, linearised,
// with an incremental update, and long enough to be searched past the scan
// buffer.
#include "carving/formats/documents/pdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carving/formats/documents/pdf_title.h"
#include "tests/carving/formats/archives/carve_volume.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using test::analyseHit;
using test::archiveSample;
using test::CarveVolume;

struct PdfCase {
  const char* file;
  std::u16string_view name;
};

class PdfFile : public testing::TestWithParam<std::tuple<PdfCase, std::uint32_t>> {};

// Each file ends after its last "%%EOF" line, whatever follows it: here
// another PDF at the next unit.
TEST_P(PdfFile, EndsAfterItsLastEndOfFileLine) {
  const auto& [sample, unitBytes] = GetParam();
  const std::vector<std::uint8_t> file = archiveSample(sample.file);
  ASSERT_FALSE(file.empty());
  const test::PlacedFile placed = test::placeBetweenNoise(file, archiveSample("plain.pdf"), unitBytes, 0x9df);

  const test::AnalysedHit hit = analyseHit(placed.volume.bytes(), unitBytes, placed.offset, &analysePdf);
  EXPECT_EQ(hit.size, file.size());
  EXPECT_EQ(hit.outcome.status, RawHitStatus::verified);
  EXPECT_EQ(hit.outcome.foundName.text(), sample.name);
}

INSTANTIATE_TEST_SUITE_P(Samples, PdfFile,
                         testing::Combine(testing::Values(PdfCase{"plain.pdf", u""}, PdfCase{"linearised.pdf", u""},
                                                          PdfCase{"updated.pdf", u"Updated title.pdf"},
                                                          PdfCase{"titled.pdf", u"Annual report (draft).pdf"},
                                                          PdfCase{"long.pdf", u""}),
                                          testing::Values(512u, 4096u)),
                         test::sampleCaseName<PdfCase>);

std::vector<std::uint8_t> withText(std::string_view text) { return {text.begin(), text.end()}; }

// The linearisation dictionary's length decides, unless an update follows
// where it ends.
TEST(PdfLinearised, TakesTheLengthOfItsDictionary) {
  std::vector<std::uint8_t> file = archiveSample("linearised.pdf");
  CarveVolume volume(512);
  const std::uint64_t offset = volume.addFile(file);
  volume.addNoise(4096);
  volume.endWithNoise();
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analysePdf);
  EXPECT_EQ(hit.size, file.size());

  // A length past the volume's end is cut there.
  const std::string tooLong = "%PDF-1.7\n8 0 obj\n<</Linearized 1/L 99999999999999999/H[ 1 2]>>\nendobj\n";
  CarveVolume shortVolume(512);
  const std::uint64_t at = shortVolume.addFile(withText(tooLong));
  shortVolume.addNoise(8192);
  shortVolume.endWithNoise();
  const test::AnalysedHit cut = analyseHit(shortVolume.bytes(), 512, at, &analysePdf);
  EXPECT_EQ(cut.size, shortVolume.bytes().size() - at);
  EXPECT_EQ(cut.outcome.status, RawHitStatus::estimated);
}

TEST(PdfLinearised, ALengthShorterThanItsDictionaryIsNoLength) {
  const std::string tooShort = "%PDF-1.7\n<</Linearized 1/L 12>>\nendobj\n%%EOF\n";
  CarveVolume volume(512);
  const std::uint64_t offset = volume.addFile(withText(tooShort));
  volume.addNoise(4096);
  volume.endWithNoise();
  EXPECT_EQ(analyseHit(volume.bytes(), 512, offset, &analysePdf).size, tooShort.size());
}

TEST(PdfLinearised, ALengthTooLargeForSixtyFourBitsIsNoLength) {
  const std::string overflowing = "%PDF-1.7\n<</Linearized 1/L 184467440737095516160>>\nendobj\n%%EOF\n";
  CarveVolume volume(512);
  const std::uint64_t offset = volume.addFile(withText(overflowing));
  volume.addNoise(4096);
  volume.endWithNoise();
  EXPECT_EQ(analyseHit(volume.bytes(), 512, offset, &analysePdf).size, overflowing.size());
}

// Without its end mark, the file ends where free space (zeros) begins, or
// at the volume's end; never past it.
TEST(PdfTruncated, EndsAtTheZerosBehindIt) {
  const std::vector<std::uint8_t> file = archiveSample("long.pdf");
  CarveVolume volume(512);
  volume.addNoise(512);
  const std::uint64_t offset = volume.addFile(std::span(file).first(100'000));
  volume.bytes().resize(volume.bytes().size() + 64 * 1024, 0);
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analysePdf);
  EXPECT_EQ(hit.size, 100'000u);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

TEST(PdfTruncated, StopsAtTheVolumeEnd) {
  const std::vector<std::uint8_t> file = archiveSample("long.pdf");
  for (std::size_t kept : {std::size_t{1536}, std::size_t{150'016}, file.size() - 3}) {
    CarveVolume volume(512);
    volume.addNoise(1024);
    const std::uint64_t offset = volume.addFile(std::span(file).first(kept));
    volume.bytes().resize(volume.bytes().size() / 512 * 512);
    const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analysePdf);
    EXPECT_EQ(offset + hit.size, volume.bytes().size()) << kept;
    EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated) << kept;
  }
}

// A file that lost its end mark, followed by free space whose first zero
// block comes before a stray "%EOF" among its zero words: the zeros end the
// file wherever the search's reads begin and end around them, and the file
// ends at its last byte that is not zero, however far before the block.
TEST(PdfTruncated, TheZeroRunBeforeAStrayEndMarkEndsTheFile) {
  const struct {
    std::size_t block;  // 16k + 15 from the file's start, as free space is looked for
    std::size_t zerosBefore;
  } cases[] = {{1'007, 0},     {14'335, 0},    {14'351, 700},  {15'007, 0},  {16'367, 1'800},
               {16'383, 1'000}, {45'071, 1'800}, {47'087, 0}, {47'103, 300}, {600'015, 0}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> file(c.block + 4'000, 'x');
    std::copy_n("%PDF-1.4\n", 9, file.begin());
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(c.block - c.zerosBefore), c.zerosBefore + 16, 0);
    for (std::size_t word = 16; word <= 1'808; word += 256) std::fill_n(file.begin() + c.block + word, 4, 0);
    std::copy_n("%EOF", 4, file.begin() + c.block + 100);
    const test::PlacedFile placed = test::placeBetweenNoise(file, {}, 512, 0x51);
    const test::AnalysedHit hit = analyseHit(placed.volume.bytes(), 512, placed.offset, &analysePdf);
    EXPECT_EQ(hit.size, c.block - c.zerosBefore) << c.block;
    EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated) << c.block;
  }
}

// An end mark after the update's start belongs to the file; one followed by
// noise ends it.
TEST(PdfUpdates, OnlyAnUpdateCarriesTheFileOnPastAnEndMark) {
  const std::vector<std::uint8_t> plain = archiveSample("plain.pdf");
  std::vector<std::uint8_t> followed = plain;
  const std::string object = "15 0 obj\n<<>>\nendobj\n";
  followed.insert(followed.end(), object.begin(), object.end());
  CarveVolume volume(512, 3);
  const std::uint64_t offset = volume.addFile(followed);
  volume.addNoise(2048);
  volume.endWithNoise();
  // The object after the end mark promises an update, but no end mark of
  // its own follows within the volume: the file is the part that ended.
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analysePdf);
  EXPECT_EQ(hit.size, plain.size());
}

std::optional<std::u16string> titleName(std::string_view text) {
  return nameFromPdfTitle({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(PdfTitle, ReadsLiteralAndHexadecimalStringsInTheirEncodings) {
  const struct {
    std::string_view bytes;
    std::optional<std::u16string> name;
  } cases[] = {
      {"<</Title (Annual report)>>", u"Annual report.pdf"},
      {"/Title\r\n  (a (nested) pair)", u"a (nested) pair.pdf"},
      {"/Title (Line\\nbreak \\(esc\\) back\\\\slash \\q)", u"Line\nbreak (esc) back\\slash q.pdf"},
      {"/Title (Caf\\351 \\101\\102)", u"Caf\u00E9 AB.pdf"},
      {"/Title <FEFF0041>", u"A.pdf"},
      {"/Title <feff 00 41 00 42 04 14>", u"AB\u0414.pdf"},
      {"/Title <4 1 42 4>", u"AB@.pdf"},
      {"/Title (\x8A\x9A)", u"\u0160\u0161.pdf"},    // C1 bytes: the program's code page
      {"/Title (\xE9t\xE9)", u"\u00E9t\u00E9.pdf"},  // otherwise Latin-1
      {"/Title (2021.04)", u"2021.04.pdf"},          // digits count as letters
      {"/Title (!!! ...)", std::nullopt},            // no letter
      {"/Title (\x01name)", std::nullopt},           // a control character
      {"/Title ()", std::nullopt},
      {"/Title /Name", std::nullopt},
      {"/Title (unclosed at the end", u"unclosed at the end.pdf"},
      {"/Author (x)", std::nullopt},
      {"/Title", std::nullopt},                       // the mark ends the bytes
      {"/Titl/title/Title (found)", u"found.pdf"},     // near misses before the mark
      {"/Title /Title (second)", std::nullopt},       // only the first mark counts
  };
  for (const auto& c : cases) EXPECT_EQ(titleName(c.bytes), c.name) << c.bytes;
}

TEST(PdfTitle, PlausibleNamesAreMostlyPrintable) {
  EXPECT_TRUE(isPlausibleName(u"Report\tfinal"));
  EXPECT_TRUE(isPlausibleName(u"\u0414"));
  EXPECT_FALSE(isPlausibleName(u""));
  EXPECT_FALSE(isPlausibleName(u"a\t\t\t"));       // 25 % printable
  EXPECT_TRUE(isPlausibleName(u"abcdefg\t\t\t"));  // 70 %
  EXPECT_FALSE(isPlausibleName(u"a\x7F\x7F"));
}

TEST(PdfTitle, ALongTitleIsCutToFitAName) {
  const std::string title = "/Title (" + std::string(400, 'x') + ")";
  const std::optional<std::u16string> name = titleName(title);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->size(), 255u);
}

}  // namespace
}  // namespace orvicel
