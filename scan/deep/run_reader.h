// Reading the next run of a scan while the current one is parsed: two
// buffers and one reading thread, so a scan runs at the speed of the
// slower of reading and parsing, not of their sum.
#pragma once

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
  int readResult = readOk;  // readOk, readFailed or readWaitEnded
  std::span<const std::uint8_t> bytes;
};

class RunReader {
 public:
  // Each buffer holds `largestRunSectors` sectors.
  RunReader(DiskSource& source, std::uint32_t bytesPerSector, std::uint32_t largestRunSectors);
  ~RunReader();
  RunReader(const RunReader&) = delete;
  RunReader& operator=(const RunReader&) = delete;

  // Starts reading a run into the buffer that take() did not hand out
  // last; a run started and not taken yet is taken and dropped first.
  void start(std::uint64_t firstSector, std::uint32_t sectors);
  // Waits for the run started last. Its bytes stay valid until the second
  // start() after this call.
  SectorRun take();

 private:
  void readLoop();

  DiskSource& source_;
  std::uint32_t bytesPerSector_;
  std::uint32_t largestRunSectors_;
  std::vector<std::uint8_t> buffers_[2];
  int nextBuffer_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  SectorRun request_;
  int requestBuffer_ = 0;
  bool requested_ = false;
  bool done_ = false;
  bool stopping_ = false;
  bool pending_ = false;
  std::thread reader_;
};

}  // namespace orvicel
