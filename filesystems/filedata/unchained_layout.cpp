/*
 * Steps through an unchained file's clusters, passing over clusters live files hold only when the
 * file's own first cluster is free.
 */
#include "filesystems/filedata/unchained_layout.h"

namespace orvicel {

bool UnchainedLayout::laidOutAroundLiveFiles() {
  if (!aroundLiveFiles_) aroundLiveFiles_ = !access_.holdsCluster(volume_, entry_.firstCluster.get());
  return *aroundLiveFiles_;
}

std::uint64_t UnchainedLayout::successor(std::uint64_t cluster) {
  std::uint64_t next = cluster + 1;
  // Past the volume's end, or for a contiguous layout, the answer is plain cluster + 1.
  if (next > volume_.lastCluster || !laidOutAroundLiveFiles()) return next;
  while (next <= volume_.lastCluster && access_.holdsCluster(volume_, next)) ++next;
  return next;
}

}  // namespace orvicel
