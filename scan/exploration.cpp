#include "scan/exploration.h"

#include <mutex>

namespace orvicel {

// created_ is true only when createResultLists returns 1. The destructor frees the lists either
// way.
Exploration::Exploration() {
  const std::lock_guard walking(lists.resultsWalkLock);
  created_ = createResultLists(lists) == 1;
}

Exploration::~Exploration() {
  const std::lock_guard walking(lists.resultsWalkLock);
  freeResultLists(lists);
}

}  // namespace orvicel
