// The detectors on single units and on runs of units: when a unit starts a
// text, where the text ends, and what stops the measure of a long one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

#include "carving/text/text_kind_indexes.h"
#include "tests/carving/text/text_pass.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Detector;

// Every volume here is cut into 512-byte units, and the sizes the tests expect are counted in
// them.
constexpr std::uint32_t unitBytes = 512;

class TextDetectionTest : public testing::Test {
 protected:
  std::atomic<bool> abortAll{false};
  std::atomic<bool> abortSaving{false};
  // Declared after the two atomics so they exist before it is built; the abort test writes the
  // atomics after construction and expects the next detect call to see the change.
  TextScanFlags flags{abortAll, abortSaving};

  // A volume of `units` units, zero-filled, with `bytes` at its start.
  static std::vector<std::uint8_t> volumeWith(std::string_view bytes, std::size_t units = 4) {
    // Units start zero-filled, so whatever follows the copied bytes is the zero fill the
    // short-text rules look for; bytes beyond the volume are dropped by the min.
    std::vector<std::uint8_t> volume(units * unitBytes);
    std::memcpy(volume.data(), bytes.data(), std::min(bytes.size(), volume.size()));
    return volume;
  }

  // Always detects at offset 0; bufferUnits sets how many units the scan buffer holds, and
  // stepsBefore starts the measure as if that many steps were already taken.
  test::FoundText detect(const std::vector<std::uint8_t>& volume, Detector detector = Detector::eightBit,
                         std::uint32_t bufferUnits = 1, std::uint32_t stepsBefore = 0) {
    return test::detectAt(volume, unitBytes, 0, detector, flags, bufferUnits, stepsBefore);
  }
};

// Lines of prose, `count` bytes of them.
std::string proseOf(std::size_t count) {
  // Lines end in CR LF, and the cut to count can end the text mid-line.
  static constexpr std::string_view line = "the keeper lit the lamp at dusk and wrote the weather\r\n";
  std::string text;
  while (text.size() < count) text += line;
  text.resize(count);
  return text;
}

// 300 bytes of prose, then zeros: the size stops at 300, and fillsFirstUnit stays false because
// 300 is under the 512-byte unit.
TEST_F(TextDetectionTest, ShortTextBeforeZeroFillEndsWhereTheFillBegins) {
  std::string text = proseOf(300);
  // Replacing the last four bytes ends the cut line in plain ASCII, which the next test shows a
  // short text needs.
  text.replace(text.size() - 4, 4, "end.");
  const auto found = detect(volumeWith(text));
  EXPECT_EQ(found.type, raw_type::eightBitText);
  EXPECT_EQ(found.size, 300u);
  EXPECT_FALSE(found.fillsFirstUnit);
}

