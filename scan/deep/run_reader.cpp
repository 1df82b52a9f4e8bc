#include "scan/deep/run_reader.h"

#include <algorithm>
#include <cassert>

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
  {
    const std::lock_guard guard(mutex_);
    assert(startedCount_ < maxStarted);
    started_[startedCount_++] = {{firstSector, std::min(sectors, largestRunSectors_), ReadOutcome::read, {}}, nextBuffer_, RunState::queued};
  }
  nextBuffer_ = 1 - nextBuffer_;
  changed_.notify_all();
}

SectorRun RunReader::take() {
  std::unique_lock lock(mutex_);
  assert(startedCount_ > 0);
  changed_.wait(lock, [this] { return started_[0].state == RunState::read; });
  const SectorRun run = started_[0].run;
  std::rotate(started_.begin(), started_.begin() + 1, started_.begin() + static_cast<std::ptrdiff_t>(startedCount_));
  --startedCount_;
  return run;
}

void RunReader::dropStarted() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] {
    return std::none_of(started_.begin(), started_.begin() + static_cast<std::ptrdiff_t>(startedCount_),
                        [](const StartedRun& started) { return started.state == RunState::reading; });
  });
  startedCount_ = 0;
}

RunReader::StartedRun* RunReader::firstQueued() {
  for (std::size_t i = 0; i < startedCount_; ++i) {
    if (started_[i].state == RunState::queued) return &started_[i];
  }
  return nullptr;
}

void RunReader::readLoop() {
  for (;;) {
    StartedRun reading;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || firstQueued() != nullptr; });
      if (stopping_) return;
      StartedRun* queued = firstQueued();
      queued->state = RunState::reading;
      reading = *queued;
    }
    read(reading);
    {
      // The entry may have moved within started_ while it was read (a
      // take() of the run before it): it is found again by its buffer.
      const std::lock_guard guard(mutex_);
      for (std::size_t i = 0; i < startedCount_; ++i) {
        if (started_[i].state == RunState::reading && started_[i].buffer == reading.buffer) {
          started_[i] = reading;
          started_[i].state = RunState::read;
        }
      }
    }
    // Woken after the lock is released, the waiting parser does not block
    // on it again at once.
    changed_.notify_all();
  }
}

void RunReader::read(StartedRun& started) {
  SectorRun& run = started.run;
  std::vector<std::uint8_t>& buffer = buffers_[started.buffer];
  const std::size_t bytes = std::size_t{run.sectors} * bytesPerSector_;
  // The source zero-fills what lies past the volume or could not be read.
  SectorReadInfo info;
  run.readResult = source_.readSectors(run.firstSector, std::as_writable_bytes(std::span(buffer).first(bytes)), run.sectors, &info);
  // Whatever the source could not deliver must not keep an earlier run's
  // bytes.
  if (run.readResult != ReadOutcome::read) {
    const std::size_t valid = std::min<std::size_t>(info.sectorsValid, run.sectors) * bytesPerSector_;
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(valid), buffer.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
  }
  run.bytes = std::span<const std::uint8_t>(buffer).first(bytes);
}

}  // namespace orvicel
