// RIFF sizes that the samples do not show: an AVI that goes on in AVIX
// chunks, a CDXA track, sizes never written and sizes that cannot be true.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "carving/formats/audio_video/riff.h"
#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

// Builds a RIFF chunk of bodyBytes + 12 bytes. The size field counts the form tag and the body.
// The body opens with the bare four-letter firstChunk tag, and the rest is 0x11 filler. bodyBytes
// must be at least the tag's length, or the filler count wraps. With bodyBytes 2000 the size field
// holds 2004 and 2012 bytes come back.
std::vector<std::uint8_t> riffChunk(std::string_view form, std::string_view firstChunk, std::uint32_t bodyBytes) {
  ByteBuilder chunk;
  chunk.text("RIFF").littleEndian(bodyBytes + 4, 4).text(form).text(firstChunk);
  return chunk.filler(bodyBytes - firstChunk.size(), 0x11).bytes;
}

// The three chunks are 2012, 3012 and 112 bytes, making a 5136-byte movie. The expected size takes
// both AVIX chunks but stops before the WAVE chunk lying directly behind the last one.
TEST(Riff, AnAviTakesTheAvixChunksBehindIt) {
  ByteBuilder movie;
  movie.append(riffChunk("AVI ", "LIST", 2000)).append(riffChunk("AVIX", "LIST", 3000)).append(riffChunk("AVIX", "LIST", 100));
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(movie.bytes);
  volume.addFileDirectlyBehind(riffChunk("WAVE", "fmt ", 600));
  volume.addNoise(1);
  EXPECT_EQ(analyseHit(&analyseAvi, volume, at).size, movie.bytes.size());
}

TEST(Riff, EachFormTakesOnlyItsOwnHeader) {
  struct Case {
    std::string_view form;
    std::string_view firstChunk;
    RawSizeAnalyser analyser;
    bool accepted;
  };
  // Each row pairs a form and its first chunk tag with one analyser. A hit is accepted only when
  // the analyser's own form opens with the tag it expects. So WAVE given to the AVI analyser, an
  // AVI opening with JUNK, and a WEBP are all rejected.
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
    // An accepted hit spans the whole 5012-byte chunk that riffChunk makes from a 5000-byte body.
    EXPECT_EQ(analyseHit(c.analyser, volume, at).size, c.accepted ? file.size() : rawSizeRejected);
  }
}

// A sample with its RIFF size, and the size of the first list of
// `listType`, overwritten by `placeholder`.
std::vector<std::uint8_t> withPlaceholders(std::vector<std::uint8_t> file, std::uint32_t placeholder,
                                           std::string_view listType) {
  // The placeholder is copied in host byte order; with 0, the only value passed here, the order
  // makes no difference.
  std::memcpy(file.data() + 4, &placeholder, 4);
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  // Only the first match anywhere in the bytes is taken. A list's size field sits four bytes
  // before its type, so a match closer than eight bytes to the start is left alone.
  const std::size_t list = text.find(listType);
  if (list != std::string_view::npos && list >= 8) std::memcpy(file.data() + list - 4, &placeholder, 4);
  return file;
}

TEST(Riff, SizesNeverWrittenAreTakenFromTheChunks) {
  ByteBuilder pastTheVolume;
  // The fmt chunk's size field is made of 0x22 filler, so it claims 0x22222222 bytes, far past
  // this volume.
  pastTheVolume.text("RIFF").littleEndian(0xFFFFFFFF, 4).text("WAVEfmt ").filler(3000, 0x22);
  ByteBuilder junkBehind;
  junkBehind.text("RIFF").littleEndian(0, 4).text("WAVE").text("fmt ").littleEndian(16, 4).filler(16, 0x01);
  junkBehind.text("data").littleEndian(100, 4).filler(100, 0x80);
  // This size is taken before the four trailing bytes are added. Four bytes are too few for a
  // chunk header, so the expected size ends after the data chunk: 12 + 24 + 108 = 144 bytes.
  const std::size_t junkBehindSize = junkBehind.bytes.size();
  junkBehind.text("\x01\x02\x03\x04");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    RawSizeAnalyser analyser;
    RawSize size;
    bool endUnknown;
  };
  const std::vector<std::uint8_t> streamedAvi = mediaSample("streamed.avi");
  const std::vector<std::uint8_t> streamedWav = mediaSample("streamed.wav");
  ByteBuilder streamedExtension;
  // An AVIX extension follows the streamed sample, with its RIFF and movi list sizes left as
  // 0xFFFFFFFF. It holds one 10-byte 00dc chunk, and the hit should end right after it.
  streamedExtension.append(streamedAvi).text("RIFF").littleEndian(0xFFFFFFFF, 4).text("AVIX");
  streamedExtension.text("LIST").littleEndian(0xFFFFFFFF, 4).text("movi").text("00dc").littleEndian(10, 4).filler(10, 7);
  // With the RIFF and movi sizes of tiny.avi zeroed, the chunks alone must give 6520 bytes. Only
  // the streamed WAV leaves its end unknown, and it is sized at 70 bytes.
  const Case cases[] = {
      {"an AVI written to a pipe", streamedAvi, &analyseAvi, streamedAvi.size(), false},
      {"the same going on in an extension of unwritten size", streamedExtension.bytes, &analyseAvi,
       streamedExtension.bytes.size(), false},
      {"an AVI whose sizes stayed 0", withPlaceholders(mediaSample("tiny.avi"), 0, "movi"), &analyseAvi, 6520, false},
      {"a WAV whose RIFF size stayed 0, noise behind", junkBehind.bytes, &analyseWav, junkBehindSize, false},
      {"a WAV written to a pipe: its sound runs on", streamedWav, &analyseWav, 70, true},
      {"a first chunk reaching past the volume", pastTheVolume.bytes, &analyseWav, rawSizeRejected, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MediaVolume volume;
    // Noise on both sides places the hit away from the volume's start and gives the chunk walk
    // something to stop at.
    volume.addNoise(2);
    const std::uint64_t at = volume.addFile(c.file);
    volume.addNoise(3);
    const AnalysedHit hit = analyseHit(c.analyser, volume, at);
    EXPECT_EQ(hit.size, c.size);
    EXPECT_EQ(hit.outcome.endUnknown, c.endUnknown);
  }
}

TEST(Riff, AChunkTooShortForItsFormIsNoFile) {
  ByteBuilder header;
  // A RIFF size of 3 cannot hold even the four-byte form tag, so the hit is rejected although a
  // WAVE header follows.
  header.text("RIFF").littleEndian(3, 4).text("WAVEfmt ").filler(600);
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(header.bytes);
  EXPECT_EQ(analyseHit(&analyseWav, volume, at).size, rawSizeRejected);
}

}  // namespace
}  // namespace orvicel::test
