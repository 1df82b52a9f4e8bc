/*
 * Builds a default-constructed ScanEntry with only its first cluster, parent and name set.
 */
#include "tests/filesystems/store/store_test_support.h"

namespace orvicel::test {

ScanEntry entryWith(std::uint32_t firstCluster, std::uint32_t parent, std::uint32_t name) {
  ScanEntry entry;
  entry.firstCluster.set(firstCluster);
  entry.parent.set(parent);
  entry.name.set(name);
  return entry;
}

}  // namespace orvicel::test