TEST_F(TextDetectionTest, ShortTextNeedsAZeroFillBehindItAndAPlainLastLine) {
  struct Case {
    const char* what;
    std::string unit;
  };
  // Three binary bytes after the text, then 0x05 up to 512, so no zero fill follows the text.
  std::string beforeBinary = proseOf(300) + "\x01\x02\x03"s;
  beforeBinary.resize(unitBytes, '\x05');
  // The 0xE9 bytes put non-ASCII into the last line.
  const std::string accentedLastLine = proseOf(290) + "\xE9t\xE9 fin.";
  // Prose to 300, zeros to 400, then 40 more bytes of prose: the zero run lies inside the unit,
  // not after the text.
  std::string twoZeroRuns = proseOf(300);
  twoZeroRuns.resize(400, '\0');
  twoZeroRuns += proseOf(40);
  const std::vector<Case> cases = {
      {"text then binary bytes", beforeBinary},
      {"last line not plain ASCII", accentedLastLine},
      {"a zero fill that does not follow the text", twoZeroRuns},
      {"three bytes", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(detect(volumeWith(c.unit)).size, 0u) << c.what;
}

TEST_F(TextDetectionTest, UnitsWithoutTextShapeOrStartingWithZeroAreNoText) {
  const std::vector<std::string> units = {
      std::string(unitBytes, 'A'),                              // no space, no line break
      "\0"s + proseOf(unitBytes - 1),                           // a zero first byte
      std::string("AB\x75\x0D" "CD\x75\x0D", 8) + proseOf(504),  // the 0x0D75 record words
      "%PDF-1.4\n" + proseOf(unitBytes - 9),
      "FILE0" + proseOf(unitBytes - 5),
  };
  for (const std::string& unit : units) EXPECT_EQ(detect(volumeWith(unit)).size, 0u) << unit.substr(0, 12);
}

TEST_F(TextDetectionTest, JsonWithAShortBinaryGapIsOneText) {
  // Seven bytes of JSON opening plus 93 of prose put the sixteen 0x01 bytes at offsets 100 to 115;
  // prose fills the unit to 512 and 700 more follow, so the expected 1212 spans the gap.
  std::string unit = "{\"a\": \"" + proseOf(93);
  unit += std::string(16, '\x01');
  unit += proseOf(unitBytes - unit.size());
  const auto volume = volumeWith(unit + proseOf(700));
  const auto found = detect(volume);
  EXPECT_EQ(found.type, raw_type::json);
  EXPECT_EQ(found.size, unitBytes + 700u);
  EXPECT_TRUE(found.fillsFirstUnit);
}

TEST_F(TextDetectionTest, SqlAfterAShellLineIsSql) {
  const auto found = detect(volumeWith("#!/bin/sh\n" + proseOf(200) + "\nSELECT name FROM trees;\n"));
  EXPECT_EQ(found.type, raw_type::sql);
}

TEST_F(TextDetectionTest, Utf16TextsAreXmlRegistryWebPagesOrPlain) {
  // A byte order mark FF FE, then each ASCII byte followed by a zero byte, giving little-endian
  // UTF-16.
  const auto utf16 = [](std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += {c, '\0'};
    return bytes;
  };
  const std::string lines = "\r\nline one of the text\r\nline two of the text\r\n";
  struct Case {
    std::string text;
    RawTypeIndex type;
    std::u16string name;
  };
  // The colon in the title "Home: page" comes back as a space in the expected name.
  const std::string page = "\r\n <!DOCTYPE HTML>\r\n<HTML><HEAD><TITLE>Home: page</TITLE></HEAD>";
  const std::vector<Case> cases = {
      {utf16("<?xml version=\"1.0\"?>" + lines + lines + lines + lines + lines), raw_type::xml, u""},
      {utf16("Windows Registry Editor Version 5.00" + lines + lines + lines + lines), raw_type::reg, u""},
      {utf16("Hello" + lines + lines + lines + lines + lines), raw_type::utf16Text, u""},
      {utf16(page + lines + lines + lines + lines + lines), raw_type::html, u"Home  page.html"},
  };
  for (const Case& c : cases) {
    // The unit is the text cut to 512 bytes and padded with its own start when shorter, so the
    // first unit is all text; the lines appended without their mark add 2 × 46 bytes, so each case
    // expects 604.
    std::string unit = c.text.substr(0, unitBytes);
    unit += c.text.substr(0, unitBytes - unit.size());
    const auto found = detect(volumeWith(unit + utf16(lines).substr(2)), Detector::utf16);
    EXPECT_EQ(found.type, c.type) << c.text.substr(2, 20);
    EXPECT_EQ(found.size, unitBytes + 2 * lines.size());
    EXPECT_EQ(found.name, c.name) << c.text.substr(2, 20);
  }
}

TEST_F(TextDetectionTest, ShortUtf16TextEndsBeforeItsZeroFill) {
  std::string text;
  // The 80-character line becomes 160 bytes; three copies make 480, under one unit, so the zero
  // fill ends the text there.
  for (const char c : "a short line of UTF-16 text, all plain ASCII, without breaks at all, ending here"sv) {
    text += {c, '\0'};
  }
  text = text + text + text;
  const auto found = detect(volumeWith(text), Detector::utf16);
  EXPECT_EQ(found.type, raw_type::utf16Text);
  EXPECT_EQ(found.size, text.size());
}

// A text that fills its unit runs on while the units behind it are text.
TEST_F(TextDetectionTest, LongTextRunsThroughLaterUnitsAndPastTheScanBuffer) {
  // 10363 bytes of prose in a 24-unit volume with a two-unit buffer, so the measure must read
  // units past the buffer to reach the exact size.
  const std::string text = proseOf(20 * unitBytes + 123);
  const auto found = detect(volumeWith(text, 24), Detector::eightBit, 2);
  EXPECT_EQ(found.size, text.size());
  EXPECT_TRUE(found.fillsFirstUnit);
}

TEST_F(TextDetectionTest, LongTextStopsWhereTheVolumeEnds) {
  // Ten units of prose do not fit the six-unit volume, so volumeWith keeps 3072 bytes and the
  // measure ends where the volume does.
  const auto found = detect(volumeWith(proseOf(10 * unitBytes), 6));
  EXPECT_EQ(found.size, 6u * unitBytes);
}

TEST_F(TextDetectionTest, LongTextStopsBeforeAVolumeTableRecord) {
  for (const auto record : {"FILE0"sv, "FILE*"sv, "x(DRC"sv, "RSTR\x1E"sv}) {
    std::string text = proseOf(6 * unitBytes);
    // Each record marker is written at the start of unit 3, so the text ends at 1536 bytes.
    text.replace(3 * unitBytes, record.size(), record);
    EXPECT_EQ(detect(volumeWith(text, 8)).size, 3u * unitBytes) << record;
  }
}

// A unit whose tail is text counts whole; one whose tail is not adds its
// leading text and ends the run.
TEST_F(TextDetectionTest, RunEndsInTheFirstUnitWhoseTailIsNotText) {
  // Unit 1 keeps its 0x01 because its tail is text; unit 2 ends in 0x03, so only its 200 bytes
  // before the 0x02 count, giving 1224.
  std::string text = proseOf(3 * unitBytes);
  text[unitBytes + 100] = '\x01';  // inside a unit whose tail is text: kept
  text[2 * unitBytes + 200] = '\x02';
  text[3 * unitBytes - 1] = '\x03';
  EXPECT_EQ(detect(volumeWith(text + proseOf(unitBytes), 6)).size, 2u * unitBytes + 200);
}

TEST_F(TextDetectionTest, AbortDropsTheTextAndStopSavingKeepsWhatWasMeasured) {
  const auto volume = volumeWith(proseOf(4 * unitBytes), 6);
  // With abortAll set nothing is reported; with only abortSaving set the detector reports just the
  // first unit, 512 bytes, of a four-unit text.
  abortAll = true;
  EXPECT_EQ(detect(volume).size, 0u);
  abortAll = false;
  abortSaving = true;
  EXPECT_EQ(detect(volume).size, unitBytes);
}

TEST_F(TextDetectionTest, MeasureStopsAtItsStepLimit) {
  // Starting three steps short of the limit caps the size at 4 units, 2048 bytes, although 8 units
  // are prose.
  const std::uint32_t stepLimit = static_cast<std::uint32_t>(longestCarvedText / unitBytes);
  const auto volume = volumeWith(proseOf(8 * unitBytes), 10);
  EXPECT_EQ(detect(volume, Detector::eightBit, 1, stepLimit - 3).size, 4u * unitBytes);
}

}  // namespace
}  // namespace orvicel
