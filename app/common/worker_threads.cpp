/*
 * Keeps each started thread together with a shared finished flag that the thread sets after its
 * work. Finished threads are joined when a new one starts and while stopping. The destructor joins
 * the finished threads and detaches the rest.
 */
#include "app/common/worker_threads.h"

#include <system_error>

namespace orvicel {
namespace {

constexpr std::chrono::milliseconds nudgeInterval{20};

}  // namespace

WorkerThreads::~WorkerThreads() {
  // A thread still running owns what it touches: it is let go rather than
  // waited for without end, or joined while it may never return.
  std::lock_guard<std::mutex> guard(lock_);
  for (Worker& worker : workers_) {
    if (worker.finished->load()) {
      worker.thread.join();
    } else {
      worker.thread.detach();
    }
  }
}

bool WorkerThreads::start(std::function<void()> work) {
  joinFinished();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  try {
    // The flag is shared, so it outlives this object if the thread is detached.
    std::thread thread([work = std::move(work), finished] {
      work();
      // If work throws, the exception escapes the thread and ends the program before this flag is
      // set.
      finished->store(true);
    });
    std::lock_guard<std::mutex> guard(lock_);
    workers_.push_back({std::move(thread), std::move(finished)});
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::size_t WorkerThreads::running() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::size_t count = 0;
  for (const Worker& worker : workers_) count += worker.finished->load() ? 0 : 1;
  return count;
}

void WorkerThreads::joinFinished() {
  std::lock_guard<std::mutex> guard(lock_);
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.finished->load()) return false;
    worker.thread.join();
    return true;
  });
}

bool WorkerThreads::stopAll(const std::function<void()>& nudge, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    nudge();
    joinFinished();
    // Checked after the nudge and the join, so a final pass that finds everything ended still
    // returns true, even past the deadline.
    if (running() == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(nudgeInterval);
  }
}

}  // namespace orvicel
