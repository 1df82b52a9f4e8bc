// MPEG audio: frame headers by version and layer, the frame walk's ends, the
// tags in front of and behind the frames, and the playing time.
#include <gtest/gtest.h>

#include <array>

#include "carving/formats/audio_video/mp3.h"
#include "carving/formats/audio_video/mpeg_audio_frame.h"
#include "tests/carving/formats/audio_video/media_volume.h"

using namespace std::string_view_literals;

namespace orvicel::test {
namespace {

TEST(MpegAudioFrame, LengthsAndRejectionsByHeader) {
  struct Case {
    std::array<std::uint8_t, 4> header;
    std::uint32_t length;
    std::uint32_t samples;
  };
  const Case cases[] = {
      {{0xFF, 0xFB, 0x90, 0x00}, 417, 1152},  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz
      {{0xFF, 0xFB, 0x92, 0x00}, 418, 1152},  // the same with padding
      {{0xFF, 0xF3, 0x80, 0x00}, 208, 576},   // MPEG-2 layer III, 64 kbit/s, 22.05 kHz
      {{0xFF, 0xE3, 0x18, 0x00}, 72, 576},    // MPEG-2.5 layer III, 8 kbit/s, 8 kHz
      {{0xFF, 0xFD, 0x90, 0x00}, 522, 1152},  // MPEG-1 layer II, 160 kbit/s
      {{0xFF, 0xFF, 0x90, 0x00}, 312, 384},   // MPEG-1 layer I, 288 kbit/s, in four-byte slots
      {{0xFF, 0xFF, 0x92, 0x00}, 316, 384},   // the same with a padding slot
      {{0xFF, 0xE5, 0xEA, 0x00}, 2881, 1152},  // MPEG-2.5 layer II, 160 kbit/s, 8 kHz, padded
      {{0xFF, 0xF5, 0x80, 0x00}, 417, 1152},  // MPEG-2 layer II, 64 kbit/s, 22.05 kHz
      {{0xFF, 0xFB, 0xF0, 0x00}, 0, 0},       // forbidden bit rate
      {{0xFF, 0xFB, 0x00, 0x00}, 0, 0},       // free format
      {{0xFF, 0xFB, 0x9C, 0x00}, 0, 0},       // reserved sample rate
      {{0xFF, 0xEB, 0x90, 0x00}, 0, 0},       // reserved version
      {{0xFF, 0xF7, 0x90, 0x00}, 0, 0},       // layer I of MPEG-2
      {{0xFF, 0xF9, 0x90, 0x00}, 0, 0},       // reserved layer
      {{0xFE, 0xFB, 0x90, 0x00}, 0, 0},       // no sync
      {{0xFF, 0xDB, 0x90, 0x00}, 0, 0},
  };
  for (const Case& c : cases) {
    const MpegAudioFrame frame = parseMpegAudioFrame(c.header);
    EXPECT_EQ(frame.length, c.length) << std::hex << int{c.header[1]} << " " << int{c.header[2]};
    if (c.length != 0) {
      EXPECT_EQ(frame.samples, c.samples);
    }
  }
  EXPECT_FALSE(parseMpegAudioFrame(std::span<const std::uint8_t>(cases[0].header).first(3)).valid());
}

// `count` frames of 417 bytes (MPEG-1 layer III, 128 kbit/s, 44.1 kHz), or
// of 384 bytes at 48 kHz.
std::vector<std::uint8_t> frames(std::size_t count, bool at48kHz = false) {
  ByteBuilder run;
  for (std::size_t i = 0; i < count; ++i) {
    run.bigEndian(at48kHz ? 0xFFFB9400 : 0xFFFB9000, 4).filler(at48kHz ? 380 : 413, 0x55);
  }
  return run.bytes;
}

std::vector<std::uint8_t> id3v2TagOfSize(std::uint8_t version, std::uint8_t flags, std::uint32_t bodyBytes) {
  ByteBuilder tag;
  tag.text("ID3").bigEndian(version, 1).bigEndian(0, 1).bigEndian(flags, 1);
  for (int shift = 21; shift >= 0; shift -= 7) tag.bigEndian((bodyBytes >> shift) & 0x7F, 1);
  tag.text("TIT2").bigEndian(6, 4).filler(2).text("\x00Song!"sv).filler(bodyBytes - 16);
  if ((flags & 0x10) != 0) tag.text("3DI").filler(7);
  return tag.bytes;
}

AnalysedHit analyseAlone(std::span<const std::uint8_t> file) {
  MediaVolume volume;
  volume.addNoise(1);
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(4);
  return analyseHit(&analyseMp3, volume, at);
}

TEST(Mp3, FramesOfOneStreamEndTheFile) {
  ByteBuilder rateChange;
  rateChange.append(frames(3)).append(frames(3, true));
  ByteBuilder v24WithFooter;
  v24WithFooter.append(id3v2TagOfSize(4, 0x10, 40)).append(frames(5));
  ByteBuilder v23;
  v23.append(id3v2TagOfSize(3, 0, 300)).append(frames(4));
  ByteBuilder paddedBehindTag;
  paddedBehindTag.append(id3v2TagOfSize(3, 0, 30)).filler(2000).append(frames(4));
  ByteBuilder plainTail;
  plainTail.append(frames(3)).text("TAG").filler(125, 0x20);
  ByteBuilder extendedTail;
  extendedTail.append(frames(3)).text("TAG+").filler(223, 0x20).text("TAG").filler(125, 0x20);
  const SizeCase cases[] = {
      {"three frames", frames(3), 3 * 417},
      {"two frames", frames(2), rawSizeRejected},
      {"a change of rate", rateChange.bytes, 3 * 417},
      {"a 2.4 tag with its footer", v24WithFooter.bytes, 10 + 40 + 10 + 5 * 417},
      {"a 2.3 tag", v23.bytes, 10 + 300 + 4 * 417},
      {"padding behind the tag", paddedBehindTag.bytes, 10 + 30 + 2000 + 4 * 417},
      {"an ID3v1 tail", plainTail.bytes, 3 * 417 + 128},
      {"an extended ID3v1 tail", extendedTail.bytes, 3 * 417 + 227 + 128},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AnalysedHit hit = analyseAlone(c.file);
    EXPECT_EQ(hit.size, c.size);
    if (c.size != rawSizeRejected) {
      EXPECT_EQ(hit.outcome.status, RawHitStatus::verified);
    }
  }
}

// Where the engine's scan buffer happens to end must not change the answer:
// tails and a first frame far behind the tag are judged on what the file
// holds, read as far as needed.
TEST(Mp3, TheSizeDoesNotDependOnWhereTheScanBufferEnds) {
  ByteBuilder extendedTail;
  extendedTail.append(frames(3)).text("TAG+").filler(223, 0x20).text("TAG").filler(125, 0x20);
  ByteBuilder farBehindTag;
  farBehindTag.append(id3v2TagOfSize(3, 0, 30)).filler(9000).append(frames(4));
  const SizeCase cases[] = {
      {"an extended ID3v1 tail", extendedTail.bytes, 3 * 417 + 227 + 128},
      {"a first frame far behind the tag", farBehindTag.bytes, 10 + 30 + 9000 + 4 * 417},
  };
  for (const SizeCase& c : cases) {
    MediaVolume volume;
    volume.addNoise(1);
    const std::uint64_t at = volume.addFile(c.file);
    volume.addNoise(40);
    for (std::uint32_t bufferUnits = 1; bufferUnits <= 24; ++bufferUnits) {
      SCOPED_TRACE(testing::Message() << c.what << ", scan buffer of " << bufferUnits << " units");
      EXPECT_EQ(analyseHit(&analyseMp3, volume, at, bufferUnits).size, c.size);
    }
  }
}

TEST(Mp3, APlayingTimeWithoutTruncation) {
  const AnalysedHit bare = analyseAlone(mediaSample("bare.mp3"));
  EXPECT_NEAR(bare.outcome.durationMilliseconds, 21 * 1152 * 1000.0 / 44'100, 1e-9);
  const AnalysedHit tagged = analyseAlone(mediaSample("tagged.mp3"));
  EXPECT_NEAR(tagged.outcome.durationMilliseconds, 22 * 1152 * 1000.0 / 44'100, 1e-9);
}

TEST(Mp3, ATagWithoutAudioIsKeptToWholeUnits) {
  ByteBuilder tagOnly;
  tagOnly.append(id3v2TagOfSize(3, 0, 700)).filler(20'000);
  const AnalysedHit hit = analyseAlone(tagOnly.bytes);
  EXPECT_EQ(hit.size, 1024u);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

TEST(Mp3, AnUnknownTagVersionIsNoFile) {
  ByteBuilder file;
  file.append(id3v2TagOfSize(5, 0, 30)).append(frames(4));
  EXPECT_EQ(analyseAlone(file.bytes).size, rawSizeRejected);
}

TEST(Mp3, ErasedFlashIsNoStart) {
  const std::uint8_t erased[] = {0xFF, 0xFF, 0xFF, 0xFF};
  const std::uint8_t frame[] = {0xFF, 0xFB, 0x90, 0x00};
  EXPECT_FALSE(isMp3Start(erased));
  EXPECT_TRUE(isMp3Start(frame));
}

}  // namespace
}  // namespace orvicel::test
