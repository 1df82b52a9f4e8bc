// A long analysis tells the scan before every read it makes past the scan
// buffer: a watch that holds it (as the user's pause does) holds the reads,
// and an abort during the hold ends the walk at once. The walk is a
// transport stream of 32 MiB, read through a source that counts its reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "carving/formats/audio_video/mpeg_ts.h"
#include "carving/reader/carve_reader.h"

namespace orvicel {
namespace {

constexpr std::uint32_t sectorBytes = 512;

std::vector<std::uint8_t> transportStream(std::size_t bytes) {
  std::vector<std::uint8_t> stream(bytes, 0x13);
  for (std::size_t at = 0; at < bytes; at += 188) stream[at] = 'G';
  return stream;
}

class CountingSource final : public CarveSource {
 public:
  explicit CountingSource(std::span<const std::uint8_t> bytes) : memory_(bytes, sectorBytes) {}
  std::uint32_t unitBytes() const override { return memory_.unitBytes(); }
  std::uint64_t unitCount() const override { return memory_.unitCount(); }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override {
    ++reads;
    return memory_.readUnits(firstUnit, out);
  }
  std::atomic<int> reads{0};

 private:
  MemoryCarveSource memory_;
};

// Holds the walk at its `holdAt`-th read until released.
class HoldingWatch final : public CarveReadWatch {
 public:
  explicit HoldingWatch(int holdAt) : holdAt_(holdAt) {}
  void beforeRead(std::uint64_t offset) override {
    offsets.push_back(offset);
    if (static_cast<int>(offsets.size()) != holdAt_) return;
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }
  void waitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return held_; });
  }
  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::uint64_t> offsets;

 private:
  int holdAt_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
};

struct Walk {
  explicit Walk(std::span<const std::uint8_t> stream)
      : scanBuffer(stream.first(64 * sectorBytes)), source(stream), reader(source) {
    reader.setScanBuffer(scanBuffer, 0);
    reader.stopWhen(&stop);
  }
  RawSize run() {
    RawAnalysis analysis{scanBuffer, 0, reader, 0, {}};
    return analyseMpegTs(analysis);
  }

  std::span<const std::uint8_t> scanBuffer;
  CountingSource source;
  CarveReader reader;
  std::atomic<bool> stop{false};
};

TEST(CarveReadWatch, HoldingItHoldsTheReadsOfALongWalk) {
  const auto stream = transportStream(std::size_t{32} << 20);
  for (const bool abortInHold : {false, true}) {
    SCOPED_TRACE(abortInHold ? "aborted while held" : "released");
    Walk walk(stream);
    HoldingWatch watch(3);
    walk.reader.watchReads(&watch);
    RawSize size = rawSizeRejected;
    std::thread scan([&] { size = walk.run(); });
    watch.waitUntilHeld();
    const int readsWhenHeld = walk.source.reads.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(walk.source.reads.load(), readsWhenHeld) << "nothing is read while the watch holds the walk";
    if (abortInHold) walk.stop = true;
    watch.release();
    scan.join();
    if (abortInHold) {
      EXPECT_EQ(walk.source.reads.load(), readsWhenHeld);
      EXPECT_EQ(watch.offsets.size(), 3u);
    } else {
      EXPECT_EQ(size, stream.size());
      // Told of reads all along the stream, in order.
      ASSERT_GT(watch.offsets.size(), 8u);
      EXPECT_TRUE(std::is_sorted(watch.offsets.begin(), watch.offsets.end()));
      EXPECT_GT(watch.offsets.back(), stream.size() / 2);
      EXPECT_EQ(static_cast<std::size_t>(walk.source.reads.load()), watch.offsets.size());
    }
  }
}

}  // namespace
}  // namespace orvicel
