/*
 * Shares one job of indexed reads at a time between helper threads and the caller of run, all
 * under one mutex. next_ hands out indexes, finished_ counts returns, and job_ lets each helper
 * join a job once.
 */
#include "disk/parallel_sector_reads.h"

#include <system_error>

namespace orvicel {

ParallelSectorReads::ParallelSectorReads(unsigned helpers) {
  try {
    // A thread that fails to start throws std::system_error, which is caught below; the helpers
    // already started are kept.
    for (unsigned i = 0; i < helpers; ++i) helpers_.emplace_back([this] { help(); });
  } catch (const std::system_error&) {
    // Fewer helpers than asked (none at worst): the caller reads the rest itself.
  }
}

ParallelSectorReads::~ParallelSectorReads() {
  {
    const std::lock_guard guard(lock_);
    // stopping_ is set under the lock so that a helper between its check and its wait cannot miss
    // the notify.
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

bool ParallelSectorReads::takeAndRun(std::unique_lock<std::mutex>& guard) {
  if (read_ == nullptr || next_ >= count_) return false;
  const std::uint32_t k = next_++;
  const auto* read = read_;
  // The lock is dropped during the read so that other threads can take indexes meanwhile.
  guard.unlock();
  (*read)(k);
  guard.lock();
  if (++finished_ == count_) changed_.notify_all();
  return true;
}

void ParallelSectorReads::run(std::uint32_t count, const std::function<void(std::uint32_t)>& read) {
  if (count == 0) return;
  std::unique_lock guard(lock_);
  read_ = &read;
  count_ = count;
  next_ = 0;
  finished_ = 0;
  ++job_;
  changed_.notify_all();
  while (takeAndRun(guard)) {
  }
  // After its own loop ends, run still waits, since helpers may be reading indexes they took.
  changed_.wait(guard, [&] { return finished_ == count_; });
  // Cleared so that a helper woken later finds no job and does not call a function run no longer
  // holds.
  read_ = nullptr;
}

void ParallelSectorReads::help() {
  std::unique_lock guard(lock_);
  std::uint64_t seen = 0;
  for (;;) {
    changed_.wait(guard, [&] { return stopping_ || (job_ != seen && read_ != nullptr); });
    if (stopping_) return;
    seen = job_;
    while (takeAndRun(guard)) {
    }
  }
}

}  // namespace orvicel
