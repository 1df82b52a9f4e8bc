// One number handed from a worker to a window. The worker overwrites it as
// often as it likes and posts a message only when none is on its way; the
// window takes the latest value when the message arrives. A fast worker
// thus never floods the window's queue, and the last value always shows.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvicel {

class LatestValueMailbox {
 public:
  // Worker: stores the value; true when the window must be told (no
  // message is pending).
  bool put(std::uint64_t value);
  // Window, on the message: the latest value; the next put tells again.
  std::uint64_t take();

 private:
  std::atomic<std::uint64_t> value_{0};
  std::atomic<bool> pending_{false};
};

}  // namespace orvicel
