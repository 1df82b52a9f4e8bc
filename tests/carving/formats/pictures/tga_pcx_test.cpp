// Targa and PC Paintbrush pictures on hand-made headers.
#include <gtest/gtest.h>

#include <string>

#include "carving/formats/pictures/pcx.h"
#include "carving/formats/pictures/tga.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::analyseAlone;
using test::bytesOf;

// Two little-endian bytes; bits above 16 are dropped.
std::string le16(std::uint32_t value) { return {char(value & 0xFF), char(value >> 8)}; }

// A Targa header: ID length, colour map type, image type, a map of
// `mapEntries` entries of `mapBits`, the size and the pixel depth.
std::string tgaHeader(std::uint8_t idBytes, std::uint8_t imageType, std::uint32_t mapEntries, std::uint8_t mapBits,
                      std::uint32_t width, std::uint32_t height, std::uint8_t depth) {
  // The 18-byte header: the map type is 1 only when there are map entries, and the map start, both
  // origins and the descriptor are 0.
  return std::string{char(idBytes), char(mapEntries != 0 ? 1 : 0), char(imageType)} + le16(0) + le16(mapEntries) +
         char(mapBits) + le16(0) + le16(0) + le16(width) + le16(height) + char(depth) + '\0';
}

struct ShapeCase {
  std::uint32_t width, height;
  std::uint8_t depth;
  bool accepted;
};

