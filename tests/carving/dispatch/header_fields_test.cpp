// The second tier: each rule on its own, with a near miss, and the order in
// which overlapping rules are tried. The recognition of both tiers together
// follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carving/dispatch/header_fields.h"
#include "carving/dispatch/recognition.h"
#include "tests/carving/unit_builder.h"

namespace orvicel {
namespace {

using test::Placement;
using namespace std::string_view_literals;

// One rule and its input: byte strings placed at offsets in an otherwise plain unit, with the type
// the second tier should give. Near misses expect 0.
struct FieldCase {
  std::string_view name;
  std::vector<Placement> bytes;
  RawTypeIndex expected;
};

// A dBASE III header: version 03, updated 2024-05-17, two character fields.
const std::vector<Placement> dbase{{0, "\x03\x7C\x05\x11\x0A\x00\x00\x00"sv}, {43, "C"sv}, {75, "N"sv}};

// Each rule appears beside a near miss that changes one detail: a letter's case, a date digit, a
// field type byte, a marker moved 2 bytes, a packet byte at the third 188-byte stride. The last
// two cases satisfy two rules at once and expect the rule tried first.
const std::vector<FieldCase> fieldCases{
    {"Tar", {{257, "ustar"sv}}, 254},
    {"TarNear", {{257, "ustaR"sv}}, 0},
    {"Dbase", dbase, 210},
    {"DbaseTimestampField", {{0, "\x03\x7C\x05\x11\x0A"sv}, {43, "@"sv}, {75, "N"sv}}, 210},
    {"DbaseMonthThirteen", {{0, "\x03\x7C\x0D\x11\x0A"sv}, {43, "C"sv}, {75, "N"sv}}, 0},
    {"DbaseUnknownFieldType", {{0, "\x03\x7C\x05\x11\x0A"sv}, {43, "C"sv}, {75, "Z"sv}}, 0},
    {"DbaseWithBytesAtSixteen", {{0, "\x03\x7C\x05\x11\x0A"sv}, {16, "\x01"sv}, {43, "C"sv}, {75, "N"sv}}, 0},
    {"TransportPackets", {{0, "G"sv}, {188, "G"sv}, {376, "G"sv}}, 40},
    {"TransportPacketsBroken", {{0, "G"sv}, {188, "G"sv}, {376, "H"sv}}, 0},
    {"AllplanF87F", {{0, "R\x05\x05\x00\xF8\x7F"sv}}, 79},
    {"AllplanFF", {{0, "R\x05\x05\x00\x00\xFF"sv}}, 79},
    {"Allplan4004", {{0, "R\x05\x05\x00\x00\x40\x04"sv}}, 79},
    {"AllplanTooManyLayers", {{0, "R\x18\x05\x00\xF8\x7F"sv}}, 0},
    {"JanomeEmbroidery", {{0, "\x74\x00\x00\x00\x14\x00\x00\x00" "20240517"sv}}, 209},
    {"JanomeEmbroideryLetterInDate", {{0, "\x74\x00\x00\x00\x14\x00\x00\x00" "2024O517"sv}}, 0},
    {"SolidWorks", {{0, "\x01\x00\x00\x00\x00\x00\x00\x04\x07\x00\x00\x00"sv}, {70, "\x14\x00\x06\x00\x08"sv}}, 159},
    {"SolidWorksMarkerPastTheArea", {{0, "\x01\x00\x00\x00\x00\x00\x00\x04\x07\x00\x00\x00"sv}, {72, "\x14\x00\x06\x00\x08"sv}}, 0},
    {"SolidWorksFilledWords", {{0, "\xFF\xFF\xFF\xFF\x00\x00\x00\x04\x07\x00\x00\x00"sv}, {70, "\x14\x00\x06\x00\x08"sv}}, 0},
    {"BluRayStream", {{4, "\x47\x40\x00\x10\x00\x00\xB0\x11"sv}}, 175},
    {"BluRayStreamNear", {{4, "\x47\x40\x00\x10\x00\x00\xB0\x12"sv}}, 0},
    {"KindleBook", {{60, "BOOKMOBI"sv}}, 234},
    {"KindleBookNear", {{60, "BOOKMOBY"sv}}, 0},
    {"JpegXl", {{4, "JXL "sv}}, 279},
    {"RedRaw", {{0, "\x00\x00\x01\x00RED2"sv}}, 285},
    {"RedRawHugeHeader", {{0, "\x00\x00\x10\x01RED1"sv}}, 0},
    {"BlackmagicWide", {{0, "\x00\x00\x00\x08wide"sv}, {12, "mdat"sv}}, 287},
    {"BlackmagicMdat", {{0, "\x00\x00\x00\x01mdat"sv}}, 287},
    {"MdatOfOtherSize", {{0, "\x00\x00\x00\x02mdat"sv}}, 0},
    {"FtypNikon", {{4, "ftypniko"sv}}, 276},
    {"FtypM4a", {{4, "ftypM4A "sv}}, 241},
    {"FtypF4v", {{4, "ftypf4v "sv}}, 231},
    {"FtypAvif", {{4, "ftypavif"sv}}, 205},
    {"FtypHeic", {{4, "ftypheic"sv}}, 206},
    {"Ftyp3gp", {{4, "ftyp3gp5"sv}}, 80},
    {"FtypMp42With3gpCompatible", {{4, "ftypmp42"sv}, {20, "3gp4"sv}}, 80},
    {"FtypQuickTime", {{4, "ftypqt  "sv}}, 81},
    {"FtypQuickTimeWith3gpCompatible", {{4, "ftypqt  "sv}, {20, "3gp4"sv}}, 80},
    {"FtypCanonRaw3", {{4, "ftypcrx "sv}, {69, "CR3_"sv}}, 226},
    {"FtypCanonMovie", {{4, "ftypcrx "sv}}, 189},
    {"FtypMp42", {{4, "ftypmp42"sv}}, 82},
    {"Moov", {{4, "moov"sv}}, 81},
    {"Ace", {{7, "**ACE**"sv}}, 78},
    {"AceNear", {{7, "**ACE*_"sv}}, 0},
    // Overlaps: the earlier rule wins.
    {"TarBeforeTransportStream", {{0, "G"sv}, {188, "G"sv}, {376, "G"sv}, {257, "ustar"sv}}, 254},
    {"TransportStreamBeforeFtyp", {{0, "G"sv}, {4, "ftyp"sv}, {188, "G"sv}, {376, "G"sv}}, 40},
};

class HeaderFieldRule : public ::testing::TestWithParam<FieldCase> {};

// Calls only detectByHeaderFields, with no signature table, so these cases test the second tier in
// isolation.
TEST_P(HeaderFieldRule, GivesItsType) {
  const test::Unit unit = test::unitWith(GetParam().bytes);
  EXPECT_EQ(detectByHeaderFields(test::headOf(unit)), GetParam().expected);
}

// Names each instance after its case, so a failure names the rule.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderFieldRule, ::testing::ValuesIn(fieldCases),
                         [](const auto& suiteCase) { return std::string(suiteCase.param.name); });

// An ftyp box at offset 4 alone would give 82, as in FtypMp42. The "PK" slot answering first gives
// 57 instead.
TEST(RecogniseUnit, TheSlotDecidesBeforeTheHeaderFields) {
  // "PK" 03 04 followed by an ftyp box: the slot's ZIP, not MP4.
  const test::Unit unit = test::unitWith({{0, "PK\x03\x04" "ftypmp42"sv}});
  EXPECT_EQ(recogniseUnit(RawSignatureTable(true), test::headOf(unit)).type, 57);
}

// The slot for FF D8 is registered but refuses a third byte of 00. Recognition then falls through
// to the header fields, which find the same ftyp as FtypMp42.
TEST(RecogniseUnit, ARegisteredSlotThatSaysNoLeavesTheUnitToTheHeaderFields) {
  // FF D8 00 is no JPEG; its ftyp box still makes it an MP4.
  const test::Unit unit = test::unitWith({{0, "\xFF\xD8\x00\x00" "ftypmp42"sv}});
  EXPECT_EQ(recogniseUnit(RawSignatureTable(true), test::headOf(unit)).type, 82);
}

// With the table built with false, a slot hit and a header-field match both give noRawType. The
// boot-sector bytes still raise the candidate flag, but even then the ftyp at 4 is not consulted.
TEST(RecogniseUnit, WithRawAnalysisOffOnlyTheBootSectorSlotIsAsked) {
  const RawSignatureTable off(false);
  const test::Unit mp4 = test::unitWith({{4, "ftypmp42"sv}});
  const test::Unit jpeg = test::unitWith({{0, "\xFF\xD8\xFF"sv}});
  const test::Unit boot = test::unitWith({{0, "\xEB\x52"sv}, {4, "ftypmp42"sv}});
  EXPECT_EQ(recogniseUnit(off, test::headOf(mp4)).type, noRawType);
  EXPECT_EQ(recogniseUnit(off, test::headOf(jpeg)).type, noRawType);
  const RawRecognition bootRecognition = recogniseUnit(off, test::headOf(boot));
  EXPECT_TRUE(bootRecognition.bootSectorCandidate);
  EXPECT_EQ(bootRecognition.type, noRawType);
}

// With the table on, the boot-sector flag and a header-field type are reported together in one
// answer.
TEST(RecogniseUnit, ABootSectorCandidateStillGoesToTheHeaderFields) {
  const test::Unit unit = test::unitWith({{0, "\xEB\x52"sv}, {4, "ftypmp42"sv}});
  const RawRecognition recognition = recogniseUnit(RawSignatureTable(true), test::headOf(unit));
  EXPECT_TRUE(recognition.bootSectorCandidate);
  EXPECT_EQ(recognition.type, 82);
}

// Both tiers count, via a slot hit (%PDF) or a header field (ustar). The boot-sector slot alone,
// and a slot that refuses its bytes, do not.
TEST(StartsKnownFile, AnswersForEitherTierAndNeverForTheBootSectorSlot) {
  EXPECT_TRUE(startsKnownFile(test::headOf(test::unitWith({{0, "%PDF"sv}}))));
  EXPECT_TRUE(startsKnownFile(test::headOf(test::unitWith({{257, "ustar"sv}}))));
  EXPECT_FALSE(startsKnownFile(test::headOf(test::unitWith({{0, "\xEB\x52"sv}}))));
  EXPECT_FALSE(startsKnownFile(test::headOf(test::unitWith({{0, "\xFF\xD8\x00"sv}}))));
}

}  // namespace
}  // namespace orvicel
