// Sound in frames and pages (ADTS, Ogg) and sound sized by its header (AU):
// where each ends, and the name a playing time gives.
#include <gtest/gtest.h>

#include "carving/formats/audio_video/aac.h"
#include "carving/formats/audio_video/adts_header.h"
#include "carving/formats/audio_video/ogg.h"
#include "carving/formats/audio_video/ogg_page_crc.h"
#include "carving/formats/audio_video/playing_time_name.h"
#include "carving/formats/audio_video/sized_sound.h"
#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

// An ADTS frame of `length` bytes at 44.1 kHz, low-complexity profile, no checksum.
std::vector<std::uint8_t> adtsFrame(std::uint32_t length) {
  // The seven header bytes are set as follows. 0xFFF1 is the sync word with the no-checksum bit
  // set. 0x50 selects the low-complexity profile and the 44.1 kHz rate index, and 0x80 gives two
  // channels. The 13-bit frame length is split over the low two bits of the fourth byte, all of
  // the fifth, and the top three bits of the sixth. The rest of the sixth byte and all of 0xFC set
  // buffer fullness to all ones and one raw block. length must be at least 7.
  ByteBuilder frame;
  frame.bigEndian(0xFFF1, 2).bigEndian(0x50, 1).bigEndian(0x80 | (length >> 11), 1);
  frame.bigEndian((length >> 3) & 0xFF, 1).bigEndian((length & 0x07) << 5 | 0x1F, 1).bigEndian(0xFC, 1);
  return frame.filler(length - 7, 0x21).bytes;
}

