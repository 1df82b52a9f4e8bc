// The listing a view shows, swapped whole: the listing thread (or a column
// click) puts in a new one, and every reader (the list's display requests,
// the thumbnail view, a command) takes its own reference first and reads
// that, so a listing is never freed or changed while anyone reads it.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "app/explorer/listing.h"

namespace orvicel {

class ListingSlot {
 public:
  // The listing shown; null before the first one.
  std::shared_ptr<const Listing> current() const {
    const std::lock_guard guard(mutex_);
    return listing_;
  }
  // Shows `listing` from now on; the one it replaces lives on with its
  // last reader.
  void replace(std::shared_ptr<const Listing> listing) {
    // The old listing, if this was its last holder, is freed outside the lock.
    std::shared_ptr<const Listing> old;
    {
      const std::lock_guard guard(mutex_);
      old = std::exchange(listing_, std::move(listing));
    }
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Listing> listing_;
};

}  // namespace orvicel
