// The JPEG analyser on hand-made marker sequences, and the EXIF name on
// hand-made TIFF headers.
#include <gtest/gtest.h>

#include <string>

#include "carving/formats/pictures/exif_name.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/carving/formats/pictures/tiff_builder.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::analyseHit;
using test::bytesOf;
using test::NoiseVolume;

// A marker segment: FF, the marker, the big-endian length and the payload.
std::string segment(char marker, const std::string& payload) {
  // The length counts its own two bytes, so a 65-byte payload is stored as 0x00 0x43.
  const std::size_t length = payload.size() + 2;
  return "\xFF"s + marker + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
}

// A picture whose scan data is `scanBytes` bytes without an end marker in
// them, then the end marker.
std::string jpegWith(const std::string& head, std::size_t scanBytes) {
  // The scan filler 0x55 holds no FF, so the closing FF D9 is the only end marker in the picture.
  return "\xFF\xD8"s + head + segment('\xDB', std::string(65, '\x01')) + segment('\xDA', std::string(10, '\x02')) +
         std::string(scanBytes, '\x55') + "\xFF\xD9";
}

test::AnalyserRun analyseJpegAlone(const std::string& picture) {
  return test::analyseAlone(raw_type::jpg, test::bytesOf(picture));
}

TEST(AnalyseJpeg, EndsAfterTheEndMarkerBehindTheFirstScan) {
  // The APP0 payload is 7 bytes, an 11-byte segment.
  const std::string picture = jpegWith(segment('\xE0', "JFIF\0\x01\x02"s), 3000);
  const auto run = analyseJpegAlone(picture);
  EXPECT_EQ(run.size, picture.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::unverified);
  // The walk may skip what lies before the quantisation tables: no other
  // picture starts inside the application segments of this one.
  EXPECT_EQ(run.outcome.skipBytes, 2 + 9 + 2);
}

TEST(AnalyseJpeg, FillBytesBeforeAMarkerAreSkipped) {
  const std::string picture = jpegWith(segment('\xE0', "JFIF\0\x01\x02"s) + "\xFF\xFF", 2000);
  const auto run = analyseJpegAlone(picture);
  EXPECT_EQ(run.size, picture.size());
  // The two FF fill bytes add 2 to the 13 of the plain picture.
  EXPECT_EQ(run.outcome.skipBytes, 2 + 9 + 2 + 2);
}

TEST(AnalyseJpeg, RejectsMotionJpegFramesAndLoneTableHeaders) {
  // AVI1 in APP0 marks a motion JPEG frame, which is refused even with a full scan behind it.
  EXPECT_EQ(analyseJpegAlone(jpegWith(segment('\xE0', "AVI1\0\0"s), 100)).size, rawSizeRejected);
  // FF C4 or FF C3 directly after the start marker is refused though the rest of the picture is
  // whole.
  EXPECT_EQ(analyseJpegAlone("\xFF\xD8\xFF\xC4" + jpegWith("", 100).substr(2)).size, rawSizeRejected);
  EXPECT_EQ(analyseJpegAlone("\xFF\xD8\xFF\xC3" + jpegWith("", 100).substr(2)).size, rawSizeRejected);
}

TEST(AnalyseJpeg, ABrokenSegmentChainNearTheStartIsNoPicture) {
  // The byte after the first segment is no marker.
  EXPECT_EQ(analyseJpegAlone("\xFF\xD8" + segment('\xE0', "JFIF\0"s) + "\x12\x34" + std::string(600, '\0')).size,
            rawSizeRejected);
  // A segment of length 0 right at the start.
  EXPECT_EQ(analyseJpegAlone("\xFF\xD8\xFF\xE0\x00\x00"s).size, rawSizeRejected);
}

