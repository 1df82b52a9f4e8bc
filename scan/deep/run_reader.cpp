#include "scan/deep/run_reader.h"

#include <algorithm>

namespace orvicel {

RunReader::RunReader(DiskSource& source, std::uint32_t bytesPerSector, std::uint32_t largestRunSectors)
    : source_(source), bytesPerSector_(bytesPerSector), largestRunSectors_(largestRunSectors) {
  for (auto& buffer : buffers_) buffer.resize(std::size_t{bytesPerSector} * largestRunSectors);
  reader_ = std::thread([this] { readLoop(); });
}

RunReader::~RunReader() {
  {
    const std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void RunReader::start(std::uint64_t firstSector, std::uint32_t sectors) {
  if (pending_) take();
  {
    const std::lock_guard guard(mutex_);
    request_ = {firstSector, std::min(sectors, largestRunSectors_), readOk, {}};
    requestBuffer_ = nextBuffer_;
    requested_ = true;
    done_ = false;
  }
  nextBuffer_ = 1 - nextBuffer_;
  pending_ = true;
  changed_.notify_all();
}

SectorRun RunReader::take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return done_; });
  pending_ = false;
  return request_;
}

void RunReader::readLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    SectorRun run = request_;
    std::vector<std::uint8_t>& buffer = buffers_[requestBuffer_];
    lock.unlock();
    const std::size_t bytes = std::size_t{run.sectors} * bytesPerSector_;
    // The source zero-fills what lies past the volume or could not be read.
    SectorReadInfo info;
    run.readResult = source_.readSectors(run.firstSector, std::as_writable_bytes(std::span(buffer).first(bytes)), run.sectors, &info);
    // Whatever the source could not deliver must not keep an earlier run's
    // bytes.
    if (run.readResult != readOk) {
      const std::size_t valid = std::min<std::size_t>(info.sectorsValid, run.sectors) * bytesPerSector_;
      std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(valid), buffer.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
    }
    run.bytes = std::span<const std::uint8_t>(buffer).first(bytes);
    lock.lock();
    request_ = run;
    done_ = true;
    changed_.notify_all();
  }
}

}  // namespace orvicel
