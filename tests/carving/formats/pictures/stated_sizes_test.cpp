// Sizes that headers state or that follow from their fields: DDS, ASTC,
// RAF, WebP and CorelDRAW, ICNS, NTC, Paint Shop Pro and Affinity.
#include <gtest/gtest.h>

#include <string>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::analyseAlone;
using test::bytesOf;
using test::pictureSample;

// Each helper keeps only the bytes its width needs: le32(0x01020304) gives 04 03 02 01, and be32
// gives them most significant first.
std::string le32(std::uint64_t value) { return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)}; }
std::string be32(std::uint64_t value) { return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)}; }
// The low 32 bits go first, which makes eight little-endian bytes.
std::string le64(std::uint64_t value) { return le32(value & 0xFFFFFFFF) + le32(value >> 32); }

// Writes `bytes` at `offset` of `text`.
void overwriteAt(std::string& text, std::size_t offset, const std::string& bytes) { text.replace(offset, bytes.size(), bytes); }

// With nothing set, this is a 256 × 256 DXT1 texture with one level, no depth, no cube and no
// array.
struct DdsFields {
  std::uint32_t width = 256, height = 256, mipLevels = 0, depth = 0;
  std::string fourCc = "DXT1";
  std::uint32_t bitCount = 0;  // uncompressed when not 0
  bool cube = false;
  std::uint32_t dxgiFormat = 0, arraySize = 0;
};

// The header is 148 bytes: the magic, a stated header size of 124, the rest of the 128-byte header
// and 20 bytes of DX10 extension, which are written even when the four CC is not DX10.
std::string ddsHeader(const DdsFields& f) {
  std::string header = "DDS " + le32(124) + std::string(140, '\0');
  // Caps, height, width and pixel-format flags; the mip-count and depth flags join them only when
  // those fields are set.
  std::uint32_t flags = 0x1007;
  if (f.mipLevels != 0) flags |= 0x20000;
  if (f.depth != 0) flags |= 0x800000;
  overwriteAt(header, 8, le32(flags));
  overwriteAt(header, 12, le32(f.height));
  overwriteAt(header, 16, le32(f.width));
  overwriteAt(header, 24, le32(f.depth));
  overwriteAt(header, 28, le32(f.mipLevels));
  overwriteAt(header, 76, le32(32));
  if (f.bitCount != 0) {
    overwriteAt(header, 80, le32(0x40));
    overwriteAt(header, 88, le32(f.bitCount));
  } else {
    overwriteAt(header, 80, le32(0x4));
    overwriteAt(header, 84, f.fourCc);
  }
  // 0xFE00 sets the cube-map bit together with all six face bits.
  if (f.cube) overwriteAt(header, 112, le32(0xFE00));
  overwriteAt(header, 128, le32(f.dxgiFormat));
  overwriteAt(header, 132, le32(3));
  overwriteAt(header, 140, le32(f.arraySize));
  return header;
}

struct DdsCase {
  std::string_view what;
  DdsFields fields;
  std::uint64_t size;  // 0: rejected
};

