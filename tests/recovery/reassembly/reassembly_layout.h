// A made-up volume of small clusters for the reassembly tests: a file's
// bytes laid out in pieces, and between them clusters that live files
// hold, that other entries claim, or that nothing accounts for, each
// filled with bytes of a kind a test chooses.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "recovery/reassembly/cluster_order_search.h"

namespace orvicel::test {

inline constexpr std::uint32_t layoutClusterBytes = 512;

enum class GapOwner : std::uint8_t { liveFile, claimed, nobody };

class ReassemblyLayout final : public ClusterBytes {
 public:
  // The file's bytes from `first` on: pieces of `pieces` clusters each,
  // then a last piece of the rest, each piece but the last followed by
  // `gap` clusters of `filler` owned as `owner`.
  void layOut(std::span<const std::uint8_t> file, std::uint64_t first, const std::vector<std::uint64_t>& pieces,
              std::uint64_t gap, GapOwner owner, std::span<const std::uint8_t> filler);
  // More clusters after the file: free and nobody's.
  void fillAfter(std::uint64_t count, std::span<const std::uint8_t> filler);
  // The file's clusters from its `index`-th on written over with `filler`.
  void overwriteFrom(std::size_t index, std::span<const std::uint8_t> filler);

  std::span<const std::uint8_t> cluster(std::uint64_t cluster) override;

  ClusterFacts facts() const;
  // The request for the file as Recover reads it: from its first cluster
  // on, past the clusters live files hold.
  ReassemblyRequest request(std::uint64_t size, OrderCheck check) const;
  // The request for the file as a carver finds it: its size not known
  // (at most `most` bytes), its first piece read on contiguously.
  ReassemblyRequest carvedRequest(std::uint64_t most, OrderCheck check) const;
  // The bytes an order gives, cut at the file's size.
  std::vector<std::uint8_t> bytesOf(const std::vector<std::uint64_t>& order, std::uint64_t size);

  std::vector<std::uint64_t> fileClusters;  // the truth

 private:
  void put(std::uint64_t cluster, std::span<const std::uint8_t> bytes);

  std::map<std::uint64_t, std::vector<std::uint8_t>> clusters_;
  std::set<std::uint64_t> live_;
  std::set<std::uint64_t> claimed_;
  std::uint64_t first_ = 0;
  std::uint64_t next_ = 0;
};

// A sample file of the project's fixtures, whole.
std::vector<std::uint8_t> sampleFile(const std::string& relativePath);

}  // namespace orvicel::test
