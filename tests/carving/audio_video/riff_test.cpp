// RIFF sizes that the samples do not show: an AVI that goes on in AVIX
// chunks, a CDXA track, and sizes that cannot be true.
#include <gtest/gtest.h>

#include "carving/formats/audio_video/riff.h"
#include "tests/carving/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

// Builds a chunk of 12 + bodyBytes bytes whose size field says bodyBytes + 4, which covers the
// form tag and the body, so the declared end falls on the last byte. For example, riffChunk("AVI
// ", "LIST", 2000) is 2012 bytes with a size field of 2004. bodyBytes must be at least
// firstChunk's length, because the filler makes up the rest of the body.
std::vector<std::uint8_t> riffChunk(std::string_view form, std::string_view firstChunk, std::uint32_t bodyBytes) {
  ByteBuilder chunk;
  chunk.text("RIFF").littleEndian(bodyBytes + 4, 4).text(form).text(firstChunk);
  return chunk.filler(bodyBytes - firstChunk.size(), 0x11).bytes;
}

// The expected size is 2012 + 3012 + 112 = 5136 bytes. The AVIX chunks count as part of the AVI,
// but the WAVE chunk placed directly behind them must not.
TEST(Riff, AnAviTakesTheAvixChunksBehindIt) {
  ByteBuilder movie;
  movie.append(riffChunk("AVI ", "LIST", 2000)).append(riffChunk("AVIX", "LIST", 3000)).append(riffChunk("AVIX", "LIST", 100));
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(movie.bytes);
  volume.addFileDirectlyBehind(riffChunk("WAVE", "fmt ", 600));
  volume.addNoise(1);
  EXPECT_EQ(analyseHit(&analyseAvi, volume, at).size, movie.bytes.size());
}

// Every file is a 5012-byte RIFF. An analyser accepts only when both the form tag and the first
// chunk id are the ones it expects; a matching form with the wrong first chunk, or another
// analyser's form, gives rawSizeRejected.
TEST(Riff, EachFormTakesOnlyItsOwnHeader) {
  struct Case {
    std::string_view form;
    std::string_view firstChunk;
    RawSizeAnalyser analyser;
    bool accepted;
  };
  const Case cases[] = {
      {"CDXA", "fmt ", &analyseCdxa, true},  {"CDXA", "data", &analyseCdxa, false},
      {"WAVE", "fmt ", &analyseWav, true},   {"WAVE", "fmt ", &analyseAvi, false},
      {"AVI ", "LIST", &analyseAvi, true},   {"AVI ", "JUNK", &analyseAvi, false},
      {"AVI ", "LIST", &analyseCdxa, false}, {"WEBP", "VP8 ", &analyseWav, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + "/" + std::string(c.firstChunk));
    const auto file = riffChunk(c.form, c.firstChunk, 5000);
    MediaVolume volume;
    const std::uint64_t at = volume.addFile(file);
    volume.addNoise(2);
    EXPECT_EQ(analyseHit(c.analyser, volume, at).size, c.accepted ? file.size() : rawSizeRejected);
  }
}

// A size field of 0xFFFFFFFF would put the end far past the volume. The analyser caps it at the
// last whole unit and marks the result as estimated rather than exact.
TEST(Riff, APlaceholderSizeStopsAtTheVolumesEnd) {
  ByteBuilder header;
  header.text("RIFF").littleEndian(0xFFFFFFFF, 4).text("WAVEfmt ").filler(3000, 0x22);
  MediaVolume volume;
  volume.addNoise(2);
  const std::uint64_t at = volume.addFile(header.bytes);
  volume.addNoise(3);
  const AnalysedHit hit = analyseHit(&analyseWav, volume, at);
  EXPECT_EQ(hit.size, volume.wholeUnitBytes() - at);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

// A size field of 3 cannot even hold the 4-byte form tag, so the header is rejected outright
// instead of giving a tiny file.
TEST(Riff, AChunkTooShortForItsFormIsNoFile) {
  ByteBuilder header;
  header.text("RIFF").littleEndian(3, 4).text("WAVEfmt ").filler(600);
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(header.bytes);
  EXPECT_EQ(analyseHit(&analyseWav, volume, at).size, rawSizeRejected);
}

}  // namespace
}  // namespace orvicel::test
