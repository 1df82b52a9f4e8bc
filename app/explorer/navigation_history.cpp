/*
 * Keeps entries newest-first in a deque, with position_ counting back from the front.
 */
#include "app/explorer/navigation_history.h"

#include <utility>

namespace orvicel {

void NavigationHistory::push(HistoryEntry entry) {
  // The oldest entry sits at the back and is dropped first, so the size never passes 16.
  if (entries_.size() >= navigationHistoryCapacity) entries_.pop_back();
  entries_.push_front(std::move(entry));
  // Entries newer than the old position are kept; only the position returns to the newest.
  position_ = 0;
}

std::optional<HistoryEntry> NavigationHistory::back() {
  if (entries_.empty()) return std::nullopt;
  if (canGoBack()) ++position_;
  return entries_[position_];
}

std::optional<HistoryEntry> NavigationHistory::next() {
  if (entries_.empty()) return std::nullopt;
  if (canGoNext()) --position_;
  return entries_[position_];
}

std::optional<HistoryEntry> NavigationHistory::select(std::size_t index) {
  if (index >= entries_.size()) return std::nullopt;
  position_ = index;
  return entries_[position_];
}

void NavigationHistory::clear() {
  entries_.clear();
  position_ = 0;
}

}  // namespace orvicel
