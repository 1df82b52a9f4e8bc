// The work order between the Miniatures view and its generator thread.
// The view publishes the items it wants pictures for, the ones on screen
// first; each publication replaces the one before, so work for tiles
// scrolled away is dropped, and a picture under way that is no longer
// wanted is told to stop. The generator takes one item at a time and
// waits a bounded time for work, so that it notices a close. While no
// picture is wanted it may run a preparation the view hands it ahead of
// the first pictures.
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

  // Generator: the next item (a preparation only when no item is wanted),
  // waiting at most `wait`; none on a timeout or once closed. The item is
  // then under way until finished().
  std::optional<ThumbnailJob> take(std::chrono::milliseconds wait);
  void finished();

  // Ends the work: take() returns none from now on, the job under way is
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
  std::optional<ThumbnailJob> underWay_;
};

}  // namespace orvicel