TEST(TgaHeader, WantsAKnownDepthAndAPlausibleShape) {
  // 9,999 a side passes while 10,000 or 10,001 fails; 990 × 10 passes while 1,000 × 10, 100 × 1
  // and 1 × 500 fail; depth 16 passes while 15 and 0 fail.
  const ShapeCase cases[] = {
      {1, 500, 24, false},     {100, 10'001, 24, false}, {2, 2, 24, true},      {9'999, 9'999, 32, true},
      {10'000, 100, 24, false}, {100, 1, 24, false},     {990, 10, 8, true},    {1'000, 10, 24, false},
      {64, 64, 15, false},     {64, 64, 16, true},       {64, 64, 0, false},
  };
  for (const ShapeCase& c : cases) {
    const auto unit = bytesOf(tgaHeader(0, 2, 0, 0, c.width, c.height, c.depth) + std::string(494, '\0'));
    EXPECT_EQ(isTgaHeader(unit), c.accepted) << c.width << " x " << c.height << " @ " << int(c.depth);
  }
}

TEST(AnalyseTga, CountsTheIdFieldAndTheColourMap) {
  // Five ID bytes, four 24-bit map entries, 3 × 2 pixels of 8 bits.
  const std::string file = tgaHeader(5, 1, 4, 24, 3, 2, 8) + "ident" + std::string(12, 'm') + std::string(6, 'p');
  // 18 + 5 ID bytes + 4 × 3 map bytes + 3 × 2 pixels; with no footer the end stays unverified.
  const auto run = analyseAlone(raw_type::tga, bytesOf(file));
  EXPECT_EQ(run.size, 18u + 5 + 12 + 6);
  EXPECT_EQ(run.outcome.status, RawHitStatus::unverified);
}

const std::string footerSignature("TRUEVISION-XFILE.\0", 18);

TEST(AnalyseTga, AFooterBehindThePixelsOrBehindItsExtensionAreaConfirmsTheEnd) {
  const std::string pixels = tgaHeader(0, 2, 0, 0, 4, 4, 24) + std::string(48, 'p');
  // Eight zero bytes are the footer's extension and developer offsets, then the signature: 66 + 26
  // = 92 bytes.
  std::string withFooter = pixels + std::string(8, '\0') + footerSignature;
  auto run = analyseAlone(raw_type::tga, bytesOf(withFooter));
  EXPECT_EQ(run.size, withFooter.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);

  const auto at = static_cast<std::uint32_t>(pixels.size());
  // The extension area states its own size of 495 bytes and starts at offset 66, which the footer
  // stores as two 16-bit halves.
  std::string extension = le16(495) + std::string(493, 'e');
  std::string withExtension = pixels + extension + le16(at & 0xFFFF) + le16(at >> 16) + std::string(4, '\0') + footerSignature;
  run = analyseAlone(raw_type::tga, bytesOf(withExtension));
  EXPECT_EQ(run.size, withExtension.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
}

TEST(AnalyseTga, RunLengthPacketsAreWalkedToTheLastPixel) {
  // 4 × 4 pixels of 24 bits: a run of 10, then 6 raw pixels.
  const std::string file = tgaHeader(0, 10, 0, 0, 4, 4, 24) + "\x89" "abc" "\x05" + std::string(18, 'r');
  // A packet byte with its high bit set is a run, and its low seven bits hold the count less one.
  // So 0x89 repeats "abc" 10 times, 0x05 is followed by 18 raw bytes, and 18 + 4 + 19 = 41.
  auto run = analyseAlone(raw_type::tga, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
  // Cut before its last packet ends, at the volume's end.
  std::vector<std::uint8_t> volume(512, 0);
  // Each 0x7F opens 128 raw pixels of 384 bytes, so the packet opened at 403 needs bytes up to
  // 788, past the one-unit volume.
  const std::string big = tgaHeader(0, 10, 0, 0, 100, 100, 24) + std::string(494, '\x7F');
  std::copy(big.begin(), big.end(), volume.begin());
  run = test::analyseHit(raw_type::tga, volume, 512, 0);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  EXPECT_LE(run.size, 512u);
}

TEST(AnalyseTga, MillionsOfPacketsAreWalkedToTheLastPixel) {
  // 2,000 × 1,000 pixels of 8 bits, one raw packet per pixel.
  std::string packets;
  packets.reserve(4'000'000);
  // Each packet is one raw 8-bit pixel, so 2,000,000 packets take 4,000,000 bytes.
  for (int i = 0; i < 2'000'000; ++i) packets += "\x00\x11"s;
  const std::string file = tgaHeader(0, 11, 0, 0, 2'000, 1'000, 8) + packets;
  const auto run = analyseAlone(raw_type::tga, bytesOf(file), file.size() / 512 + 8);
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::unverified);
}

TEST(AnalyseTga, PicturesAbove20MiBAreNoTarga) {
  // 2,600² pixels × 4 bytes = 27,040,000, above 20 MiB; 2,000² × 4 = 16,000,000.
  EXPECT_EQ(analyseAlone(raw_type::tga, bytesOf(tgaHeader(0, 2, 0, 0, 2'600, 2'600, 32))).size, rawSizeRejected);
  EXPECT_NE(analyseAlone(raw_type::tga, bytesOf(tgaHeader(0, 2, 0, 0, 2'000, 2'000, 32))).size, rawSizeRejected);
}

// A PCX header: version 5, run-length coded, the window, the planes and the
// bytes per line.
std::string pcxHeader(std::uint8_t bits, std::uint32_t xMin, std::uint32_t yMin, std::uint32_t xMax,
                      std::uint32_t yMax, std::uint8_t planes, std::uint32_t bytesPerLine) {
  // Manufacturer 0x0A, version 5 and encoding 1; the planes sit at 65 and the bytes per line at
  // 66, with byte 64 zero.
  std::string header = "\x0A\x05\x01"s + char(bits) + le16(xMin) + le16(yMin) + le16(xMax) + le16(yMax);
  header.resize(65, '\0');
  header += char(planes) + le16(bytesPerLine);
  header.resize(128, '\0');
  return header;
}

TEST(AnalysePcx, DecodesBytesPerLineTimesPlanesTimesHeight) {
  // 3 × 2 pixels in three planes of 4 bytes per line: 24 decoded bytes, as
  // two runs of 10 and four single bytes.
  const std::string data = "\xCA\x11\xCA\x22" "abcd"s;
  // A code of 0xC0 or more is a run of its low six bits, so each 0xCA gives 10 bytes, and lower
  // bytes stand for themselves.
  const std::string file = pcxHeader(8, 0, 0, 2, 1, 3, 4) + data;
  const auto run = analyseAlone(raw_type::pcx, bytesOf(file));
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::unverified);
}

TEST(AnalysePcx, ThePaletteCountsOnlyBehindItsMarker) {
  const std::string image = pcxHeader(8, 0, 0, 3, 3, 1, 4) + "\xD0\x01"s;
  // Only a 0x0C before the 768 bytes adds them plus the marker, 769 bytes, and verifies the end;
  // 0x0D leaves the size at the 130-byte image.
  auto run = analyseAlone(raw_type::pcx, bytesOf(image + "\x0C" + std::string(768, 'c')));
  EXPECT_EQ(run.size, image.size() + 769);
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
  run = analyseAlone(raw_type::pcx, bytesOf(image + "\x0D" + std::string(768, 'c')));
  EXPECT_EQ(run.size, image.size());
}

TEST(AnalysePcx, APictureOfMillionsOfCodesIsWalkedToItsEnd) {
  // 2,000 × 1,000 pixels of one plane, every byte coded alone.
  const std::string image = pcxHeader(8, 0, 0, 1'999, 999, 1, 2'000) + std::string(2'000'000, '\x21');
  const std::string file = image + "\x0C" + std::string(768, 'c');
  const auto run = analyseAlone(raw_type::pcx, bytesOf(file), file.size() / 512 + 8);
  EXPECT_EQ(run.size, file.size());
  EXPECT_EQ(run.outcome.status, RawHitStatus::verified);
}

TEST(PcxHeader, RejectsAReservedByteAnInvertedWindowAndShortLines) {
  const auto unitOf = [](std::string header) { return bytesOf(header + std::string(384, '\0')); };
  // The window 0..20 is 21 pixels wide, so 22 bytes per line suffice and 20 fall short. The other
  // cases set byte 64, put xMin 5 past xMax 4, give no planes, or ask for 10,001 pixels a line.
  EXPECT_TRUE(isPcxHeader(unitOf(pcxHeader(8, 0, 0, 20, 9, 3, 22))));
  auto reserved = pcxHeader(8, 0, 0, 20, 9, 3, 22);
  reserved[64] = 1;
  EXPECT_FALSE(isPcxHeader(unitOf(reserved)));
  EXPECT_FALSE(isPcxHeader(unitOf(pcxHeader(8, 5, 0, 4, 9, 3, 22))));
  EXPECT_FALSE(isPcxHeader(unitOf(pcxHeader(8, 0, 0, 20, 9, 3, 20))));
  EXPECT_FALSE(isPcxHeader(unitOf(pcxHeader(8, 0, 0, 20, 9, 0, 22))));
  EXPECT_FALSE(isPcxHeader(unitOf(pcxHeader(8, 0, 0, 10'000, 9, 1, 10'002))));
}

}  // namespace
}  // namespace orvicel
