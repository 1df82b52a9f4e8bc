/*
 * Hands thumbnail work from the window's thread to generator workers under one mutex. publish()
 * replaces the order, generation and listing. take() gives a worker the order's front, or the
 * pending preparation when no picture is wanted, and records it as under way until finished()
 * drops it. Every change wakes the waiting workers through changed_.
 */
#include "app/thumbnail_view/thumbnail_queue.h"

#include <algorithm>
#include <utility>

namespace orvicel {

void ThumbnailQueue::publish(std::uint64_t generation, std::shared_ptr<const Listing> listing,
                             std::vector<std::uint32_t> order) {
  // Declared outside the locked block so that the previous listing's reference is dropped only
  // after the lock is let go.
  std::shared_ptr<const Listing> replaced;
  {
    const std::lock_guard guard(lock_);
    const bool picturesWanted = !order.empty() && listing;
    for (const ThumbnailJob& job : underWay_) {
      if (job.preparation) {
        // Pictures come first; an order of none leaves it running.
        if (picturesWanted) job.stop->store(true);
        continue;
      }
      const auto wanted = std::find(order.begin(), order.end(), job.index);
      // A job of another generation is stopped even when its index is wanted again, since that
      // index is a row of a different listing.
      if (job.generation == generation && wanted != order.end()) {
        // Already being made: not a second time.
        order.erase(wanted);
      } else {
        job.stop->store(true);
      }
    }
    generation_ = generation;
    replaced = std::exchange(listing_, std::move(listing));
    order_.assign(order.begin(), order.end());
  }
  changed_.notify_all();
}

void ThumbnailQueue::prepare(ThumbnailPreparation preparation) {
  {
    const std::lock_guard guard(lock_);
    if (closed_) return;
    preparation_ = std::move(preparation);
  }
  changed_.notify_all();
}

std::optional<ThumbnailJob> ThumbnailQueue::take(std::chrono::milliseconds wait) {
  std::unique_lock guard(lock_);
  const auto pictureWanted = [&] { return !order_.empty() && listing_ != nullptr; };
  // It also returns on the timeout, and the checks below then give none.
  changed_.wait_for(guard, wait, [&] { return closed_ || pictureWanted() || preparation_ != nullptr; });
  if (closed_) return std::nullopt;
  const auto stop = std::make_shared<std::atomic<bool>>(false);
  if (pictureWanted()) {
    underWay_.push_back(ThumbnailJob{{}, generation_, order_.front(), listing_, stop});
    order_.pop_front();
  } else if (preparation_) {
    underWay_.push_back(ThumbnailJob{std::exchange(preparation_, nullptr), 0, 0, nullptr, stop});
  } else {
    return std::nullopt;
  }
  // The copy shares its stop flag with the record kept here, so publish() and close() can still
  // reach the worker.
  return underWay_.back();
}

void ThumbnailQueue::finished(const ThumbnailJob& job) {
  const std::lock_guard guard(lock_);
  std::erase_if(underWay_, [&](const ThumbnailJob& underWay) { return underWay.stop == job.stop; });
}

void ThumbnailQueue::close() {
  {
    const std::lock_guard guard(lock_);
    closed_ = true;
    order_.clear();
    preparation_ = nullptr;
    for (const ThumbnailJob& job : underWay_) job.stop->store(true);
  }
  changed_.notify_all();
}

bool ThumbnailQueue::closed() const {
  const std::lock_guard guard(lock_);
  return closed_;
}

}  // namespace orvicel
