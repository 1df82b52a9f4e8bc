// The read and seek routines the demuxer reads an entry through.
#include "app/video_thumbnails/video_io_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include "tests/app/video_thumbnails/memory_video_bytes.h"

namespace orvicel::test {
namespace {

// Byte i holds i % 251, so a value read back shows its offset; e.g. offset 990 holds 990 % 251 =
// 237.
std::vector<std::byte> numbered(std::size_t size) {
  std::vector<std::byte> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(i % 251);
  return bytes;
}

// From 990 in 1000 bytes, a 4096-byte request gets the 10 bytes left. The next request gets
// AVERROR_EOF, which is an end and not a failure, so readFailed stays false.
TEST(VideoReader, AReadNearTheEndDeliversTheRestThenTheEnd) {
  MemoryVideoBytes bytes(numbered(1000));
  VideoReader reader(bytes);
  ASSERT_EQ(reader.seek(990, SEEK_SET), 990);
  std::vector<std::uint8_t> buffer(4096);
  EXPECT_EQ(reader.read(buffer.data(), 4096), 10);
  EXPECT_EQ(buffer[0], 990 % 251);
  EXPECT_EQ(reader.read(buffer.data(), 4096), AVERROR_EOF);
  EXPECT_EQ(reader.position(), 1000u);
  EXPECT_FALSE(reader.readFailed());
}

// A null buffer, a zero or negative size, or a null opaque pointer passed to the static routines
// each give AVERROR(EIO). reads staying 0 shows the bytes were never asked for.
TEST(VideoReader, NoRequestIsAnError) {
  MemoryVideoBytes bytes(numbered(10));
  VideoReader reader(bytes);
  std::uint8_t buffer[4];
  EXPECT_EQ(reader.read(nullptr, 4), AVERROR(EIO));
  EXPECT_EQ(reader.read(buffer, 0), AVERROR(EIO));
  EXPECT_EQ(reader.read(buffer, -3), AVERROR(EIO));
  EXPECT_EQ(VideoReader::readPacket(nullptr, buffer, 4), AVERROR(EIO));
  EXPECT_EQ(VideoReader::seekTo(nullptr, 0, SEEK_SET), AVERROR(EIO));
  EXPECT_EQ(bytes.reads, 0);
}

// Reads fail from offset 600 on. 512 bytes arrive, then the 88 up to 600. The next read gets
// nothing before the end, which gives EIO and sets readFailed.
TEST(VideoReader, AFailedReadEndsWithAnErrorAndAShortOneDeliversWhatCame) {
  MemoryVideoBytes bytes(numbered(1000), 600);
  VideoReader reader(bytes);
  std::vector<std::uint8_t> buffer(512);
  EXPECT_EQ(reader.read(buffer.data(), 512), 512);
  EXPECT_EQ(reader.read(buffer.data(), 512), 88);  // up to the failing byte
  EXPECT_FALSE(reader.readFailed());
  EXPECT_EQ(reader.read(buffer.data(), 512), AVERROR(EIO));
  EXPECT_TRUE(reader.readFailed());
  EXPECT_EQ(reader.position(), 600u);  // a failed read moves nothing
}

TEST(VideoReader, SeeksStayInsideTheData) {
  struct Case {
    const char* what;
    std::int64_t offset;
    int whence;
    std::int64_t result;
    std::uint64_t position;  // after the seek, from position 100
  };
  // AVSEEK_SIZE returns 1000 without moving, with or without AVSEEK_FORCE. Targets outside
  // 0..1000, INT64_MAX added to 100, or an unknown whence give EINVAL and leave the position at
  // 100.
  const Case cases[] = {
      {"size", 0, AVSEEK_SIZE, 1000, 100},
      {"size, forced", 0, AVSEEK_SIZE | AVSEEK_FORCE, 1000, 100},
      {"from the start", 400, SEEK_SET, 400, 400},
      {"forced from the start", 400, SEEK_SET | AVSEEK_FORCE, 400, 400},
      {"from the end", -10, SEEK_END, 990, 990},
      {"onward", 50, SEEK_CUR, 150, 150},
      {"back", -100, SEEK_CUR, 0, 0},
      {"to the end", 0, SEEK_END, 1000, 1000},
      {"before the start", -5, SEEK_SET, AVERROR(EINVAL), 100},
      {"before the start from here", -101, SEEK_CUR, AVERROR(EINVAL), 100},
      {"past the end", 1001, SEEK_SET, AVERROR(EINVAL), 100},
      {"past the end from the end", 1, SEEK_END, AVERROR(EINVAL), 100},
      {"overflowing", INT64_MAX, SEEK_CUR, AVERROR(EINVAL), 100},
      {"unknown whence", 0, 3, AVERROR(EINVAL), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryVideoBytes bytes(numbered(1000));
    VideoReader reader(bytes);
    ASSERT_EQ(reader.seek(100, SEEK_SET), 100);
    EXPECT_EQ(VideoReader::seekTo(&reader, c.offset, c.whence), c.result);
    EXPECT_EQ(reader.position(), c.position);
  }
}

TEST(VideoReader, ServesNoMoreThanTheCapThenReportsTheEnd) {
  // Zeros run 5,000,000 bytes past maxVideoBytesServed. Read in 1 MiB chunks, they must stop at
  // exactly the cap and then give AVERROR_EOF.
  ZeroVideoBytes bytes(maxVideoBytesServed + 5'000'000);
  VideoReader reader(bytes);
  std::vector<std::uint8_t> buffer(1 << 20);
  std::uint64_t total = 0;
  int result = 0;
  while ((result = reader.read(buffer.data(), static_cast<int>(buffer.size()))) > 0) total += static_cast<std::uint64_t>(result);
  EXPECT_EQ(result, AVERROR_EOF);
  EXPECT_EQ(total, maxVideoBytesServed);
  // Seeking back does not reset what was served.
  ASSERT_EQ(reader.seek(0, SEEK_SET), 0);
  EXPECT_EQ(reader.read(buffer.data(), 10), AVERROR_EOF);
}

TEST(VideoReader, ASizeBeyondSignedOffsetsIsCut) {
  // A size of UINT64_MAX cannot be an int64 offset, so both the size query and a seek to the end
  // report INT64_MAX.
  ZeroVideoBytes bytes(UINT64_MAX);
  VideoReader reader(bytes);
  EXPECT_EQ(reader.seek(0, AVSEEK_SIZE), INT64_MAX);
  EXPECT_EQ(reader.seek(0, SEEK_END), INT64_MAX);
}

}  // namespace
}  // namespace orvicel::test
