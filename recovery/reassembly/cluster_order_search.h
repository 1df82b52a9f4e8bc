// Puts a file back together whose clusters no chain lists any more: from
// its first cluster the allocators of FAT and exFAT hand out clusters in
// ascending order, so the file goes on at the next cluster that was free
// when it was written. Clusters live files hold were not free; neither,
// most likely, were those other found entries and carved files claim.
// Where that still leaves the file broken, the format's own check decides
// between the continuations after the break (a bounded search: a few break
// points before the spot where the check failed, a few free clusters
// after them, within a gap). Where every continuation passes the check
// (photos of one camera decode under each other's tables), a picture's
// content tells where it breaks and which continuation goes on with it,
// taken only with a clear margin over the next best. An order is taken
// only when the check confirms the whole file (and the content, where it
// was asked, nowhere breaks; or, for formats with nothing to check, when
// the claims of other entries alone explain every cluster skipped);
// otherwise the file is left as Recover reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "recovery/reassembly/order_check.h"

namespace orvicel {

// The bounds of the search for one file. Its reads stay within the region
// the file spans plus one gap, each cluster read once; its checks within
// a budget of bytes proportional to the file's size.
struct ReassemblyLimits {
  // Free clusters looked at past a break point for the next piece.
  std::uint32_t gapClusters = 4096;
  // Of those, the continuations tried for each break point.
  std::uint32_t candidates = 32;
  // Break points tried: the clusters from the one where the check failed
  // back towards the last byte it confirmed, at most this many.
  std::uint32_t breakSpan = 64;
  // Files up to this size are checked whole for every candidate; larger
  // ones up to a few clusters past the failure. Only pictures up to this
  // size are searched by their content.
  std::uint64_t checkedWhole = std::uint64_t{8} << 20;
  // Pieces one file may be put together from.
  std::uint32_t fragments = 32;
  // Bytes checked for one file: this many times its size (plus 16 MiB).
  std::uint32_t checkedBytesPerFileByte = 16;
  // Bytes a picture's content search decodes past its joints, in each of
  // its two passes (around claims, then around live files only): this
  // many times its size (plus 16 MiB).
  std::uint32_t contentBytesPerFileByte = 64;
  // Files larger than this are saved as found: their search would not fit
  // in memory.
  std::uint64_t largestFile = std::uint64_t{256} << 20;
};

// The bytes of one cluster of the volume (zeros where unreadable); the
// span stays valid until the reader is destroyed.
class ClusterBytes {
 public:
  virtual ~ClusterBytes() = default;
  virtual std::span<const std::uint8_t> cluster(std::uint64_t cluster) = 0;
};

// What the volume and the scan say about the clusters around the file.
struct ClusterFacts {
  std::function<bool(std::uint64_t)> heldByLiveFile;
  std::function<bool(std::uint64_t)> claimedByOthers;
  std::uint64_t lastCluster = 0;
};

struct ReassemblyRequest {
  std::uint64_t firstCluster = 0;
  // With sizeFromFormat, the most the file may take: it ends where its
  // check finds the format's own end (a carved file, whose size is not
  // known).
  std::uint64_t size = 0;
  bool sizeFromFormat = false;
  std::uint32_t clusterBytes = 0;
  // The clusters Recover reads for the file, in its order (as many as the
  // size needs, fewer where its data ends).
  std::vector<std::uint64_t> recoverOrder;
  OrderCheck check;
};

enum class OrderFound : std::uint8_t {
  asRecovered,     // Recover's order holds (or nothing tells another): save as Recover does
  reassembled,     // another order, confirmed
  notReassembled,  // Recover's order fails and no other order could be confirmed
};

struct OrderDecision {
  OrderFound found = OrderFound::asRecovered;
  std::vector<std::uint64_t> clusters;  // with reassembled: the file's clusters in order
  std::uint64_t size = 0;               // with reassembled: the file's size
};

OrderDecision findClusterOrder(const ReassemblyRequest& request, const ClusterFacts& facts, ClusterBytes& bytes,
                               const ReassemblyLimits& limits = {});

}  // namespace orvicel
