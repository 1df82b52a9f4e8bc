#include "app/thumbnail_view/thumbnail_queue.h"

#include <algorithm>
#include <utility>

namespace orvicel {

void ThumbnailQueue::publish(std::uint64_t generation, std::shared_ptr<const Listing> listing,
                             std::vector<std::uint32_t> order) {
  std::shared_ptr<const Listing> replaced;
  {
    const std::lock_guard guard(lock_);
    if (underWay_) {
      const bool stillWanted = underWay_->generation == generation &&
                               std::find(order.begin(), order.end(), underWay_->index) != order.end();
      if (stillWanted) {
        // Already being made: not a second time.
        order.erase(std::find(order.begin(), order.end(), underWay_->index));
      } else {
        underWay_->stop->store(true);
      }
    }
    generation_ = generation;
    replaced = std::exchange(listing_, std::move(listing));
    order_.assign(order.begin(), order.end());
  }
  changed_.notify_all();
}

std::optional<ThumbnailJob> ThumbnailQueue::take(std::chrono::milliseconds wait) {
  std::unique_lock guard(lock_);
  changed_.wait_for(guard, wait, [&] { return closed_ || (!order_.empty() && listing_); });
  if (closed_ || order_.empty() || !listing_) return std::nullopt;
  ThumbnailJob job{generation_, order_.front(), listing_, std::make_shared<std::atomic<bool>>(false)};
  order_.pop_front();
  underWay_ = job;
  return job;
}

void ThumbnailQueue::finished() {
  const std::lock_guard guard(lock_);
  underWay_.reset();
}

void ThumbnailQueue::close() {
  {
    const std::lock_guard guard(lock_);
    closed_ = true;
    order_.clear();
    if (underWay_) underWay_->stop->store(true);
  }
  changed_.notify_all();
}

bool ThumbnailQueue::closed() const {
  const std::lock_guard guard(lock_);
  return closed_;
}

}  // namespace orvicel
