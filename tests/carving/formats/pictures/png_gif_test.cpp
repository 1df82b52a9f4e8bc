// The PNG and GIF walks on hand-made and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "carving/formats/pictures/png.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::analyseHit;
using test::analyseAlone;
using test::bytesOf;
using test::pictureSample;


// span is what pngChunkSpan must return; 0 means the bytes are not accepted as a chunk head.
struct ChunkCase {
  std::string_view what;
  std::string bytes;
  std::uint64_t span;
};

// The span is the data length plus 12 for the length, type and CRC fields, computed wide enough
// that 0xFFFFFFFF + 12 does not wrap. A space or a brace in the last type byte refuses the chunk,
// a brace in the third byte does not, and fewer than eight bytes give 0.
const ChunkCase chunkCases[] = {
    {"data length plus twelve", "\x00\x00\x01\x00IDAT"s, 256 + 12},
    {"the largest length does not wrap", "\xFF\xFF\xFF\xFFIDAT"s, 0xFFFFFFFFull + 12},
    {"lower case type", "\x00\x00\x00\x05tEXt"s, 17},
    {"a space in the type", "\x00\x00\x00\x05tE t"s, 0},
    {"a brace in the last byte", "\x00\x00\x00\x05tEX{"s, 0},
    {"a brace in the third byte", "\x00\x00\x00\x05tE{t"s, 17},
    {"too short", "\x00\x00\x00"s, 0},
};

class PngChunkSpan : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(PngChunkSpan, IsLengthPlusFieldsForAChunkType) {
  const auto bytes = bytesOf(GetParam().bytes);
  EXPECT_EQ(pngChunkSpan(bytes), GetParam().span);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngChunkSpan, ::testing::ValuesIn(chunkCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.what); });

