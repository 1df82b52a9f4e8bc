/*
 * Runs one writer thread that takes chunks from handOver one at a time, all coordinated by the
 * busy flag under a single mutex and condition variable. handOver waits for busy to clear, stores
 * the span and sector, and sets busy; run writes the chunk outside the lock and clears busy.
 * waitIdle and the destructor wait for that same clear.
 */
#include "imaging/chunk_writer.h"

namespace orvicel {

ImageChunkWriter::ImageChunkWriter(ImageSink& sink, std::uint32_t sectorBytes,
                                   std::atomic<std::uint64_t>& writtenEnd)
    : sink_(sink), sectorBytes_(sectorBytes), writtenEnd_(writtenEnd), thread_([this] { run(); }) {}

ImageChunkWriter::~ImageChunkWriter() {
  {
    std::unique_lock<std::mutex> guard(lock_);
    // Waiting for idle first ensures the chunk in flight is written before run sees stopping and
    // returns.
    changed_.wait(guard, [this] { return !busy_; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ImageChunkWriter::handOver(std::span<const std::byte> data, std::uint64_t firstSector) {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [this] { return !busy_; });
  // After a failure, or for an empty span, busy stays false: the chunk is dropped and the next
  // call returns at once.
  if (failure_ || data.empty()) return;
  pending_ = data;
  pendingSector_ = firstSector;
  busy_ = true;
  guard.unlock();
  changed_.notify_all();
}

void ImageChunkWriter::waitIdle() {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [this] { return !busy_; });
}

std::optional<std::uint32_t> ImageChunkWriter::failure() const {
  std::lock_guard<std::mutex> guard(lock_);
  return failure_;
}

void ImageChunkWriter::run() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    changed_.wait(guard, [this] { return busy_ || stopping_; });
    // run exits only when stopping is set and nothing is busy.
    if (!busy_) return;
    const std::span<const std::byte> data = pending_;
    const std::uint64_t first = pendingSector_;
    guard.unlock();
    // The write happens without the lock, so failure and the waits can proceed meanwhile; the
    // caller's bytes must stay untouched until busy clears.
    const platform::IoStatus status = sink_.writeAt(first * sectorBytes_, data);
    // For example, first sector 100 with 8 sectors of 512 bytes sets writtenEnd to 108.
    if (status.ok()) writtenEnd_.store(first + data.size() / sectorBytes_);
    guard.lock();
    if (!status.ok()) failure_ = status.systemError;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace orvicel
