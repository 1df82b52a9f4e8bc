// The carve reader over a synthetic volume whose every byte is a function of
// its offset, so that any byte handed out can be checked, at any size of
// volume (beyond 4 GiB too) without memory for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "carving/reader/carve_reader.h"
#include "carving/reader/pattern_across_units.h"

namespace orvicel {
namespace {

std::uint8_t byteAt(std::uint64_t offset) { return static_cast<std::uint8_t>((offset * 0x9E3779B97F4A7C15ull) >> 56); }

class SyntheticVolume final : public CarveSource {
 public:
  SyntheticVolume(std::uint64_t units, std::uint32_t unitBytes) : units_(units), unitBytes_(unitBytes) {}

  std::uint32_t unitBytes() const override { return unitBytes_; }
  std::uint64_t unitCount() const override { return units_; }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override {
    ++reads;
    unitsRead += out.size() / unitBytes_;
    const std::uint64_t count = out.size() / unitBytes_;
    if (out.size() % unitBytes_ != 0 || firstUnit > units_ || count > units_ - firstUnit) return false;
    if (firstUnit <= badUnit && badUnit < firstUnit + count) return false;
    const std::uint64_t base = firstUnit * unitBytes_;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = planted(base + i);
    return true;
  }

  // Bytes placed over the synthetic ones.
  void plant(std::uint64_t offset, std::string_view bytes) {
    plantAt = offset;
    plantBytes = bytes;
  }
  std::uint8_t planted(std::uint64_t offset) const {
    if (offset >= plantAt && offset - plantAt < plantBytes.size()) return static_cast<std::uint8_t>(plantBytes[offset - plantAt]);
    return byteAt(offset);
  }

  int reads = 0;
  std::uint64_t unitsRead = 0;
  std::uint64_t badUnit = ~std::uint64_t{0};

