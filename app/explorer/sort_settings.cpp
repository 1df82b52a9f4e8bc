/*
 * Keeps the current sort choice and at most one saved choice: switching to unsorted saves the
 * choice once, and the next ordinary folder restores it and clears the saved one.
 */
#include "app/explorer/sort_settings.h"

namespace orvicel {

SortChoice SortSettings::unsortedKeepingTheChoice() {
  // Only the first switch saves, so a second switch in a row keeps the earlier real choice rather
  // than saving the unsorted one.
  if (!saved_) saved_ = choice_;
  choice_.state = SortState::unsorted;
  return choice_;
}

SortChoice SortSettings::forFolder(bool bigListFolder) {
  if (bigListFolder) return unsortedKeepingTheChoice();
  if (saved_) {
    choice_ = *saved_;
    saved_.reset();
  }
  return choice_;
}

SortChoice SortSettings::forSearchResults() { return unsortedKeepingTheChoice(); }

}  // namespace orvicel
