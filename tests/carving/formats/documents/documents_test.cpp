// dBASE tables and torrents written by real tools, carved from noise with
// another file directly behind: each ends at its last byte and is named
// from its own contents; hand-made variants cover what the tools never
// write.
#include <gtest/gtest.h>

#include <string>

#include "carving/formats/documents/dbase_table.h"
#include "carving/formats/documents/torrent.h"
#include "tests/carving/formats/audio_video/media_volume.h"
#include "tests/carving/formats/programs/program_sample.h"

namespace orvicel::test {
namespace {

// Each case holds one sample, its analyser, the name expected from its contents, and the sample
// placed directly behind it.
struct NamedCase {
  std::string_view sample;
  RawSizeAnalyser analyser;
  std::u16string_view name;
  std::string_view follower;
};

// Each sample's follower is the other sample, so each must stop at its own last byte with a real
// file behind it.
const NamedCase namedCases[] = {
    {"people.dbf", &analyseDbf, u"NAME-CITY.dbf", "holiday.torrent"},
    {"holiday.torrent", &analyseTorrent, u"Dovolen\u00e1 2024.torrent", "people.dbf"},
};

class NamedDocument : public ::testing::TestWithParam<std::tuple<NamedCase, std::uint32_t>> {};

TEST_P(NamedDocument, EndsAtItsLastByteWithItsOwnName) {
  const auto& [namedCase, unitBytes] = GetParam();
  const auto sample = programSample(namedCase.sample);
  const AnalysedHit hit = analyseBeforeFollower(namedCase.analyser, sample, programSample(namedCase.follower), unitBytes);
  EXPECT_EQ(hit.size, sample.size());
  EXPECT_EQ(hit.outcome.status, RawHitStatus::verified);
  EXPECT_EQ(hit.outcome.foundName.text(), namedCase.name);
}

// Each case runs with 512- and 4096-byte units, giving four tests in all.
INSTANTIATE_TEST_SUITE_P(Documents, NamedDocument,
                         ::testing::Combine(::testing::ValuesIn(namedCases), ::testing::Values(512u, 4096u)));

// The file is placed with noise behind it, and the hit is analysed where it was placed.
AnalysedHit analyseAlone(RawSizeAnalyser analyser, std::span<const std::uint8_t> file) {
  MediaVolume volume(512, 13);
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(2);
  return analyseHit(analyser, volume, at, 1);
}

TEST(DbaseTable, HeaderDamageAndMissingEndMark) {
  const auto table = programSample("people.dbf");
  // Bytes 0x80 and 0x81 are changed below, so the sample must reach past them.
  ASSERT_GT(table.size(), 0x82u);
  // The last byte, which the first case names the 0x1A end mark, is dropped. The table is still
  // taken, at its shorter length.
  const std::vector<std::uint8_t> noEndMark(table.begin(), table.end() - 1);
  auto wrongRecordLength = table;
  // Byte 10 is the low byte of the header's record length, so after this change the fields no
  // longer fill a record.
  wrongRecordLength[10] += 1;
  auto noTerminator = table;
  // Per its case, 0x80 is where the descriptors end; zeroing it leaves them without their end.
  noTerminator[0x80] = 0;
  auto firstRecordNotFlagged = table;
  // 0x81 is the first record's deletion flag, and 'X' is not one.
  firstRecordNotFlagged[0x81] = 'X';
  const SizeCase cases[] = {
      {"no 0x1A behind the records", noEndMark, noEndMark.size()},
      {"fields that do not fill a record", wrongRecordLength, rawSizeRejected},
      {"descriptors without their end", noTerminator, rawSizeRejected},
      {"a record without a deletion flag", firstRecordNotFlagged, rawSizeRejected},
  };
  for (const auto& [what, file, size] : cases) EXPECT_EQ(analyseAlone(&analyseDbf, file).size, size) << what;
}

// A torrent whose pieces string alone is larger than any fixed window the
// walk might have read at once.
std::vector<std::uint8_t> largeTorrent(std::size_t pieceBytes) {
  ByteBuilder builder;
  // The info dictionary holds a length, the name "large", a 16384 piece length and the pieces
  // string. The closing "ee" ends info and then the outer dictionary.
  builder.text("d8:announce9:http://x/4:infod6:lengthi5e4:name5:large12:piece lengthi16384e6:pieces");
  builder.text(std::to_string(pieceBytes)).text(":").filler(pieceBytes, 0x5A).text("ee");
  return builder.bytes;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Torrent, WalkBoundsAndDamage) {
  const auto large = largeTorrent(300'000);
  std::string deep = "d4:infod4:name1:x1:k";
  // Lists are nested 100 deep under key k and closed in turn, then "ee" closes info and the outer
  // dictionary.
  deep += std::string(100, 'l') + std::string(100, 'e') + "ee";
  // The 300,000-byte pieces string exceeds 128 KiB. An 11-digit length, about 93 GiB, exceeds the
  // volume. A 20-digit length exceeds 18,446,744,073,709,551,615, the largest 64-bit value. The
  // integer case runs out before its closing e.
  const SizeCase cases[] = {
      {"pieces past 128 KiB", large, large.size()},
      {"no name", bytesOf("d8:announce9:http://x/4:infod6:lengthi5eee"), rawSizeRejected},
      {"a name outside the info dictionary", bytesOf("d4:name1:x4:infod6:lengthi5eee"), rawSizeRejected},
      {"nested past any metainfo file", bytesOf(deep), rawSizeRejected},
      {"a string longer than the volume", bytesOf("d4:infod4:name1:x1:k99999999999:abee"), rawSizeRejected},
      {"a length overflowing 64 bits", bytesOf("d4:infod4:name1:x1:k99999999999999999999:abee"), rawSizeRejected},
      {"an integer without its end", bytesOf("d4:infod4:name1:x1:ki12345678901234567890123"), rawSizeRejected},
      {"the smallest named torrent", bytesOf("d4:infod4:name1:xee"), 19},
  };
  // The smallest torrent, d 4:info d 4:name 1:x e e, is 19 bytes and is taken whole.
  for (const auto& [what, file, size] : cases) EXPECT_EQ(analyseAlone(&analyseTorrent, file).size, size) << what;
}

TEST(Torrent, CutByTheVolumeEndIsRejected) {
  MediaVolume volume(512, 4);
  const std::uint64_t at = volume.addFile(largeTorrent(3'000));
  // The torrent is over 3000 bytes, but only 1024 remain in the volume; a cut torrent is rejected,
  // not estimated.
  volume.cutTo(at + 1'024);
  EXPECT_EQ(analyseHit(&analyseTorrent, volume, at, 1).size, rawSizeRejected);
}

}  // namespace
}  // namespace orvicel::test