TEST(AnalyseJpeg, ASegmentOfLengthZeroLaterEndsAnEstimateThere) {
  const std::string head = "\xFF\xD8"s + segment('\xE0', std::string(40, 'j'));
  const auto run = analyseJpegAlone(head + "\xFF\xE2\x00\x00" + std::string(600, '\0'));
  // The estimate ends where the broken segment starts: 2 + 44 = 46 bytes, the start marker and the
  // APP0 segment.
  EXPECT_EQ(run.size, head.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

TEST(AnalyseJpeg, ScanDataWithoutEndMarkerIsCutAfterItsSearchLimit) {
  // Zero bytes hold no end marker; the volume is larger than the search.
  constexpr std::size_t units = (0x2400000 + 0x100000) / 512;
  std::vector<std::uint8_t> volume(units * 512, 0);
  const std::string head = "\xFF\xD8"s + segment('\xDB', std::string(65, '\x01')) + segment('\xDA', "\x01\x02"s);
  std::copy(head.begin(), head.end(), volume.begin());
  const auto run = analyseHit(raw_type::jpg, volume, 512, 0);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  // The search starts behind the scan's marker and gives up 36 MiB later.
  const std::size_t scanMarker = head.size() - 6;
  EXPECT_EQ(run.size, scanMarker + 2 + 0x2400000);
}

TEST(AnalyseJpeg, ScanDataRunningIntoTheVolumesEndEndsThere) {
  NoiseVolume volume(8, 512, 5);
  // All zeros leave no end marker anywhere; the picture starts at unit 2, so the 8-unit volume
  // leaves 6 units for it.
  std::fill(volume.bytes().begin(), volume.bytes().end(), 0);
  volume.place(2, bytesOf("\xFF\xD8"s + segment('\xDB', std::string(65, '\x01')) + segment('\xDA', "\x01\x02"s)));
  const auto run = analyseHit(raw_type::jpg, volume.bytes(), 512, 2);
  EXPECT_EQ(run.size, 6u * 512);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

TEST(AnalyseJpeg, AnEndMarkerInTheVolumesLastBytesCounts) {
  // The scan length is chosen so the picture fills exactly 3 units, which puts FF D9 in the
  // volume's last two bytes.
  const std::string picture = jpegWith("", 512 * 3 - jpegWith("", 0).size());
  ASSERT_EQ(picture.size() % 512, 0u);
  NoiseVolume volume(2 + picture.size() / 512, 512, 5);
  volume.place(2, bytesOf(picture));
  const auto run = analyseHit(raw_type::jpg, volume.bytes(), 512, 2);
  EXPECT_EQ(run.size, picture.size());
  // An end marker in the last bytes counts as a normal end, not an estimate.
  EXPECT_EQ(run.outcome.status, RawHitStatus::unverified);
}

// A TIFF header whose IFD0 holds the texts.
std::string tiffWithTexts(bool bigEndian, const std::vector<std::pair<std::uint16_t, std::string>>& texts) {
  test::TiffDirectorySpec first;
  // Each pair becomes one IFD0 field, in the order given.
  for (const auto& [tag, text] : texts) first.fields.push_back({tag, text});
  return test::tiffWith(bigEndian, {first});
}

struct ExifCase {
  std::string_view what;
  bool bigEndian;
  std::vector<std::pair<std::uint16_t, std::string>> texts;
  // The expected name is converted with test::utf16; when empty, buildExifName must return false
  // and leave the name empty.
  std::string_view name;  // empty: no name
};

// The date "2020:01:02 10:11:12" becomes "20200102_101112". Spaces and extra zeros around a text
// are trimmed, characters a file name cannot hold and control bytes are dropped, and without a
// date there is no name even with make and model. In the first case the name holds the model once,
// upper-case, though the make is also given.
const ExifCase exifCases[] = {
    {"make model and date", false,
     {{0x10F, "Canon\0"s}, {0x110, "Canon EOS 5D\0"s}, {0x132, "2020:01:02 10:11:12\0"s}},
     "CANON EOS 5D 20200102_101112.jpg"},
    {"big endian with padding", true,
     {{0x10F, "  NIKON CORPORATION  \0\0"s}, {0x110, "NIKON D70\0"s}, {0x132, "2004:05:06 07:08:09\0"s}},
     "NIKON CORPORATION NIKON D70 20040506_070809.jpg"},
    {"model without make", false, {{0x110, "PowerShot\0"s}, {0x132, "2001:02:03 04:05:06\0"s}}, "PowerShot 20010203_040506.jpg"},
    {"date only", false, {{0x132, "2001:02:03 04:05:06\0"s}}, "20010203_040506.jpg"},
    {"no date", false, {{0x10F, "Canon\0"s}, {0x110, "Canon EOS 5D\0"s}}, ""},
    {"characters a file name cannot hold", false,
     {{0x10F, "A/B\\C\0"s}, {0x110, "X<Y>Z|?*\"\x07\0"s}, {0x132, "2001:02:03 04:05:06\0"s}},
     "ABC XYZ 20010203_040506.jpg"},
    {"texts of four bytes sit in the entry and are skipped", false,
     {{0x10F, "Ab\0\0"s}, {0x132, "2001:02:03 04:05:06\0"s}}, "20010203_040506.jpg"},
    {"a model equal to the make stays", false,
     {{0x10F, "Leica\0"s}, {0x110, "LEICA\0"s}, {0x132, "2001:02:03 04:05:06\0"s}}, "LEICA LEICA 20010203_040506.jpg"},
};

class ExifName : public ::testing::TestWithParam<ExifCase> {};

TEST_P(ExifName, IsBuiltFromMakeModelAndDate) {
  const ExifCase& c = GetParam();
  const auto bytes = bytesOf(tiffWithTexts(c.bigEndian, c.texts));
  RawFoundName name;
  // The return value must match whether a name is expected, and the name text must match in either
  // case.
  EXPECT_EQ(buildExifName(TiffHeader(bytes), name), !c.name.empty());
  EXPECT_EQ(name.text(), test::utf16(c.name));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExifName, ::testing::ValuesIn(exifCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.what); });

TEST(ExifNameDamage, ADirectoryOfMoreThan64EntriesOrCutShortGivesNoName) {
  auto bytes = bytesOf(tiffWithTexts(false, {{0x132, "2001:02:03 04:05:06\0"s}}));
  RawFoundName name;
  // 65 entries make IFD0 overfull, so no name is built even though the date is present.
  bytes[8] = 65;
  EXPECT_FALSE(buildExifName(TiffHeader(bytes), name));
  bytes[8] = 1;
  // The date's value lies past the bytes given.
  EXPECT_FALSE(buildExifName(TiffHeader(std::span(bytes).first(24)), name));
  // Neither failed call may leave a partial name behind.
  EXPECT_TRUE(name.empty());
}

TEST(AnalyseJpeg, NamesThePictureFromItsExifBlock) {
  // The TIFF header sits behind the six-byte Exif prefix inside APP1, and the name is read from it
  // while the JPEG is walked.
  const std::string exif = "Exif\0\0"s + tiffWithTexts(true, {{0x10F, "Canon\0"s}, {0x110, "Canon EOS 5D\0"s},
                                                          {0x132, "2020:01:02 10:11:12\0"s}});
  const std::string picture = jpegWith(segment('\xE1', exif), 2000);
  const auto run = analyseJpegAlone(picture);
  EXPECT_EQ(run.size, picture.size());
  EXPECT_EQ(run.name(), u"CANON EOS 5D 20200102_101112.jpg");
}

}  // namespace
}  // namespace orvicel