// The real PNG with its chunk at `offset` changed.
std::vector<std::uint8_t> pngWithChunkAt(std::size_t offset, const std::string& replacement) {
  auto file = pictureSample("palette.png");
  // The replacement overwrites bytes in place; the file keeps its length.
  std::copy(replacement.begin(), replacement.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  return file;
}

TEST(AnalysePng, AChunkBeyondBeliefEndsTheWalkOnTheUnitBoundary) {
  // The chunk behind IHDR claims 4 GiB: no wrap, an estimate rounded up to
  // the unit that holds its start.
  const auto run = analyseAlone(raw_type::png, pngWithChunkAt(33, "\xFF\xFF\xFF\xF0"s));
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  // That chunk starts at 33, inside the first unit, so the estimate rounds up to 512.
  EXPECT_EQ(run.size, 512u);
}

TEST(AnalysePng, ABrokenChunkTypeEndsTheWalkOnTheUnitBoundary) {
  // Offset 37 is the type field of the chunk behind IHDR, 33 + 4.
  const auto run = analyseAlone(raw_type::png, pngWithChunkAt(37, "\x01\x02\x03\x04"s));
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  EXPECT_EQ(run.size, 512u);
}

TEST(AnalysePng, ThePreCheckWantsTheSignatureAndIhdr) {
  const auto file = pictureSample("palette.png");
  EXPECT_TRUE(isPngHeader(file));
  // Offset 12 is IHDR's type field and offset 4 lies inside the signature; either change fails the
  // pre-check.
  EXPECT_FALSE(isPngHeader(pngWithChunkAt(12, "IDAT"s)));
  EXPECT_FALSE(isPngHeader(pngWithChunkAt(4, "\n\r\x1A\n"s)));
}

TEST(AnalysePng, EndlessChunksOfNothingStopAtTheStepLimit) {
  // Empty chunks of a valid type never reach IEND.
  std::string file = "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"s + std::string(17, '\x01');
  // 16 MiB holds about 1.39 million 12-byte chunks, more than the walk's step limit.
  std::vector<std::uint8_t> volume(64 * 512 * 512);
  std::copy(file.begin(), file.end(), volume.begin());
  for (std::size_t at = file.size(); at + 12 <= volume.size(); at += 12) {
    const std::string chunk = "\x00\x00\x00\x00tIMEcccc"s;
    std::copy(chunk.begin(), chunk.end(), volume.begin() + static_cast<std::ptrdiff_t>(at));
  }
  const auto run = analyseHit(raw_type::png, volume, 512, 0);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  // 33 bytes of head, 1,000,001 chunks of 12 bytes and one unit of rounding bound the estimate.
  EXPECT_LE(run.size, 33u + 1'000'001 * 12u + 512);
  EXPECT_EQ(run.size % 512, 0u);
}

// GIF89a, a 2 × 2 screen, the packed field given, a colour table of the
// size it announces.
std::string gifHead(std::uint8_t packed) {
  // With bit 7 set, the table holds 3 << (N + 1) bytes for N = packed & 7: 0xF7 gives 768, 0x80
  // gives 6.
  const std::size_t table = (packed & 0x80) != 0 ? 3u << ((packed & 7) + 1) : 0;
  return "GIF89a\x02\x00\x02\x00"s + static_cast<char>(packed) + "\x00\x00"s + std::string(table, '\x40');
}

const std::string oneImage = "\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x44\x01\x00"s;

TEST(AnalyseGif, AGlobalTableOf256ColoursPutsTheFirstBlockAt781) {
  // The 13-byte head, 768 table bytes and the one-byte trailer make 782, the trailer at 781.
  const std::string file = gifHead(0xF7) + ";";
  ASSERT_EQ(file.size(), 782u);
  const auto run = analyseAlone(raw_type::gif, bytesOf(file));
  EXPECT_EQ(run.size, 782u);
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
}

TEST(AnalyseGif, ExtensionsOfManySubBlocksAndLocalTablesAreWalked) {
  // A comment extension of two sub-blocks, 3 and 2 bytes, closed by a zero block.
  const std::string comment = "\x21\xFE\x03" "abc\x02" "de\x00"s;
  const std::string application = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"s;
  std::string localTable = oneImage;
  // Byte 9 is the descriptor's packed field; 0x81 asks for a local table of 3 << 2 = 12 bytes,
  // inserted right behind it.
  localTable[9] = '\x81';  // four colours
  localTable.insert(10, std::string(12, '\x33'));
  const std::string file = gifHead(0x80) + application + comment + oneImage + comment + localTable + ";";
  const auto run = analyseAlone(raw_type::gif, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
}

TEST(AnalyseGif, AnythingButAnImageOrTheTrailerEndsAnEstimate) {
  // 0x99 behind the image is neither an image, an extension nor the trailer, so the walk stops
  // with an estimate rounded up to 512.
  const std::string file = gifHead(0) + oneImage + "\x99";
  const auto run = analyseAlone(raw_type::gif, bytesOf(file + std::string(2000, '\0')));
  EXPECT_EQ(run.size, 512u);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

// Image data of `subBlocks` sub-blocks of one byte each, then the trailer.
std::string gifOfSubBlocks(std::size_t subBlocks) {
  // The first 11 bytes of the image stop before its data sub-blocks; each added sub-block is one
  // length byte and one data byte, then a zero block and the trailer.
  std::string file = gifHead(0) + oneImage.substr(0, 11);
  file.reserve(file.size() + 2 * subBlocks + 2);
  for (std::size_t i = 0; i < subBlocks; ++i) file += "\x01\x07"s;
  return file + "\x00;"s;
}

TEST(AnalyseGif, LongImageDataIsWalkedToTheTrailer) {
  const std::string file = gifOfSubBlocks(20'000);
  // 20,000 sub-blocks are about 40,000 bytes, well inside 128 units of 512.
  const auto run = analyseAlone(raw_type::gif, bytesOf(file), 128);
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
}

TEST(AnalyseGif, SubBlocksPastTheStepLimitEndAnEstimate) {
  // 1,000,001 sub-blocks outrun the step limit; the volume is sized to the file plus 8 units so
  // its end does not stop the walk first.
  const std::string file = gifOfSubBlocks(1'000'001);
  const auto run = analyseAlone(raw_type::gif, bytesOf(file), file.size() / 512 + 8);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  // Rounded up to the unit where the steps ran out, short of the trailer.
  EXPECT_LE(run.size, (file.size() - 2) / 512 * 512 + 512);
  EXPECT_EQ(run.size % 512, 0u);
}

TEST(AnalyseGif, ThePreCheckWantsVersion87aOr89a) {
  // 506 zeros after the 6-byte version make one full 512-byte unit.
  const auto head = [](std::string version) { return bytesOf("GIF" + version + std::string(506, '\0')); };
  EXPECT_TRUE(analyseHit(raw_type::gif, head("87a"), 512, 0).preChecked);
  EXPECT_TRUE(analyseHit(raw_type::gif, head("89a"), 512, 0).preChecked);
  EXPECT_FALSE(analyseHit(raw_type::gif, head("88a"), 512, 0).preChecked);
  EXPECT_FALSE(analyseHit(raw_type::gif, head("89b"), 512, 0).preChecked);
}

}  // namespace
}  // namespace orvicel
