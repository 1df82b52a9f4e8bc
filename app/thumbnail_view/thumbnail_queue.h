// The work order between the Miniatures view and its generator's workers.
// The view publishes the items it wants pictures for, the ones on screen
// first; each publication replaces the one before, so work for tiles
// scrolled away is dropped, and a picture under way that is no longer
// wanted is told to stop. Each worker takes one item at a time, the front
// of the newest order first, and waits a bounded time for work, so that it
// notices a close. While no picture is wanted one worker may run a
// preparation the view hands it ahead of the first pictures.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/explorer/listing.h"

namespace orvicel {

// Work done on the generator's thread ahead of the pictures (starting the
// decoders, making what the tiles draw before their pictures come); it
// returns soon after `stop` is set.
using ThumbnailPreparation = std::function<void(const std::atomic<bool>& stop)>;

struct ThumbnailJob {
  // Set for a preparation, which has no index and no listing.
  ThumbnailPreparation preparation;
  std::uint64_t generation = 0;
  std::uint32_t index = 0;
  // The listing the index is a row of, held while the picture is made.
  std::shared_ptr<const Listing> listing;
  std::shared_ptr<std::atomic<bool>> stop;
};

class ThumbnailQueue {
 public:
  // Window's thread: the items wanted now, of `listing` in `generation`.
  void publish(std::uint64_t generation, std::shared_ptr<const Listing> listing, std::vector<std::uint32_t> order);

  // Window's thread: a preparation to run while no picture is wanted. It
  // replaces one not yet begun; an order published later stops it while
  // it runs, so the pictures never wait for it.
  void prepare(ThumbnailPreparation preparation);

  // A worker: the next item (a preparation only when no item is wanted),
  // waiting at most `wait`; none on a timeout or once closed. The item is
  // then under way until finished() with it.
  std::optional<ThumbnailJob> take(std::chrono::milliseconds wait);
  void finished(const ThumbnailJob& job);

  // Ends the work: take() returns none from now on, the jobs under way are
  // told to stop.
  void close();
  bool closed() const;

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool closed_ = false;
  std::uint64_t generation_ = 0;
  std::shared_ptr<const Listing> listing_;
  std::deque<std::uint32_t> order_;
  ThumbnailPreparation preparation_;
  // What the workers are doing now; a job is known by its stop flag.
  std::vector<ThumbnailJob> underWay_;
};

}  // namespace orvicel