// Nine DXT1 levels from 256 down to 1 round up to whole 4 × 4 blocks of 8 bytes: 32,768 + 8,192 +
// 2,048 + 512 + 128 + 32 + 3 × 8 = 43,704. 100 × 60 in DXT5 is 25 × 15 blocks of 16 bytes. The
// DX10 data starts after 148 bytes. A 256 texture has at most nine levels, so 1,000 is refused.
const DdsCase ddsCases[] = {
    {"dxt1 with nine levels", {.mipLevels = 9}, 128 + 43'704},
    {"dxt5 without levels", {.width = 100, .height = 60, .fourCc = "DXT5"}, 128 + 25 * 15 * 16},
    {"cube map of 24 bit faces", {.width = 5, .height = 3, .bitCount = 24, .cube = true}, 128 + 6 * 15 * 3},
    {"volume of dxt1 slices", {.width = 8, .height = 8, .depth = 4, .fourCc = "DXT1"}, 128 + 4 * 4 * 8},
    {"bc7 array of three", {.width = 16, .height = 16, .fourCc = "DX10", .dxgiFormat = 98, .arraySize = 3},
     148 + 3 * 16 * 16},
    {"unknown four cc", {.fourCc = "ABCD"}, 0},
    {"dxgi format that is not block compressed", {.fourCc = "DX10", .dxgiFormat = 28}, 0},
    {"no width", {.width = 0}, 0},
    {"more mip levels than a texture can have", {.mipLevels = 1'000}, 0},
};

class DdsSize : public ::testing::TestWithParam<DdsCase> {};

TEST_P(DdsSize, FollowsTheLayoutTheHeaderDescribes) {
  const auto& c = GetParam();
  const auto run = analyseAlone(raw_type::dds, bytesOf(ddsHeader(c.fields)), 512);
  EXPECT_EQ(run.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(Cases, DdsSize, ::testing::ValuesIn(ddsCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.what); });

// Sides and a depth of 0xFFFFFFFF overflow any 64-bit product, so the expected size is the rest of
// the volume, marked estimated.
TEST(AnalyseDds, HugeDimensionsSaturateAndAreCutToTheVolume) {
  const auto run = analyseAlone(raw_type::dds, bytesOf(ddsHeader({.width = 0xFFFFFFFF, .height = 0xFFFFFFFF,
                                                                   .mipLevels = 32, .depth = 0xFFFFFFFF,
                                                                   .cube = true})));
  EXPECT_EQ(run.size, run.bytesToVolumeEnd);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

// 16 bytes: the magic, one byte per block side, then width, height and depth as 24-bit
// little-endian numbers.
std::string astc(std::uint8_t bx, std::uint8_t by, std::uint8_t bz, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  const auto u24 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16)}; };
  return "\x13\xAB\xA1\x5C"s + char(bx) + char(by) + char(bz) + u24(x) + u24(y) + u24(z);
}

TEST(AnalyseAstc, CountsBlocksOfEachDimension) {
  // 17 × 17 in 4 × 4 blocks rounds up to 25 blocks of 16 bytes, and 400 + 16 header bytes = 416.
  EXPECT_EQ(analyseAlone(raw_type::astc, bytesOf(astc(4, 4, 1, 17, 17, 1))).size, 416u);
  // 12 × 10 in 6 × 5 blocks is 2 × 2 blocks; the + 1 is the header's 16 bytes.
  EXPECT_EQ(analyseAlone(raw_type::astc, bytesOf(astc(6, 5, 1, 12, 10, 1))).size, (2 * 2 + 1) * 16u);
  EXPECT_EQ(analyseAlone(raw_type::astc, bytesOf(astc(0, 4, 1, 17, 17, 1))).size, rawSizeRejected);
  EXPECT_EQ(analyseAlone(raw_type::astc, bytesOf(astc(4, 4, 1, 0, 17, 1))).size, rawSizeRejected);
  const auto huge = analyseAlone(raw_type::astc, bytesOf(astc(1, 1, 1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF)));
  EXPECT_EQ(huge.size, huge.bytesToVolumeEnd);
}

// 108 bytes: the magic, a version at 60, and at 84 three big-endian offset and length pairs: the
// preview, a part at 200 of 100 bytes, and the CFA data.
std::string rafHeader(std::uint32_t preview, std::uint32_t previewBytes, std::uint32_t cfa, std::uint32_t cfaBytes,
                      const std::string& version) {
  std::string header = "FUJIFILMCCD-RAW " + std::string(92, '\0');
  overwriteAt(header, 60, version);
  overwriteAt(header, 84, be32(preview) + be32(previewBytes) + be32(200) + be32(100) + be32(cfa) + be32(cfaBytes));
  return header;
}

TEST(AnalyseRaf, EndsAtTheFarthestPartItsHeaderNames) {
  // Under 0100 the CFA data ends farthest, at 2,000 + 3,000 = 5,000; under 0112 the same fields
  // are expected to reach 8,000.
  EXPECT_EQ(analyseAlone(raw_type::raf, bytesOf(rafHeader(300, 1000, 2000, 3000, "0100")), 64).size, 5000u);
  EXPECT_EQ(analyseAlone(raw_type::raf, bytesOf(rafHeader(300, 1000, 2000, 3000, "0112")), 64).size, 8000u);
  // The preview, at 9,000 plus 1,000, now ends farthest.
  EXPECT_EQ(analyseAlone(raw_type::raf, bytesOf(rafHeader(9000, 1000, 2000, 3000, "0100")), 64).size, 10000u);
  const auto cut = analyseAlone(raw_type::raf, bytesOf(rafHeader(300, 1000, 2000, 0xFFFFFFFF, "0112")), 64);
  EXPECT_EQ(cut.size, cut.bytesToVolumeEnd);
  EXPECT_EQ(cut.outcome.status, RawHitStatus::estimated);
}

TEST(AnalyseRiffPictures, TakeTheFormsLengthWhenTheFormTypeMatches) {
  // The RIFF length leaves out its eight bytes of tag and length, so 1,000 + 8. The form type
  // decides the format: CDR9 is refused as webp but taken as cdr.
  EXPECT_EQ(analyseAlone(raw_type::webp, bytesOf("RIFF" + le32(1000) + "WEBPVP8 ")).size, 1008u);
  EXPECT_EQ(analyseAlone(raw_type::webp, bytesOf("RIFF" + le32(1000) + "CDR9")).size, rawSizeRejected);
  EXPECT_EQ(analyseAlone(raw_type::cdr, bytesOf("RIFF" + le32(1000) + "CDR9")).size, 1008u);
  const auto cut = analyseAlone(raw_type::webp, bytesOf("RIFF" + le32(0xFFFFFFFF) + "WEBPVP8 "));
  EXPECT_EQ(cut.size, cut.bytesToVolumeEnd);
}

TEST(AnalyseIcns, TakesTheStatedLengthWithinTheVolume) {
  // The big-endian length counts the eight-byte header itself, so a length of 8, with nothing
  // behind the header, is refused.
  EXPECT_EQ(analyseAlone(raw_type::icns, bytesOf("icns" + be32(5000) + "is32")).size, 5000u);
  EXPECT_EQ(analyseAlone(raw_type::icns, bytesOf("icns" + be32(8) + "is32")).size, rawSizeRejected);
  // A length of 0xFFFFFFF0 is cut to fifteen 512-byte units.
  EXPECT_EQ(analyseAlone(raw_type::icns, bytesOf("icns" + be32(0xFFFFFFF0) + "is32")).size, 15u * 512);
}

// A 40-byte header, zero-padded up to the JSON offset, then a seven-byte JSON object; a `json`
// below 40 would cut the header short.
std::string ntcHeader(std::uint8_t version, std::uint32_t json, std::uint64_t jsonBytes, std::uint64_t dataBytes) {
  std::string header = "NTEX" + std::string(1, char(version)) + std::string(3, '\0') + le32(json) + le32(0) +
                       le64(jsonBytes) + le64(0) + le64(dataBytes);
  header.resize(json, '\0');
  return header + "{\"a\":1}";
}

TEST(AnalyseNtc, AddsTheJsonAndTheDataToTheJsonOffset) {
  // The size is the JSON offset plus both lengths, 64 + 100 + 3,000 = 3,164, though only 71 bytes
  // are written.
  EXPECT_EQ(analyseAlone(raw_type::ntc, bytesOf(ntcHeader(1, 64, 100, 3000))).size, 3164u);
  // Version 16, 250 MiB of data, and a JSON length of all ones (whose sum wraps) are refused.
  EXPECT_EQ(analyseAlone(raw_type::ntc, bytesOf(ntcHeader(16, 64, 100, 3000))).size, rawSizeRejected);
  EXPECT_EQ(analyseAlone(raw_type::ntc, bytesOf(ntcHeader(1, 64, 100, 0xFA00000))).size, rawSizeRejected);
  EXPECT_EQ(analyseAlone(raw_type::ntc, bytesOf(ntcHeader(1, 64, ~0ull, 100))).size, rawSizeRejected);
  // A '[' in place of the opening brace is refused.
  auto noBrace = bytesOf(ntcHeader(1, 64, 100, 3000));
  noBrace[64] = '[';
  EXPECT_EQ(analyseAlone(raw_type::ntc, noBrace).size, rawSizeRejected);
}

// The marker, an id byte, a zero byte and a little-endian payload length come to ten bytes before
// the payload.
std::string pspBlock(std::uint32_t id, const std::string& payload) {
  return "~BK\0"s + char(id) + '\0' + le32(payload.size()) + payload;
}

TEST(AnalysePsp, EndsAfterTheLastBlockOfTheChain) {
  const std::string header = "Paint Shop Pro Image File\n\x1A\0\0\0\0\0"s + "\x05\x00\x00\x00"s;
  // 36 + (10 + 50) + (10 + 700) = 806 bytes.
  const std::string file = header + pspBlock(0, std::string(50, 'a')) + pspBlock(1, std::string(700, 'b'));
  auto run = analyseAlone(raw_type::pspimage, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
  // Six bytes of a block header and then 0xFFFFFFF0 as its length run the chain past the volume.
  run = analyseAlone(raw_type::pspimage, bytesOf(header + pspBlock(0, "") .substr(0, 6) + le32(0xFFFFFFF0)));
  EXPECT_EQ(run.size, run.bytesToVolumeEnd);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

TEST(AnalyseAffinity, EndsWithThePngPreviewBehindItsData) {
  const auto png = pictureSample("palette.png");
  // The stated 971 (1,000 − 29) and the filler end the data at byte 1,000, where the PNG preview
  // is appended.
  std::string file = "\x00\xFF\x4B\x41"s + std::string(20, '\0') + le64(1000 - 29) + std::string(1000 - 32, 'd');
  file += std::string(png.begin(), png.end());
  auto run = analyseAlone(raw_type::affinity, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
  // Spoiling the PNG signature leaves just the 1,000 bytes of data.
  file.replace(1000, 4, "\x89XYZ");
  run = analyseAlone(raw_type::affinity, bytesOf(file));
  EXPECT_EQ(run.size, 1000u);
  // A stated length of all ones is cut at the volume's end.
  run = analyseAlone(raw_type::affinity, bytesOf(file.substr(0, 24) + le64(~0ull)));
  EXPECT_EQ(run.size, run.bytesToVolumeEnd);
}

}  // namespace
}  // namespace orvicel
