// Reads that wait on a device, done a few at a time. A failing read costs
// the device's whole round trip (a served disk's network, a drive's own
// retries), and a run of bad sectors read alone one after the other waits
// for each in turn; the imaging pass hands such a run here instead. The
// results are settled by the caller in sector order, so nothing the user
// sees changes but the time it takes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvicel {

class ParallelSectorReads {
 public:
  explicit ParallelSectorReads(unsigned helpers);
  ~ParallelSectorReads();
  ParallelSectorReads(const ParallelSectorReads&) = delete;
  ParallelSectorReads& operator=(const ParallelSectorReads&) = delete;

  // Calls read(k) for every k in [0, count), on the helpers and the
  // calling thread at once; returns when all have returned. `read` must be
  // safe to call from several threads for different k.
  void run(std::uint32_t count, const std::function<void(std::uint32_t)>& read);

 private:
  void help();
  // Takes the next k of the job in hand; false when none is left.
  bool takeAndRun(std::unique_lock<std::mutex>& guard);

  std::mutex lock_;
  std::condition_variable changed_;
  const std::function<void(std::uint32_t)>* read_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t next_ = 0;
  std::uint32_t finished_ = 0;
  std::uint64_t job_ = 0;  // counts the jobs, so a helper takes each once
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace orvicel
