// Reading the next runs of a scan while the current one is parsed: two
// buffers and one reading thread, so a scan runs at the speed of the
// slower of reading and parsing, not of their sum.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "disk/disk_source.h"

namespace orvicel {

// A run of sectors as read: zeros wherever the source had nothing.
struct SectorRun {
  std::uint64_t firstSector = 0;
  std::uint32_t sectors = 0;
  ReadOutcome readResult = ReadOutcome::read;
  std::span<const std::uint8_t> bytes;
};

// Runs are taken in the order they were started. Up to two runs may be
// started and not taken yet: while the caller parses a run it has taken,
// the reader fills the other buffer, and the run started once that parse
// is over is queued behind it, so the reader goes from one run to the next
// without waiting to be woken.
class RunReader {
 public:
  // Each buffer holds `largestRunSectors` sectors.
  RunReader(DiskSource& source, std::uint32_t bytesPerSector, std::uint32_t largestRunSectors);
  ~RunReader();
  RunReader(const RunReader&) = delete;
  RunReader& operator=(const RunReader&) = delete;

  // Queues a run behind those started before. The bytes of the runs taken
  // so far are no longer valid once this is called: their buffers are
  // filled again.
  void start(std::uint64_t firstSector, std::uint32_t sectors);
  // Waits for the oldest run started and not taken, which must exist.
  SectorRun take();
  // Drops every run started and not taken (waiting for one being read).
  void dropStarted();

 private:
  enum class RunState : std::uint8_t { queued, reading, read };
  struct StartedRun {
    SectorRun run;
    int buffer = 0;
    RunState state = RunState::queued;
  };
  static constexpr std::size_t maxStarted = 2;

  void readLoop();
  void read(StartedRun& started);
  StartedRun* firstQueued();

  DiskSource& source_;
  std::uint32_t bytesPerSector_;
  std::uint32_t largestRunSectors_;
  std::vector<std::uint8_t> buffers_[maxStarted];
  int nextBuffer_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Oldest first; only the reader moves a run past queued.
  std::array<StartedRun, maxStarted> started_;
  std::size_t startedCount_ = 0;
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace orvicel
