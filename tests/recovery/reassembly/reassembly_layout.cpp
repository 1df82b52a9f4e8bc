/*
 * Builds an in-memory disk of fixed-size clusters for the reassembly tests and serves it back as
 * cluster bytes. layOut places a file's pieces with filler gaps between them, marking gap clusters
 * as held by a live file or claimed by others; fillAfter and overwriteFrom then add or replace
 * content. facts, request and carvedRequest describe that disk to the order search, and bytesOf
 * rebuilds a file from any cluster order so the result can be compared with the original.
 */
#include "tests/recovery/reassembly/reassembly_layout.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/ceil_div.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

// Each stored cluster is exactly layoutClusterBytes long: shorter input is zero-padded and longer
// input is cut off.
void ReassemblyLayout::put(std::uint64_t cluster, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> data(layoutClusterBytes, 0);
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), layoutClusterBytes), data.begin());
  clusters_[cluster] = std::move(data);
}

// Every listed piece is followed by `gap` filler clusters, and the last piece takes the rest.
// Example: 10 clusters, pieces {3, 4}, gap 2, first 100 gives the file at 100–102, 105–108 and
// 111–113, with next_ at 114.
void ReassemblyLayout::layOut(std::span<const std::uint8_t> file, std::uint64_t first, const std::vector<std::uint64_t>& pieces,
                              std::uint64_t gap, GapOwner owner, std::span<const std::uint8_t> filler) {
  first_ = first;
  const std::uint64_t total = ceilDiv(file.size(), layoutClusterBytes);
  std::uint64_t cluster = first;
  std::uint64_t index = 0;
  std::uint64_t fillerAt = 0;
  for (std::size_t piece = 0; index < total; ++piece) {
    const bool last = piece >= pieces.size();
    const std::uint64_t count = last ? total - index : std::min(pieces[piece], total - index);
    for (std::uint64_t i = 0; i < count; ++i, ++index, ++cluster) {
      const std::uint64_t at = index * layoutClusterBytes;
      put(cluster, file.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(std::min<std::uint64_t>(layoutClusterBytes, file.size() - at))));
      fileClusters.push_back(cluster);
    }
    if (last || index >= total) break;
    for (std::uint64_t g = 0; g < gap; ++g, ++cluster) {
      // The filler offset carries on from one gap to the next and wraps around. An empty filler
      // gives zero clusters.
      const std::uint64_t at = (fillerAt++ * layoutClusterBytes) % std::max<std::size_t>(filler.size(), 1);
      put(cluster, filler.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(at, filler.size()))));
      if (owner == GapOwner::liveFile) live_.insert(cluster);
      if (owner == GapOwner::claimed) claimed_.insert(cluster);
    }
  }
  next_ = cluster;
}

void ReassemblyLayout::fillAfter(std::uint64_t count, std::span<const std::uint8_t> filler) {
  for (std::uint64_t i = 0; i < count; ++i, ++next_) {
    // Unlike layOut, this restarts at the start of the filler on every call.
    const std::uint64_t at = (i * layoutClusterBytes) % std::max<std::size_t>(filler.size(), 1);
    put(next_, filler.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(at, filler.size()))));
  }
}

void ReassemblyLayout::overwriteFrom(std::size_t index, std::span<const std::uint8_t> filler) {
  for (std::size_t i = index; i < fileClusters.size(); ++i) {
    // The offset follows the file cluster's index, so file cluster i gets the same filler slice
    // whichever call writes it.
    const std::uint64_t at = (i * layoutClusterBytes) % std::max<std::size_t>(filler.size(), 1);
    put(fileClusters[i], filler.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(at, filler.size()))));
  }
}

std::span<const std::uint8_t> ReassemblyLayout::cluster(std::uint64_t cluster) {
  // A cluster that was never laid out reads as zeros and is stored, which is why this method is
  // not const.
  if (!clusters_.contains(cluster)) put(cluster, {});
  return clusters_[cluster];
}

ClusterFacts ReassemblyLayout::facts() const {
  // The lambdas capture this, so the layout must outlive the facts returned here.
  return {.heldByLiveFile = [this](std::uint64_t c) { return live_.contains(c); },
          .claimedByOthers = [this](std::uint64_t c) { return claimed_.contains(c); },
          .lastCluster = next_ + 64};
}

ReassemblyRequest ReassemblyLayout::request(std::uint64_t size, OrderCheck check) const {
  ReassemblyRequest request{.firstCluster = first_, .size = size, .sizeFromFormat = false, .clusterBytes = layoutClusterBytes,
                            .recoverOrder = {}, .check = check};
  const std::uint64_t total = ceilDiv(size, layoutClusterBytes);
  // Live clusters are skipped, as Recover skips them. With pieces {5, 7} and a live gap of 3, the
  // order comes out equal to fileClusters.
  for (std::uint64_t c = first_; request.recoverOrder.size() < total; ++c) {
    if (!live_.contains(c)) request.recoverOrder.push_back(c);
  }
  return request;
}

ReassemblyRequest ReassemblyLayout::carvedRequest(std::uint64_t most, OrderCheck check) const {
  ReassemblyRequest request{.firstCluster = first_, .size = most, .sizeFromFormat = true, .clusterBytes = layoutClusterBytes,
                            .recoverOrder = {}, .check = check};
  // A carved file is read contiguously, and no cluster is skipped.
  for (std::uint64_t c = first_; request.recoverOrder.size() < ceilDiv(most, layoutClusterBytes); ++c) request.recoverOrder.push_back(c);
  return request;
}

std::vector<std::uint8_t> ReassemblyLayout::bytesOf(const std::vector<std::uint64_t>& order, std::uint64_t size) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint64_t c : order) {
    const auto data = cluster(c);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  // Clusters that run past `size` are cut off, so a partial last cluster adds no padding.
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size)));
  return bytes;
}

std::vector<std::uint8_t> sampleFile(const std::string& relativePath) {
  // If the file cannot be opened, the result is empty.
  std::ifstream in(sourcePath(relativePath), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace orvicel::test
