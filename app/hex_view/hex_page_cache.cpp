/*
 * Keeps one run of whole blocks of the source in memory and serves rows from it. prepare() checks
 * whether the asked rows already lie inside the held run. If they do not, it drops the run,
 * allocates a zero-filled buffer of whole blocks around them, and fills it one block read at a
 * time. row() only slices that buffer and never reads the source.
 */
#include "app/hex_view/hex_page_cache.h"

#include <algorithm>
#include <new>

#include "app/hex_view/hex_rows.h"

namespace orvicel {

std::size_t hexBlockBytes(std::uint64_t clusterBytes) {
  // Comparing with the cap divided by 16 before multiplying keeps the product from overflowing.
  // Example: 4096-byte clusters give 65536-byte blocks, and any cluster over 65536 bytes gets the
  // 1 MiB cap.
  const std::uint64_t wanted = clusterBytes > hexBlockCap / 16 ? hexBlockCap : clusterBytes * 16;
  return static_cast<std::size_t>(std::max<std::uint64_t>(wanted, hexSmallestBlock));
}

HexPageCache::HexPageCache(HexByteSource& source, std::size_t blockBytes)
    : source_(source), size_(source.size()), blockBytes_(std::max<std::size_t>(blockBytes, hexRowBytes)) {}

void HexPageCache::prepare(std::uint64_t firstRow, std::uint32_t rowCount) {
  const std::uint64_t totalRows = hexRowCount(size_);
  if (rowCount == 0 || firstRow >= totalRows) return;
  const std::uint64_t rows = std::min<std::uint64_t>({rowCount, hexMostPreparedRows, totalRows - firstRow});
  const std::uint64_t from = firstRow * hexRowBytes;
  const std::uint64_t to = firstRow + rows == totalRows ? size_ : from + rows * hexRowBytes;
  // The asked rows start and end inside the held run, so nothing is read. An empty run after a
  // failed allocation never passes this test, because to is greater than heldFrom_.
  if (from >= heldFrom_ && to - heldFrom_ <= held_.size()) return;

  // Whole blocks around the rows; the last one cut at the size.
  const std::uint64_t blockFrom = from - from % blockBytes_;
  // Example with 65536-byte blocks, 100 rows from row 4100 of a 100000-byte source: from is 65600
  // and to is 67200. The held run becomes [65536, 100000), with its last block cut at the size.
  const std::uint64_t lastBlockFrom = (to - 1) - (to - 1) % blockBytes_;
  const std::uint64_t blockTo = lastBlockFrom + std::min<std::uint64_t>(blockBytes_, size_ - lastBlockFrom);
  held_.clear();
  heldFrom_ = blockFrom;
  try {
    // Zero-filled first, so bytes that a failed or short read leaves unwritten show as zeros.
    held_.assign(static_cast<std::size_t>(blockTo - blockFrom), std::byte{0});
  } catch (const std::bad_alloc&) {
    // With no memory the run is left empty, row() gives nothing, and the next prepare() tries
    // again.
    held_ = {};
    return;
  }
  // Block by block, so that a block which fails to read does not hide
  // the readable blocks behind it.
  for (std::size_t at = 0; at < held_.size(); at += blockBytes_) {
    const std::size_t length = std::min(blockBytes_, held_.size() - at);
    // The count returned is not used; any unread tail keeps its zeros.
    source_.read(heldFrom_ + at, std::span(held_).subspan(at, length));
    ++blocksRead_;
  }
}

std::span<const std::byte> HexPageCache::row(std::uint64_t row) const {
  const std::uint32_t valid = hexRowValidBytes(size_, row);
  const std::uint64_t offset = row * hexRowBytes;
  if (valid == 0 || offset < heldFrom_ || offset + valid > heldFrom_ + held_.size()) return {};
  return std::span(held_).subspan(static_cast<std::size_t>(offset - heldFrom_), valid);
}

}  // namespace orvicel
