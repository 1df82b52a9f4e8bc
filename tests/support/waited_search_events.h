// Search events for callers that start a search and wait for its end: the
// driver's search command and the search benchmark. The paths it walks are
// not kept.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>

#include "app/search/search_events.h"

namespace orvicel::test {

class WaitedSearchEvents final : public SearchEvents {
 public:
  void walking(std::u16string_view) override {}
  void ended(const SearchEnd& end) override {
    const std::lock_guard guard(mutex_);
    end_ = end;
    changed_.notify_all();
  }
  // The end of the search running now; the next wait waits for the next one.
  SearchEnd wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return end_.has_value(); });
    const SearchEnd end = *end_;
    end_.reset();
    return end;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<SearchEnd> end_;
};

}  // namespace orvicel::test
