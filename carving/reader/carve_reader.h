// Reading past the scan buffer while a hit is analysed. Positions are 64-bit
// byte offsets on the volume, never pointers: a view hands out only bytes
// that lie inside the scan buffer or inside one of the two read-ahead windows.
//
// Window A serves reads that move forward through a file (`next`, the
// pattern search, finishers, text detection); window B serves jumps to a
// place the file's structure points at (`fetch`). Each window keeps what it
// last loaded, so an analyser that asks again for bytes it already has costs
// no read, and a load that starts inside the last one reads only what lies
// past it.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "carving/reader/carve_read_watch.h"
#include "carving/reader/carve_source.h"

namespace orvicel {

// Readable bytes of the volume: bytes[0] lies at volume offset `offset`.
struct CarveView {
  std::uint64_t offset = 0;
  std::span<const std::uint8_t> bytes;

  bool empty() const { return bytes.empty(); }
  std::uint64_t end() const { return offset + bytes.size(); }
  bool holds(std::uint64_t at, std::uint64_t length) const {
    return at >= offset && at <= end() && length <= end() - at;
  }
  // The readable bytes from `at` to the view's end; empty when `at` is not
  // inside the view.
  std::span<const std::uint8_t> from(std::uint64_t at) const {
    if (at < offset || at >= end()) return {};
    return bytes.subspan(static_cast<std::size_t>(at - offset));
  }
};

class CarveReader {
 public:
  // Each window's size: room for a read-ahead of 0x80400 bytes (the pattern
  // search) with its look-behind, twice over.
  static constexpr std::uint32_t windowBytes = 1'116'160;
  // Bytes that `next` keeps readable before the position asked for, so that
  // a search may look back across the place where a load began.
  static constexpr std::uint32_t lookBehindBytes = 4'096;
  // What `next` loads at least when it has to read.
  static constexpr std::uint32_t minimumReadAhead = 4'096;
  // What `next` loads at most when its load does not carry on from the
  // last one. Walks ask for read-aheads of hundreds of KiB, sized for long
  // files, while most files end a few KiB past the scan buffer: a walk's
  // loads grow as it moves on instead, doubling while each begins inside
  // what the last one loaded or no further past its end than it read ahead.
  static constexpr std::uint32_t firstReadAhead = 16'384;

  explicit CarveReader(CarveSource& source);

  // The scan buffer of the walk: whole units starting at unit `firstUnit`.
  // The reader only looks at it; the caller keeps it alive until the next
  // call. Its bytes are served without a read.
  void setScanBuffer(std::span<const std::uint8_t> bytes, std::uint64_t firstUnit);

  // Makes at least `need` bytes readable at `offset` (window A). When it has
  // to read, it loads `need` bytes from there on, or more: up to `want`
  // within the growing read-ahead, and never fewer than 4,096; it keeps up
  // to 4,096 bytes before them. The view holds `offset` and at least `need`
  // bytes from it; how many more it holds depends on where the scan buffer
  // and the loads happen to end, so no result may depend on them. It is
  // empty when the bytes needed lie past the volume's end, do not fit the
  // window, or cannot be read.
  CarveView next(std::uint64_t offset, std::uint32_t need, std::uint32_t want);

  // Makes `need` bytes readable at `offset` (window B), loading `need` plus
  // two units when it has to read. Empty on the same failures as `next`.
  CarveView fetch(std::uint64_t offset, std::uint32_t need);

  std::uint32_t unitBytes() const { return unitBytes_; }
  std::uint64_t volumeBytes() const { return volumeBytes_; }

  // Once `flag` is set (the user ended the scan) every view is empty, bytes
  // already loaded included: a walk of any analyser then ends at its next
  // read, as at a failed one. Null: never stopped.
  void stopWhen(const std::atomic<bool>* flag) { stop_ = flag; }
  bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

  // Told before every load from the volume (null: nobody is).
  void watchReads(CarveReadWatch* watch) { watch_ = watch; }

 private:
  struct Window {
    std::vector<std::uint8_t> storage;
    CarveView loaded;
    // Whether loads that carry on from the last one read ahead further
    // each time, and how far the last load was allowed to.
    bool grows = false;
    std::uint64_t readAhead = firstReadAhead;
  };

  CarveView serve(Window& window, std::uint64_t offset, std::uint32_t need, std::uint64_t behind,
                  std::uint64_t ahead);
  static bool carriesOn(const Window& window, std::uint64_t offset);
  bool load(Window& window, std::uint64_t firstByte, std::uint64_t lastByte);

  CarveSource& source_;
  std::uint32_t unitBytes_;
  std::uint64_t volumeBytes_;
  CarveView scanBuffer_;
  Window windowA_{.storage = {}, .loaded = {}, .grows = true, .readAhead = firstReadAhead};
  Window windowB_;
  const std::atomic<bool>* stop_ = nullptr;
  CarveReadWatch* watch_ = nullptr;
};

}  // namespace orvicel
