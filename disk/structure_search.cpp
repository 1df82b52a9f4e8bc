/*
 * Keeps the installed StructureSearch in one process-wide atomic slot; when none is installed, a
 * search that finds nothing stands in.
 */
#include "disk/structure_search.h"

#include <atomic>

namespace orvicel {
namespace {

StructureSearch& nothingFound() {
  static StructureSearch none;
  return none;
}

std::atomic<StructureSearch*>& slot() {
  static std::atomic<StructureSearch*> current{&nothingFound()};
  return current;
}

}  // namespace

StructureSearch* setStructureSearch(StructureSearch* search) {
  StructureSearch* previous = slot().exchange(search ? search : &nothingFound());
  return previous == &nothingFound() ? nullptr : previous;
}

StructureSearch& structureSearch() { return *slot().load(); }

}  // namespace orvicel