 private:
  std::uint64_t units_;
  std::uint32_t unitBytes_;
  std::uint64_t plantAt = ~std::uint64_t{0};
  std::string_view plantBytes;
};

// The view's bytes are the volume's.
void expectVolumeBytes(const SyntheticVolume& volume, const CarveView& view) {
  ASSERT_FALSE(view.empty());
  for (std::size_t i = 0; i < view.bytes.size(); i += 97) {
    ASSERT_EQ(view.bytes[i], volume.planted(view.offset + i)) << "at " << view.offset + i;
  }
  ASSERT_EQ(view.bytes.back(), volume.planted(view.end() - 1));
}

std::vector<std::uint8_t> volumeBytes(const SyntheticVolume& volume, std::uint64_t offset, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = volume.planted(offset + i);
  return bytes;
}

TEST(CarveReader, ServesTheScanBufferWithoutReading) {
  SyntheticVolume volume(1000, 512);
  CarveReader reader(volume);
  const std::vector<std::uint8_t> buffer = volumeBytes(volume, 100 * 512, 8 * 512);
  reader.setScanBuffer(buffer, 100);
  const CarveView view = reader.next(100 * 512 + 10, 512, 0);
  EXPECT_EQ(volume.reads, 0);
  EXPECT_EQ(view.offset, 100u * 512);
  EXPECT_EQ(view.bytes.data(), buffer.data());
  EXPECT_EQ(view.end(), 108u * 512);
}

TEST(CarveReader, AStopEmptiesEveryViewUntilItIsTakenBack) {
  SyntheticVolume volume(1000, 512);
  CarveReader reader(volume);
  std::atomic<bool> stop{false};
  reader.stopWhen(&stop);
  const std::vector<std::uint8_t> buffer = volumeBytes(volume, 100 * 512, 8 * 512);
  reader.setScanBuffer(buffer, 100);
  ASSERT_FALSE(reader.next(200 * 512, 512, 0).empty());
  ASSERT_FALSE(reader.fetch(500 * 512, 512).empty());
  const int reads = volume.reads;

  stop = true;
  EXPECT_TRUE(reader.stopped());
  EXPECT_TRUE(reader.next(100 * 512, 16, 0).empty()) << "the scan buffer";
  EXPECT_TRUE(reader.next(200 * 512, 16, 0).empty()) << "bytes window A holds";
  EXPECT_TRUE(reader.fetch(500 * 512, 16).empty()) << "bytes window B holds";
  EXPECT_TRUE(reader.next(700 * 512, 16, 0).empty()) << "bytes to be read";
  EXPECT_EQ(volume.reads, reads);

  stop = false;
  EXPECT_FALSE(reader.next(200 * 512, 16, 0).empty());
}

TEST(CarveReader, ReadsPastTheScanBufferWithItsLookBehind) {
  SyntheticVolume volume(1000, 512);
  CarveReader reader(volume);
  const std::vector<std::uint8_t> buffer = volumeBytes(volume, 100 * 512, 8 * 512);
  reader.setScanBuffer(buffer, 100);
  const std::uint64_t at = 108 * 512 - 3;  // three bytes left in the buffer
  const CarveView view = reader.next(at, 64, 0);
  expectVolumeBytes(volume, view);
  EXPECT_TRUE(view.holds(at - CarveReader::lookBehindBytes, CarveReader::lookBehindBytes + 64));
  EXPECT_GE(view.end(), at + CarveReader::minimumReadAhead);
  EXPECT_EQ(view.from(at).size(), view.end() - at);

  // Asking again within what was loaded costs no read.
  const int reads = volume.reads;
  EXPECT_FALSE(reader.next(at + 100, 100, 0).empty());
  EXPECT_EQ(volume.reads, reads);
}

TEST(CarveReader, LookBehindStopsAtTheVolumeStart) {
  SyntheticVolume volume(1000, 512);
  CarveReader reader(volume);
  const CarveView view = reader.next(700, 16, 0);
  expectVolumeBytes(volume, view);
  EXPECT_EQ(view.offset, 0u);
}

TEST(CarveReader, TheLastByteOfTheVolumeIsReadableAndNothingPastIt) {
  SyntheticVolume volume(1000, 512);
  CarveReader reader(volume);
  const std::uint64_t size = 1000 * 512;
  const CarveView last = reader.next(size - 1, 1, 0x80400);
  expectVolumeBytes(volume, last);
  EXPECT_EQ(last.end(), size);
  EXPECT_TRUE(reader.next(size, 1, 0).empty());
  EXPECT_TRUE(reader.next(size - 4, 5, 0).empty());
  EXPECT_TRUE(reader.fetch(size - 4, 5).empty());
  EXPECT_TRUE(reader.fetch(~std::uint64_t{0} - 2, 16).empty());
}

TEST(CarveReader, FetchLoadsWhatIsNeededAndTwoUnitsMore) {
  SyntheticVolume volume(100000, 512);
  CarveReader reader(volume);
  const std::uint64_t target = 5'000'000 + 7;
  const CarveView view = reader.fetch(target, 1000);
  expectVolumeBytes(volume, view);
  EXPECT_TRUE(view.holds(target, 1000));
  EXPECT_EQ(view.offset, target / 512 * 512);
  EXPECT_GE(view.end(), target + 1000 + 2 * 512 - 511);
  EXPECT_LE(volume.unitsRead, 5u);
}

TEST(CarveReader, TheTwoWindowsKeepTheirOwnData) {
  SyntheticVolume volume(100000, 512);
  CarveReader reader(volume);
  const CarveView forward = reader.next(1'000'000, 100, 0);
  const CarveView jumped = reader.fetch(30'000'000, 100);
  expectVolumeBytes(volume, forward);  // window A still holds its bytes
  expectVolumeBytes(volume, jumped);
  const int reads = volume.reads;
  EXPECT_FALSE(reader.next(1'000'050, 50, 0).empty());
  EXPECT_FALSE(reader.fetch(30'000'050, 50).empty());
  EXPECT_EQ(volume.reads, reads);
}

TEST(CarveReader, OffsetsBeyondFourGigabytesDoNotWrap) {
  SyntheticVolume volume(std::uint64_t{1} << 32, 4096);  // 16 TiB
  CarveReader reader(volume);
  const std::uint64_t target = (std::uint64_t{5} << 32) + 12345;
  const CarveView view = reader.fetch(target, 256);
  expectVolumeBytes(volume, view);
  EXPECT_TRUE(view.holds(target, 256));
  const CarveView ahead = reader.next(target, 256, 0);
  expectVolumeBytes(volume, ahead);
  EXPECT_EQ(ahead.from(target).front(), byteAt(target));
}

TEST(CarveReader, ANeedLargerThanTheWindowIsRefused) {
  SyntheticVolume volume(100000, 512);
  CarveReader reader(volume);
  EXPECT_TRUE(reader.next(0, CarveReader::windowBytes + 1, 0).empty());
  EXPECT_TRUE(reader.fetch(0, CarveReader::windowBytes + 1).empty());
  EXPECT_EQ(volume.reads, 0);
  const CarveView most = reader.next(1'000'000, CarveReader::windowBytes - 512, 0);
  expectVolumeBytes(volume, most);
}

TEST(CarveReader, AFailedReadGivesNothing) {
  SyntheticVolume volume(1000, 512);
  volume.badUnit = 300;
  CarveReader reader(volume);
  EXPECT_TRUE(reader.fetch(300 * 512 + 4, 8).empty());
  EXPECT_TRUE(reader.next(299 * 512, 1024, 0).empty());
  // What failed is not kept as if it had been read.
  volume.badUnit = ~std::uint64_t{0};
  expectVolumeBytes(volume, reader.fetch(300 * 512 + 4, 8));
}

TEST(CarveReader, ALoadStartingInsideTheLastOneReadsOnlyWhatLiesPastIt) {
  SyntheticVolume volume(100000, 512);
  CarveReader reader(volume);
  const CarveView first = reader.next(1'000'000, 0x80400, 0x80400);
  expectVolumeBytes(volume, first);
  const std::uint64_t unitsBefore = volume.unitsRead;
  const CarveView second = reader.next(1'200'000, 0x80400, 0x80400);
  expectVolumeBytes(volume, second);
  EXPECT_TRUE(second.holds(1'200'000 - CarveReader::lookBehindBytes, CarveReader::lookBehindBytes + 0x80400));
  EXPECT_EQ(volume.unitsRead - unitsBefore, (second.end() - first.end()) / 512);
  // A load behind the last one reads it whole.
  const CarveView behind = reader.next(900'000, 0x80400, 0x80400);
  expectVolumeBytes(volume, behind);
}

// A walk that asks for a long read-ahead reads a few KiB past the scan
// buffer when its file ends there, and more each time it carries on.
TEST(CarveReader, AWalksLoadsGrowWhileItCarriesOnUpToItsWant) {
  SyntheticVolume volume(100000, 512);
  CarveReader reader(volume);
  constexpr std::uint32_t want = 0x80400;
  std::uint64_t at = 1'000'000;
  bool straddles = true;
  for (const std::uint64_t expected : {16'384u, 32'768u, 65'536u, 131'072u, 262'144u, 524'288u, want, want}) {
    const CarveView view = reader.next(at, 4, want);
    expectVolumeBytes(volume, view);
    // Loads end at a unit's end.
    EXPECT_EQ(view.end(), (at + expected + 511) / 512 * 512) << at;
    // The next record straddles the load's end, or the walk skipped a
    // record's body past it.
    at = straddles ? view.end() - 2 : view.end() + 300;
    straddles = !straddles;
  }
  // A load anywhere else starts small again; a small want stays small.
  EXPECT_EQ(reader.next(20'000'256, 4, want).end(), 20'000'256u + CarveReader::firstReadAhead);
  EXPECT_EQ(reader.next(30'000'128, 4, 100).end(), 30'000'128u + CarveReader::minimumReadAhead);
}

TEST(CarveReader, AFailedReadPastTheLastLoadKeepsNothing) {
  SyntheticVolume volume(100000, 512);
  CarveReader reader(volume);
  const CarveView first = reader.next(1'000'000, 0x80400, 0x80400);
  volume.badUnit = first.end() / 512 + 10;
  EXPECT_TRUE(reader.next(1'200'000, 0x80400, 0x80400).empty());
  volume.badUnit = ~std::uint64_t{0};
  const int reads = volume.reads;
  expectVolumeBytes(volume, reader.next(1'000'000, 0x80400, 0x80400));
  EXPECT_EQ(volume.reads, reads + 1);
}

// The deep scan zero-fills the units of its buffer that could not be read:
// a window reaching past the buffer reads its bytes from the volume.
TEST(CarveReader, AWindowTakesNothingFromTheScanBuffer) {
  SyntheticVolume volume(1000, 512);
  CarveReader reader(volume);
  const std::vector<std::uint8_t> buffer(8 * 512, 0);
  reader.setScanBuffer(buffer, 100);
  expectVolumeBytes(volume, reader.next(104 * 512, 8 * 512, 0));
}

TEST(CarveReader, AScanBufferPastTheVolumeIsIgnored) {
  SyntheticVolume volume(10, 512);
  CarveReader reader(volume);
  const std::vector<std::uint8_t> buffer(8 * 512, 0xEE);
  reader.setScanBuffer(buffer, 6);  // units 6 to 13, of which 10 to 13 do not exist
  const CarveView view = reader.next(9 * 512, 512, 0);
  EXPECT_EQ(view.end(), 10u * 512);
  EXPECT_TRUE(reader.next(10 * 512, 1, 0).empty());
}

PatternSearchResult search(CarveReader& reader, std::string_view pattern, std::uint64_t start, std::uint64_t limit,
                           std::uint32_t& steps, const std::function<bool()>& stop = {}) {
  return findPatternAcrossUnits(reader, {reinterpret_cast<const std::uint8_t*>(pattern.data()), pattern.size()}, start,
                                limit, steps, stop);
}

constexpr std::string_view marker = "%%ORVICEL-END-MARKER%%";

// Long marks go through a skip table, short ones through a search for
// their last byte: both must find a mark that straddles a load or ends
// the volume.
constexpr std::string_view markers[] = {marker, "%%EOF\r\n", "\x01ORV"};

TEST(FindPatternAcrossUnits, FindsAMarkerAcrossALoadBoundary) {
  for (const std::string_view planted : markers) {
    SCOPED_TRACE(planted.size());
    SyntheticVolume volume(100000, 512);
    // The first round loads 0x80400 bytes past the start, to the end of
    // their last unit: the marker straddles that end.
    const std::uint64_t start = 1'000'000;
    const std::uint64_t at = (start + patternSearchReadAhead + 511) / 512 * 512 - 3;
    volume.plant(at, planted);
    CarveReader reader(volume);
    std::uint32_t steps = 0;
    const PatternSearchResult result = search(reader, planted, start, 10'000'000, steps);
    ASSERT_TRUE(result.found());
    EXPECT_EQ(result.distance, at - start);
    EXPECT_GE(steps, 2u);
  }
}

TEST(FindPatternAcrossUnits, AMarkerAtTheVolumeEndIsFound) {
  for (const std::string_view planted : markers) {
    SCOPED_TRACE(planted.size());
    SyntheticVolume volume(4000, 512);
    const std::uint64_t at = 4000 * 512 - planted.size();
    volume.plant(at, planted);
    CarveReader reader(volume);
    std::uint32_t steps = 0;
    const PatternSearchResult result = search(reader, planted, 0, ~std::uint64_t{0}, steps);
    ASSERT_TRUE(result.found());
    EXPECT_EQ(result.distance, at);
  }
}

TEST(FindPatternAcrossUnits, EveryOtherEndIsNotFound) {
  SyntheticVolume volume(20000, 512);
  volume.plant(5'000'000, marker);
  CarveReader reader(volume);
  std::uint32_t steps = 0;

  // Beyond the limit, although the marker lies further on.
  PatternSearchResult result = search(reader, marker, 0, 3'000'000, steps);
  EXPECT_EQ(result.end, PatternSearchEnd::limitReached);
  EXPECT_EQ(result.distance, 0u);

  // The marker lies past the limit but inside the round that passes it.
  steps = 0;
  result = search(reader, marker, 5'000'000 - 100, 50, steps);
  EXPECT_EQ(result.end, PatternSearchEnd::limitReached);

  steps = 0;
  result = search(reader, "no such bytes anywhere here", 5'000'100, ~std::uint64_t{0}, steps);
  EXPECT_EQ(result.end, PatternSearchEnd::volumeEnd);

  steps = patternSearchStepLimit;
  result = search(reader, marker, 0, ~std::uint64_t{0}, steps);
  EXPECT_EQ(result.end, PatternSearchEnd::stepLimit);

  steps = 0;
  std::atomic<bool> abort{true};
  result = search(reader, marker, 0, ~std::uint64_t{0}, steps, [&] { return abort.load(); });
  EXPECT_EQ(result.end, PatternSearchEnd::stopped);

  steps = 0;
  volume.badUnit = 3000;
  result = search(reader, marker, 0, ~std::uint64_t{0}, steps);
  EXPECT_EQ(result.end, PatternSearchEnd::readFailed);
  EXPECT_EQ(result.distance, 0u);
}

TEST(FindPatternAcrossUnits, FindsAMarkerInsideTheScanBuffer) {
  SyntheticVolume volume(1000, 512);
  volume.plant(10 * 512 + 100, marker);
  const std::vector<std::uint8_t> buffer = volumeBytes(volume, 8 * 512, 64 * 512);
  CarveReader reader(volume);
  reader.setScanBuffer(buffer, 8);
  std::uint32_t steps = 0;
  const PatternSearchResult result = search(reader, marker, 8 * 512, 1'000'000, steps);
  ASSERT_TRUE(result.found());
  EXPECT_EQ(result.distance, 2u * 512 + 100);
  EXPECT_EQ(volume.reads, 0);
}

}  // namespace
}  // namespace orvicel
