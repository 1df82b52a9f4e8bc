/*
 * Holds the current filter behind a shared pointer that is swapped under a mutex.
 */
#include "app/display_filter/published_display_filter.h"

#include <utility>

#include "filesystems/listing/display_filter_flags.h"

namespace orvicel {

PublishedDisplayFilter::PublishedDisplayFilter()
    : current_(std::make_shared<const DisplayFilterValue>(DisplayFilterValue{noDisplayFilter, {}})) {}

void PublishedDisplayFilter::publish(DisplayFilterValue value) {
  // The value is allocated before the lock is taken, so the lock covers only the swap. The old
  // value stays alive while any snapshot holds it.
  auto next = std::make_shared<const DisplayFilterValue>(std::move(value));
  const std::lock_guard guard(lock_);
  current_ = std::move(next);
}

std::shared_ptr<const DisplayFilterValue> PublishedDisplayFilter::snapshot() const {
  const std::lock_guard guard(lock_);
  return current_;
}

PublishedDisplayFilter& publishedDisplayFilter() {
  // A function-local static, so its construction is thread-safe.
  static PublishedDisplayFilter filter;
  return filter;
}

}  // namespace orvicel
