// BPG pictures on hand-made headers.
#include <gtest/gtest.h>

#include <string>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::analyseAlone;
using test::bytesOf;

// 100 × 200 pixels (0x64; 0x81 0x48), with the picture data's length in
// 7-bit groups and the flags byte given.
std::string bpgHeader(const std::string& pictureLength, char flags = '\0') {
  return "BPG\xFB\x00"s + flags + "\x64\x81\x48"s + pictureLength;
}

// Bytes without two zeros in a row, and no zero at a unit's end.
std::string busy(std::size_t length) { return std::string(length, '\x5A'); }

TEST(AnalyseBpg, AddsTheStatedPictureDataToTheHeader) {
  // 3,000 bytes: 0x97 0x38.
  const std::string plain = bpgHeader("\x97\x38");
  auto run = analyseAlone(raw_type::bpg, bytesOf(plain + busy(3000)));
  EXPECT_EQ(run.size, plain.size() + 3000);
  EXPECT_EQ(run.outcome.status, RawHitStatus::unverified);
  // With ten bytes of extension data.
  const std::string extended = bpgHeader("\x97\x38", '\x08') + "\x0A" + busy(10);
  run = analyseAlone(raw_type::bpg, bytesOf(extended + busy(3000)));
  EXPECT_EQ(run.size, extended.size() + 3000);
}

TEST(AnalyseBpg, RejectsNumbersNotInTheirShortestFormAndEmptyPictures) {
  EXPECT_EQ(analyseAlone(raw_type::bpg, bytesOf(bpgHeader("\x80\x97\x38"))).size, rawSizeRejected);
  EXPECT_EQ(analyseAlone(raw_type::bpg, bytesOf("BPG\xFB\x00\x00\x00\x81\x48\x10"s)).size, rawSizeRejected);
  EXPECT_EQ(analyseAlone(raw_type::bpg, bytesOf(bpgHeader("\xFF\xFF\xFF\xFF\xFF\x7F"))).size, rawSizeRejected);
}

TEST(AnalyseBpg, AStatedLengthPastTheVolumeIsCutThere) {
  const auto run = analyseAlone(raw_type::bpg, bytesOf(bpgHeader("\x8F\xFF\xFF\xFF\x7F")), 8);
  EXPECT_EQ(run.size, 7u * 512);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
}

TEST(AnalyseBpg, DataOfUnstatedLengthEndsBeforeTwoZerosOrTheNextFile) {
  const std::string start = bpgHeader("\x00"s) + busy(512 - 10);
  auto run = analyseAlone(raw_type::bpg, bytesOf(start + busy(700) + "\x00\x00"s));
  EXPECT_EQ(run.size, 512u + 700);
  EXPECT_EQ(run.outcome.status, RawHitStatus::estimated);
  // A zero as a unit's last byte.
  run = analyseAlone(raw_type::bpg, bytesOf(start + busy(511) + "\x00"s + busy(100)));
  EXPECT_EQ(run.size, 512u + 511);
  // A PNG right behind two units of data.
  const std::string png = "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"s;
  run = analyseAlone(raw_type::bpg, bytesOf(start + busy(1024) + png + busy(600)));
  EXPECT_EQ(run.size, 3u * 512);
}

}  // namespace
}  // namespace orvicel
