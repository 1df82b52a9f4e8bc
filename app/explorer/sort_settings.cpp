#include "app/explorer/sort_settings.h"

namespace orvicel {

SortChoice SortSettings::forFolder(bool bigListFolder) {
  if (bigListFolder) {
    if (!saved_) saved_ = choice_;
    choice_.state = SortState::unsorted;
  } else if (saved_) {
    choice_ = *saved_;
    saved_.reset();
  }
  return choice_;
}

}  // namespace orvicel
