// A record walk's cursor: the file's bytes at every position it is asked
// for, a read only where the bytes it holds end, and nothing past the volume.
#include <gtest/gtest.h>

#include <vector>

#include "carving/formats/audio_video/media_reads.h"
#include "carving/reader/carve_reader.h"

namespace orvicel {
namespace {

constexpr std::uint32_t unitSize = 512;

class CountingSource final : public CarveSource {
 public:
  explicit CountingSource(std::span<const std::uint8_t> bytes) : memory_(bytes, unitSize) {}
  std::uint32_t unitBytes() const override { return memory_.unitBytes(); }
  std::uint64_t unitCount() const override { return memory_.unitCount(); }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override {
    ++reads;
    return memory_.readUnits(firstUnit, out);
  }
  int reads = 0;

 private:
  MemoryCarveSource memory_;
};

std::vector<std::uint8_t> numberedBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(ForwardCursor, AnswersTheFilesBytesAndReadsOnlyWhereTheyRunOut) {
  const std::vector<std::uint8_t> volume = numberedBytes(400 * unitSize);
  CountingSource source(volume);
  CarveReader reader(source);
  const std::uint64_t hit = 10 * unitSize;
  const auto buffer = std::span<const std::uint8_t>(volume).subspan(hit, 8 * unitSize);
  reader.setScanBuffer(buffer, hit / unitSize);
  RawAnalysis analysis{buffer, hit, reader, 0, {}};
  media::ForwardCursor cursor(analysis, 64 * 1024);

  std::uint64_t position = 0;
  for (; position + 4 <= volume.size() - hit; position += 417) {
    const auto header = cursor.at(position, 4);
    ASSERT_GE(header.size(), 4u) << position;
    for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(header[i], volume[hit + position + i]) << position;
  }
  // The scan buffer, then loads that grow to the 64 KiB asked for.
  EXPECT_LE(source.reads, 8);
  // A record the volume holds only in part is not there.
  EXPECT_TRUE(cursor.at(volume.size() - hit - 2, 4).empty());
}

}  // namespace
}  // namespace orvicel
