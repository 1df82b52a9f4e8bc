// JPEG 2000 files and codestreams on hand-made boxes and markers.
#include <gtest/gtest.h>

#include <string>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::analyseAlone;
using test::bytesOf;

// Writes only the low 32 bits, most significant byte first; any higher bits are dropped.
std::string bigEndian32(std::uint64_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string box(const std::string& type, const std::string& payload) {
  // A box's length counts its own 8 header bytes (length and type), so a 12-byte payload gives 20;
  // the type must be four characters.
  return bigEndian32(payload.size() + 8) + type + payload;
}

// SOC, a SIZ segment, SOT, SOD, tile data and EOC.
std::string codestream(std::size_t tileBytes) {
  // The tile filler 0x41 never forms an FF marker, so the only end marker is the closing FF D9.
  return "\xFF\x4F\xFF\x51\x00\x06\x01\x02\x03\x04\xFF\x90\x00\x04\x00\x00\xFF\x93"s + std::string(tileBytes, '\x41') +
         "\xFF\xD9";
}

// A complete 12-byte box whose length field equals its own size, so the box walk goes on right
// behind it.
const std::string signature = "\x00\x00\x00\x0CjP  \x0D\x0A\x87\x0A"s;

TEST(AnalyseJp2, ACodestreamBoxOfStatedLengthEndsTheFile) {
  const std::string file = signature + box("ftyp", "jp2 "s + std::string(8, '\0')) + box("jp2c", codestream(900));
  const auto run = analyseAlone(raw_type::jp2, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
}

TEST(AnalyseJp2, ACodestreamBoxWithAnExtendedLengthEndsTheFileToo) {
  const std::string stream = codestream(700);
  // A length of 1 means a 64-bit length follows the type; its value, here stream size + 16, counts
  // length, type and the extended field.
  const std::string file = signature + bigEndian32(1) + "jp2c" + bigEndian32(0) + bigEndian32(stream.size() + 16) + stream;
  const auto run = analyseAlone(raw_type::jp2, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
}

TEST(AnalyseJp2, ACodestreamBoxReachingTheFilesEndIsWalkedToItsEndMarker) {
  // A length of 0 makes the box run to the file's end, so the size must come from walking the
  // codestream to its end marker.
  const std::string file = signature + bigEndian32(0) + "jp2c" + codestream(1500);
  const auto run = analyseAlone(raw_type::jp2, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
}

TEST(AnalyseJp2, BrokenBoxesOrMarkersAreNoPicture) {
  // A box shorter than its own header.
  EXPECT_EQ(analyseAlone(raw_type::jp2, bytesOf(signature + bigEndian32(4) + "jp2h")).size, rawSizeRejected);
  // Boxes that end without a codestream box.
  EXPECT_EQ(analyseAlone(raw_type::jp2, bytesOf(signature + "\x00\x00\x00\x09\x01\x02\x03\x04"s)).size, rawSizeRejected);
  // A bare codestream whose second segment does not start with FF.
  EXPECT_EQ(analyseAlone(raw_type::jp2, bytesOf("\xFF\x4F\xFF\x51\x00\x06\x01\x02\x03\x04\x12\x90"s)).size,
            rawSizeRejected);
}

TEST(AnalyseJp2, TileDataWithoutEndMarkerWithin8MiBIsNoPicture) {
  std::vector<std::uint8_t> volume(9 * 1024 * 1024, 0);
  // The first 18 bytes stop just before FF D9; the zeros behind hold no marker for over 8 MiB,
  // which rejects the hit instead of estimating it.
  const std::string head = codestream(0).substr(0, 18);
  std::copy(head.begin(), head.end(), volume.begin());
  EXPECT_EQ(test::analyseHit(raw_type::jp2, volume, 512, 0).size, rawSizeRejected);
}

TEST(AnalyseJp2, ABoxPastTheVolumesEndIsCutThere) {
  // The box claims far more than the 8-unit volume holds; the size stops at the volume's end and
  // is only an estimate.
  const std::string file = signature + bigEndian32(0x7FFFFFFF) + "jp2c" + codestream(10);
  const auto run = analyseAlone(raw_type::jp2, bytesOf(file), 8);
  EXPECT_EQ(run.size, 7u * 512);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

}  // namespace
}  // namespace orvicel
