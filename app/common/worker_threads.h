// The threads a window starts (listings, tree expansions, the deep scan)
// and how they are stopped when it closes. Each thread says when it has
// finished; stopping sets the flags the threads poll, asks for pending
// device reads to be cancelled, and waits a bounded time. A thread that
// has not ended by then is left running, and the caller must then keep
// everything the thread may still touch.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvicel {

class WorkerThreads {
 public:
  WorkerThreads() = default;
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Runs `work` on a new thread; false when no thread could be made.
  // Threads that have finished are joined on the way.
  bool start(std::function<void()> work);

  // Threads that have not finished yet.
  std::size_t running() const;

  // Calls `nudge` (set the stop flags, cancel pending reads) and waits for
  // every thread to finish, nudging again between short waits, for at
  // most `patience`. True when every thread has ended and been joined.
  bool stopAll(const std::function<void()>& nudge, std::chrono::milliseconds patience);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  void joinFinished();

  mutable std::mutex lock_;
  std::vector<Worker> workers_;
};

}  // namespace orvicel