TEST(Aac, FortyThreeFramesLastWholeMicrosecondsPerFrame) {
  ByteBuilder stream;
  // The frames run from 100 to 142 bytes, 5203 bytes in all, so the walk must read each frame's
  // own length.
  for (int i = 0; i < 43; ++i) stream.append(adtsFrame(100 + i));
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(stream.bytes);
  volume.addNoise(2);
  const AnalysedHit hit = analyseHit(&analyseAac, volume, at);
  EXPECT_EQ(hit.size, stream.bytes.size());
  // 1024 samples at 44100 Hz last 23219.95 microseconds, kept as 23219. Forty-three frames then
  // make about 0.998 s, so the name shows 00 seconds.
  EXPECT_EQ(parseAdtsHeader(stream.bytes, 200).durationMicroseconds, 23'219u);
  EXPECT_EQ(hit.outcome.durationName.text(), u"00h - 00m - 00s.aac");
}

TEST(Aac, AFrameCutByTheVolumesEndIsLeftOut) {
  ByteBuilder stream;
  for (int i = 0; i < 5; ++i) stream.append(adtsFrame(300));
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(stream.bytes);
  // With the file at the volume's start, the first 1024 bytes hold three whole 300-byte frames.
  // The fourth frame, from byte 900 to 1200, is cut and left out.
  volume.cutTo(1024);
  EXPECT_EQ(analyseHit(&analyseAac, volume, at).size, 900u);
}

TEST(PlayingTimeName, HoursMinutesAndSeconds) {
  EXPECT_EQ(playingTimeName(0, u".aac"), u"00h - 00m - 00s.aac");
  // 3,723,999,999 microseconds are 3723.999999 s, or 1 h 2 min 3 s: the fraction is dropped, not
  // rounded up.
  EXPECT_EQ(playingTimeName(3'723'999'999, u".aac"), u"01h - 02m - 03s.aac");
  // 360,000 seconds give 100 hours, so the hours field grows past two digits.
  EXPECT_EQ(playingTimeName(360'000'000'000, u".mp3"), u"100h - 00m - 00s.mp3");
}

// A page of one segment of `bodyBytes` bytes, with its checksum.
std::vector<std::uint8_t> oggPage(std::uint32_t serial, std::uint8_t flags, std::uint8_t bodyBytes) {
  // The 27-byte page header holds version 0, the header-type flags, a zero granule position, the
  // serial number, and eight zero bytes for the sequence number and checksum. A one-entry segment
  // table follows, and a lacing value under 255 ends the packet on this page.
  ByteBuilder page;
  page.text("OggS").bigEndian(0, 1).bigEndian(flags, 1).filler(8).littleEndian(serial, 4).filler(8);
  page.bigEndian(1, 1).bigEndian(bodyBytes, 1).filler(bodyBytes, 0x42);
  // The checksum is computed while its own field is still zero, then stored little-endian at
  // oggPageCrcOffset.
  const std::uint32_t crc = oggPageCrc(page.bytes);
  for (int i = 0; i < 4; ++i) page.bytes[oggPageCrcOffset + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return page.bytes;
}

TEST(Ogg, AFileEndsWhenEveryStreamItBeganHasEnded) {
  ByteBuilder first;
  // Flag 0x02 begins a stream and 0x04 ends it. Streams 1 and 2 interleave and both end, so the
  // walk stops there and leaves the second file, stream 9, behind.
  first.append(oggPage(1, 0x02, 200)).append(oggPage(2, 0x02, 100)).append(oggPage(1, 0, 200));
  first.append(oggPage(1, 0x04, 50)).append(oggPage(2, 0x04, 60));
  ByteBuilder second;
  second.append(oggPage(9, 0x02, 100)).append(oggPage(9, 0x04, 100));
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(first.bytes);
  volume.addFileDirectlyBehind(second.bytes);
  volume.addNoise(2);
  const AnalysedHit hit = analyseHit(&analyseOgg, volume, at);
  EXPECT_EQ(hit.size, first.bytes.size());
  EXPECT_EQ(hit.outcome.status, RawHitStatus::verified);
}

TEST(Ogg, AStreamWithoutItsLastPageEndsAtItsLastPage) {
  ByteBuilder pages;
  pages.append(oggPage(1, 0x02, 200)).append(oggPage(1, 0, 200));
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(pages.bytes);
  volume.addNoise(2);
  const AnalysedHit hit = analyseHit(&analyseOgg, volume, at);
  EXPECT_EQ(hit.size, pages.bytes.size());
  // Stream 1 never gets a page with the end flag, so every page is taken but the hit stays
  // unverified.
  EXPECT_EQ(hit.outcome.status, RawHitStatus::unverified);
}

// A page counts once its checksum holds: a segment table damaged to claim
// more must not carry the walk over the bytes behind it, and no page behind
// a damaged one is taken.
TEST(Ogg, TheWalkEndsBeforeAPageWhoseChecksumFails) {
  // Each page has a 27-byte header, one segment table byte and a 200-byte body. The segment count
  // is header byte 26, and the body starts at byte 28.
  constexpr std::size_t pageBytes = 27 + 1 + 200;
  constexpr std::size_t segmentCount = 26;
  constexpr std::size_t firstBodyByte = 28;
  struct Case {
    const char* what;
    std::size_t damagedPage;  // 0 for the first
    std::size_t offset;       // within that page
    std::uint8_t value;
    std::size_t pages;        // pages taken
    RawHitStatus status;
  };
  // A failed checksum on page 1 keeps only page 0, and one on page 2 keeps pages 0 and 1. None of
  // these streams reaches its end flag, so each stays unverified.
  const Case cases[] = {
      {"a body byte of a middle page", 1, firstBodyByte, 0x00, 1, RawHitStatus::unverified},
      {"a middle page's segment count", 1, segmentCount, 0xFF, 1, RawHitStatus::unverified},
      {"the last page's end flag", 2, 5, 0x00, 2, RawHitStatus::unverified},
      {"the first page's segment count: a guess", 0, segmentCount, 0x03, 0, RawHitStatus::estimated},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::uint8_t>> pages{oggPage(1, 0x02, 200), oggPage(1, 0, 200), oggPage(1, 0x04, 200)};
    // The byte is changed after the checksum was stored, so the damaged page no longer matches it.
    pages[c.damagedPage][c.offset] = c.value;
    ByteBuilder file;
    for (const auto& page : pages) file.append(page);
    MediaVolume volume;
    const std::uint64_t at = volume.addFile(file.bytes);
    volume.addNoise(300);
    const AnalysedHit hit = analyseHit(&analyseOgg, volume, at);
    // A first page that nothing confirms keeps the length its table claims.
    const RawSize claimed = 27 + 3 + 200 + std::uint64_t{pages[0][28]} + pages[0][29];
    // With the first page's count set to 3, bytes 28 and 29 are 0x42 body bytes read as lacing
    // values. The claimed length is then 27 + 3 + 200 + 66 + 66 = 362.
    EXPECT_EQ(hit.size, c.pages == 0 ? claimed : c.pages * pageBytes) << c.what;
    EXPECT_EQ(hit.outcome.status, c.status) << c.what;
  }
}

TEST(Au, SizesFromTheHeader) {
  struct Case {
    std::uint32_t dataOffset;
    std::uint32_t dataBytes;
    bool toVolumeEnd;
    RawSize size;
    bool endUnknown = false;
  };
  // Offset 24 plus 1000 data bytes give 1024. A data size of all ones ends the file at its 32-byte
  // data offset. An offset of 12 falls inside the 24-byte header and is rejected. An offset and
  // size far past the volume cut the file at the volume's end.
  const Case cases[] = {
      {24, 1000, false, 1024},
      {32, 0xFFFFFFFF, false, 32, true},  // unknown: ended by the next file
      {12, 1000, false, rawSizeRejected},
      {0xFFFFFFF0, 0xFFFFFFF0, true, 0},  // past the volume: cut there
  };
  for (const Case& c : cases) {
    ByteBuilder file;
    // This is a 24-byte big-endian AU header: magic, data offset, data size, encoding 1, 8000 Hz
    // and one channel, followed by 1000 bytes.
    file.text(".snd").bigEndian(c.dataOffset, 4).bigEndian(c.dataBytes, 4).bigEndian(1, 4).bigEndian(8000, 4);
    file.bigEndian(1, 4).filler(1000);
    MediaVolume volume;
    volume.addNoise(1);
    const std::uint64_t at = volume.addFile(file.bytes);
    volume.addNoise(3);
    const AnalysedHit hit = analyseHit(&analyseAu, volume, at);
    // For the cut case the expected size comes from the volume, not from c.size, which is 0 there.
    EXPECT_EQ(hit.size, c.toVolumeEnd ? volume.wholeUnitBytes() - at : c.size) << c.dataOffset;
    EXPECT_EQ(hit.outcome.endUnknown, c.endUnknown) << c.dataOffset;
    if (c.toVolumeEnd) {
      EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
    }
  }
}

}  // namespace
}  // namespace orvicel::test
