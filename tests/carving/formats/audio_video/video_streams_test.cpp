// Video containers beyond the samples: transport streams long enough to
// carve, Matroska segments of unknown size, ASF objects that cannot be true,
// and MXF lengths in each BER form.
#include <gtest/gtest.h>

#include <algorithm>

#include "carving/formats/audio_video/asf.h"
#include "carving/formats/audio_video/matroska.h"
#include "carving/formats/audio_video/mpeg_ps.h"
#include "carving/formats/audio_video/mpeg_ts.h"
#include "carving/formats/audio_video/mxf.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/audio_video/media_volume.h"

using namespace std::string_view_literals;

namespace orvicel::test {
namespace {

// The sample's packets repeated to at least `bytes`.
std::vector<std::uint8_t> transportStream(std::size_t bytes) {
  // Whole copies of the sample are appended, so the result is a whole number of samples and can
  // exceed bytes by up to one sample.
  const auto sample = mediaSample("tiny.ts");
  ByteBuilder stream;
  while (stream.bytes.size() < bytes) stream.append(sample);
  return stream.bytes;
}

TEST(MpegTs, EndsAtTheFirstPacketWithoutSync) {
  struct Case {
    std::size_t bytes;
    bool accepted;
  };
  // The sizes bracket a minimum length. 100 KiB is rejected, while 200 KiB and 128 KiB plus three
  // 188-byte packets are taken. Each size is first rounded up to whole samples.
  for (const Case c : {Case{200 * 1024, true}, Case{100 * 1024, false}, Case{131'072 + 188 * 3, true}}) {
    const auto stream = transportStream(c.bytes);
    MediaVolume volume;
    const std::uint64_t at = volume.addFile(stream);
    // Directly behind lie 188 zero bytes: one packet's length with no 0x47 sync byte. The walk
    // must stop at the stream's last byte.
    volume.addFileDirectlyBehind(std::vector<std::uint8_t>(188, 0x00));
    volume.addNoise(2);
    const AnalysedHit hit = analyseHit(&analyseMpegTs, volume, at);
    EXPECT_EQ(hit.size, c.accepted ? stream.size() : rawSizeRejected) << stream.size();
    if (c.accepted) {
      EXPECT_EQ(hit.outcome.status, RawHitStatus::verified);
    }
  }
}

// Program end codes every 2 KiB up to `lastCode`, and the sequence end code
// (then a program end code) at `sequenceEnd` when it is not 0.
std::vector<std::uint8_t> endCodedStream(std::size_t bytes, std::size_t lastCode, std::size_t sequenceEnd) {
  // Each code is written over the 0x11 fill as 00 00 01 followed by the code byte. 0xB9 is the
  // program end code and 0xB7 the sequence end code. Each position must leave four bytes before
  // the end, because std::copy does not check.
  std::vector<std::uint8_t> stream(bytes, 0x11);
  const auto put = [&](std::size_t at, std::uint8_t code) {
    const std::uint8_t bytesOfCode[] = {0x00, 0x00, 0x01, code};
    std::copy(std::begin(bytesOfCode), std::end(bytesOfCode), stream.begin() + static_cast<std::ptrdiff_t>(at));
  };
  // For lastCode 18 KiB the codes stand at 0, 2048, ..., 18432: ten of them.
  for (std::size_t at = 0; at <= lastCode; at += 2048) put(at, 0xB9);
  if (sequenceEnd != 0) {
    put(sequenceEnd, 0xB7);
    put(sequenceEnd + 4, 0xB9);
  }
  return stream;
}

TEST(MpegProgramEnd, EndsAfterTheSequenceEndInTheLastStepOrAtTheNextUnit) {
  struct Case {
    const char* name;
    std::size_t lastCode;
    std::size_t sequenceEnd;
    RawSize size;
  };
  // The last code, at 18432, opens a step ending at 20480. A sequence end at 19000 lies inside
  // that step, and the program end code behind it ends at 19008. Without a sequence end the size
  // is 20480 plus 512 bytes. A lone code at the hit, or codes only up to 12 KiB, are rejected.
  const Case cases[] = {
      {"end codes to 18 KiB, sequence end in the last step", 18 * 1024, 19'000, 19'008},
      {"no sequence end: the unit after the last step", 18 * 1024, 0, 20 * 1024 + 512},
      {"an end code at the hit alone", 0, 0, rawSizeRejected},
      {"end codes for less than 16 KiB", 12 * 1024, 13'000, rawSizeRejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaVolume volume;
    const std::uint64_t at = volume.addFile(endCodedStream(40 * 1024, c.lastCode, c.sequenceEnd));
    volume.addNoise(4);
    EXPECT_EQ(analyseHit(&analyseMpegPsEnd, volume, at).size, c.size);
  }
}

ByteBuilder ebmlHeader(std::string_view docType) {
  ByteBuilder header;
  // The EBML header's size is a one-byte variable-length integer with marker bit 0x80. It covers
  // the two-byte DocType ID, that element's one-byte size and the text, so it only fits while the
  // text is under 124 bytes.
  header.bigEndian(0x1A45DFA3, 4).bigEndian(0x80 | (3 + docType.size()), 1);
  header.bigEndian(0x4282, 2).bigEndian(0x80 | docType.size(), 1).text(docType);
  return header;
}

TEST(Matroska, SegmentSizes) {
  ByteBuilder eightByteSize = ebmlHeader("matroska");
  // The segment ID is followed by an eight-byte size: the leading 0x01 marks that length, and the
  // seven bytes behind it hold 1,000,000.
  eightByteSize.bigEndian(0x18538067, 4).bigEndian(0x01, 1).bigEndian(1'000'000, 7);
  const std::uint64_t afterSizeField = eightByteSize.bytes.size();
  eightByteSize.filler(1'000'000, 0x12);

  ByteBuilder unknownSize = ebmlHeader("webm");
  // Every value bit of this eight-byte size is set, which EBML reads as unknown. An Info element,
  // a 300-byte cluster and a void element follow, each with a known size.
  unknownSize.bigEndian(0x18538067, 4).bigEndian(0x01FFFFFFFFFFFFFF, 8);
  unknownSize.bigEndian(0x1549A966, 4).bigEndian(0x80 | 20, 1).filler(20, 0x01);
  unknownSize.bigEndian(0x1F43B675, 4).bigEndian(0x4000 | 300, 2).filler(300, 0x02);
  unknownSize.bigEndian(0xEC, 1).bigEndian(0x80 | 5, 1).filler(5);
  // A cluster of unknown size with its timestamp and two blocks.
  unknownSize.bigEndian(0x1F43B675, 4).bigEndian(0xFF, 1);
  unknownSize.bigEndian(0xE7, 1).bigEndian(0x81, 1).bigEndian(0, 1);
  unknownSize.bigEndian(0xA3, 1).bigEndian(0x4000 | 700, 2).filler(700, 0x03);
  unknownSize.bigEndian(0xA3, 1).bigEndian(0x80 | 90, 1).filler(90, 0x04);

  MediaVolume volume;
  const std::uint64_t known = volume.addFile(eightByteSize.bytes);
  const std::uint64_t live = volume.addFile(unknownSize.bytes);
  // The fresh EBML header directly behind marks where the unknown-sized segment must end, so the
  // size is only an estimate.
  volume.addFileDirectlyBehind(ebmlHeader("webm").bytes);
  volume.addNoise(2);
  EXPECT_EQ(analyseHit(&analyseMatroska, volume, known).size, afterSizeField + 1'000'000);
  const AnalysedHit streamed = analyseHit(&analyseMatroska, volume, live);
  EXPECT_EQ(streamed.size, unknownSize.bytes.size());
  EXPECT_EQ(streamed.outcome.status, RawHitStatus::estimated);
}

TEST(Asf, AnObjectOfSizeZeroEndsTheWalk) {
  auto file = mediaSample("tone.wma");
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(file);
  // A data object's GUID with a size of 0 behind the file.
  ByteBuilder stuck;
  // The walk cannot advance past an object of size 0, so the size stops at the sample's end
  // instead of running over this object.
  stuck.text("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv).littleEndian(0, 8).filler(100);
  volume.addFileDirectlyBehind(stuck.bytes);
  volume.addNoise(2);
  EXPECT_EQ(analyseHit(&analyseAsf, volume, at).size, file.size());
}

TEST(Asf, AHeaderThatNamesItsCodecOnly) {
  struct Case {
    std::u16string_view text;
    RawTypeIndex type;
  };
  // Only text naming the audio codec refines the type to wma; "WMV" and other text leave no
  // refined type.
  const Case cases[] = {{u"Windows Media Audio 9", raw_type::wma}, {u"WMV", noRawType}, {u"Other", noRawType}};
  for (const Case& c : cases) {
    ByteBuilder child;
    child.text("\x86\xD1\x52\x40\x1D\x9F\xC2\x11\x82\x9E\x00\xC0\x4F\xB9\x23\x45"sv);  // codec list
    // The child's size counts its 24-byte GUID and size header, the UTF-16 text and 20 filler
    // bytes.
    child.littleEndian(24 + 2 * c.text.size() + 20, 8);
    for (const char16_t unit : c.text) child.littleEndian(unit, 2);
    child.filler(20);
    ByteBuilder file;
    file.text("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv);
    // The header object takes 30 bytes for its GUID, its size, a child count of 1 and two reserved
    // bytes.
    file.littleEndian(30 + child.bytes.size(), 8).littleEndian(1, 4).filler(2).append(child.bytes);
    file.text("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv).littleEndian(24 + 3000, 8);
    file.filler(3000, 0x82);
    MediaVolume volume;
    const std::uint64_t at = volume.addFile(file.bytes);
    volume.addNoise(2);
    const AnalysedHit hit = analyseHit(&analyseAsf, volume, at);
    EXPECT_EQ(hit.size, file.bytes.size());
    EXPECT_EQ(hit.outcome.refinedType, c.type);
  }
}

// An MXF item: a universal label and its length in the BER form asked for
// (0: short form; otherwise the long form with that many bytes).
ByteBuilder& mxfItem(ByteBuilder& file, unsigned lengthBytes, std::uint32_t valueBytes) {
  // The key is 16 bytes. A short-form length must be below 128. The long form writes 0x80 plus the
  // byte count, then that many big-endian length bytes.
  file.text("\x06\x0E\x2B\x34\x01\x02\x01\x01\x0D\x01\x03\x01\x04\x01\x01\x00"sv);
  if (lengthBytes == 0) file.bigEndian(valueBytes, 1);
  else file.bigEndian(0x80 | lengthBytes, 1).bigEndian(valueBytes, lengthBytes);
  return file.filler(valueBytes, 0x5A);
}

TEST(Mxf, BerLengthsInEveryForm) {
  ByteBuilder file;
  for (const unsigned lengthBytes : {0u, 1u, 2u, 3u, 4u, 8u}) {
    // The items are 117, 218, 2019, 2020, 2021 and 2025 bytes long; the long-form lengths take 2,
    // 3, 4, 5 and 9 bytes after the key.
    mxfItem(file, lengthBytes, lengthBytes == 0 ? 100 : lengthBytes == 1 ? 200 : 2000);
  }
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(file.bytes);
  // The forty zero bytes directly behind do not form a key, so the walk ends at the last item.
  volume.addFileDirectlyBehind(std::vector<std::uint8_t>(40, 0x00));
  volume.addNoise(2);
  EXPECT_EQ(analyseHit(&analyseMxf, volume, at).size, file.bytes.size());

  ByteBuilder tooShort;
  // A file of a single 137-byte item is rejected.
  mxfItem(tooShort, 0, 120);
  MediaVolume small;
  const std::uint64_t smallAt = small.addFile(tooShort.bytes);
  small.addNoise(20);
  EXPECT_EQ(analyseHit(&analyseMxf, small, smallAt).size, rawSizeRejected);
}

// An item whose length runs past the volume's end (cut there, or a damaged
// length) sizes the file to the end as a guess; only the items before it
// may be skipped.
TEST(Mxf, AnItemPastTheVolumesEndIsAGuessSkippedOnlyUpToIt) {
  ByteBuilder file;
  mxfItem(file, 2, 2000);
  mxfItem(file, 4, 3000);
  file.text("\x06\x0E\x2B\x34\x01\x02\x01\x01\x0D\x01\x03\x01\x04\x01\x01\x00"sv);
  // This four-byte long-form length of 0x7FFFFFFF reaches far past the volume.
  file.bigEndian(0x84, 1).bigEndian(0x7FFFFFFF, 4).filler(100, 0x5A);
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(file.bytes);
  volume.addNoise(8);
  const AnalysedHit hit = analyseHit(&analyseMxf, volume, at);
  EXPECT_EQ(hit.size, volume.wholeUnitBytes() - at);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
  // The two whole items before it, of 2019 and 3021 bytes, make 5040 skippable bytes.
  EXPECT_EQ(hit.outcome.skipBytes, (16 + 3 + 2000) + (16 + 5 + 3000));
}

}  // namespace
}  // namespace orvicel::test
