/*
 * Keeps one pending slot, guarded by lock_. submit overwrites the slot and raises the flag of the
 * request under way. run takes the slot, gives that request a fresh flag, and publishes the flag
 * in underWaySuperseded_ until the request returns. stop sets stopping_, empties the slot and
 * joins, so the thread ends after the current request.
 */
#include "app/thumbnail_view/latest_request_worker.h"

#include <chrono>
#include <utility>

namespace orvicel {

LatestRequestWorker::LatestRequestWorker() { thread_ = std::thread([this] { run(); }); }

LatestRequestWorker::~LatestRequestWorker() { stop(); }

void LatestRequestWorker::submit(Request request) {
  {
    const std::lock_guard guard(lock_);
    if (stopping_) return;
    pending_ = std::move(request);
    // Each request gets its own flag, so raising this one never marks the request that follows.
    if (underWaySuperseded_) underWaySuperseded_->store(true);
  }
  changed_.notify_all();
}

void LatestRequestWorker::stop() {
  {
    const std::lock_guard guard(lock_);
    stopping_ = true;
    pending_ = nullptr;
    if (underWaySuperseded_) underWaySuperseded_->store(true);
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LatestRequestWorker::run() {
  for (;;) {
    Request request;
    std::shared_ptr<std::atomic<bool>> superseded;
    {
      std::unique_lock guard(lock_);
      // Timed: a lost wake-up costs a moment, never a hang.
      changed_.wait_for(guard, std::chrono::milliseconds(250), [&] { return stopping_ || pending_ != nullptr; });
      if (stopping_) return;
      if (!pending_) continue;
      // Exchanging empties the slot, so a submit made during the run waits as the next request
      // rather than touching this one.
      request = std::exchange(pending_, nullptr);
      superseded = std::make_shared<std::atomic<bool>>(false);
      underWaySuperseded_ = superseded;
      busy_.store(true);
    }
    // Runs outside the lock, so submit and stop can raise the flag while the request works.
    request(*superseded);
    {
      const std::lock_guard guard(lock_);
      underWaySuperseded_.reset();
      busy_.store(false);
    }
  }
}

}  // namespace orvicel
