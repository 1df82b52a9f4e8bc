// The display filter handed from the dialog to the threads that list,
// search and count. The dialog publishes a new immutable value; a reader
// takes a snapshot and keeps using it however often the user changes the
// filter meanwhile. Readers never look at the dialog itself.
#pragma once

#include <memory>
#include <mutex>

#include "app/display_filter/display_filter_value.h"

namespace orvicel {

class PublishedDisplayFilter {
 public:
  // Until the first publication: no filter at all.
  PublishedDisplayFilter();

  // Any thread.
  void publish(DisplayFilterValue value);
  std::shared_ptr<const DisplayFilterValue> snapshot() const;

 private:
  mutable std::mutex lock_;
  std::shared_ptr<const DisplayFilterValue> current_;
};

// The one filter of the process, which the dialog publishes into; the
// explorer hands a snapshot of it to each recovery for its statistics.
PublishedDisplayFilter& publishedDisplayFilter();

}  // namespace orvicel
