// The bytes under the hex view's visible rows. prepare() reads them (and
// only them, in whole blocks) before the view draws; drawing then takes
// rows from what was read and never reads itself, so a slow or failing
// device never stalls a repaint and scrolling within the blocks read costs
// no read at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvicel {

// Where the hex view's bytes come from: an entry's data, read on request.
class HexByteSource {
 public:
  virtual ~HexByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Copies the bytes from `offset` on into `destination`; returns how many
  // are valid: fewer at the end of the data or before a read that fails.
  virtual std::size_t read(std::uint64_t offset, std::span<std::byte> destination) = 0;
};

// The block the cache reads in: 16 clusters, as the view always read, but
// never more than hexBlockCap (a volume of 32 MiB clusters would otherwise
// ask for 512 MiB to show a page of 16-byte rows) and never less than
// 4 KiB (a volume without clusters reads carved entries in pages).
inline constexpr std::size_t hexBlockCap = 1024 * 1024;
inline constexpr std::size_t hexSmallestBlock = 4096;
std::size_t hexBlockBytes(std::uint64_t clusterBytes);

// Rows one prepare() makes available at most: more than any screen shows.
inline constexpr std::uint32_t hexMostPreparedRows = 4096;

class HexPageCache {
 public:
  HexPageCache(HexByteSource& source, std::size_t blockBytes);

  // Makes the rows [firstRow, firstRow + rowCount) available, reading the
  // blocks under them unless they are held already. A block that cannot be
  // read, wholly or from some byte on, shows zeros there; without memory
  // for the blocks no row is available.
  void prepare(std::uint64_t firstRow, std::uint32_t rowCount);

  // The row's valid bytes as last prepared: 16, fewer on the last row,
  // none past the end or outside what was prepared.
  std::span<const std::byte> row(std::uint64_t row) const;

  // How many blocks were read since the cache was made.
  std::uint64_t blocksRead() const { return blocksRead_; }

 private:
  HexByteSource& source_;
  std::uint64_t size_;
  std::size_t blockBytes_;
  // The bytes [heldFrom_, heldFrom_ + held_.size()) of the source, whole
  // blocks cut at its size.
  std::uint64_t heldFrom_ = 0;
  std::vector<std::byte> held_;
  std::uint64_t blocksRead_ = 0;
};

}  // namespace orvicel
