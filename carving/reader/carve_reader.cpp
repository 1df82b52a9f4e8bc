#include "carving/reader/carve_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "disk/boot_sector.h"

namespace orvicel {

namespace {

// A source whose unit is no sector size gives an empty volume, so no
// division or window below meets a unit of 0.
std::uint64_t volumeBytesOf(const CarveSource& source) {
  if (!isValidSectorSize(source.unitBytes())) return 0;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max() / source.unitBytes();
  return std::min(source.unitCount(), most) * source.unitBytes();
}

}  // namespace

// A walk that skips the bodies of its records may ask next for bytes a
// little past what the last load held, as well as for bytes it held in part.
bool CarveReader::carriesOn(const Window& window, std::uint64_t offset) {
  const CarveView& last = window.loaded;
  return !last.empty() && offset >= last.offset && (offset <= last.end() || offset - last.end() <= window.readAhead);
}

CarveReader::CarveReader(CarveSource& source)
    : source_(source),
      unitBytes_(isValidSectorSize(source.unitBytes()) ? source.unitBytes() : 512),
      volumeBytes_(volumeBytesOf(source)) {}

void CarveReader::setScanBuffer(std::span<const std::uint8_t> bytes, std::uint64_t firstUnit) {
  scanBuffer_ = {};
  if (firstUnit >= volumeBytes_ / unitBytes_) return;
  const std::uint64_t offset = firstUnit * unitBytes_;
  const std::uint64_t usable = std::min<std::uint64_t>(bytes.size() / unitBytes_ * unitBytes_, volumeBytes_ - offset);
  scanBuffer_ = {offset, bytes.first(static_cast<std::size_t>(usable))};
}

CarveView CarveReader::next(std::uint64_t offset, std::uint32_t need, std::uint32_t want) {
  return serve(windowA_, offset, need, lookBehindBytes, std::max(want, minimumReadAhead));
}

CarveView CarveReader::fetch(std::uint64_t offset, std::uint32_t need) {
  return serve(windowB_, offset, need, 0, std::uint64_t{need} + 2 * std::uint64_t{unitBytes_});
}

CarveView CarveReader::serve(Window& window, std::uint64_t offset, std::uint32_t need, std::uint64_t behind,
                             std::uint64_t ahead) {
  if (stopped()) return {};
  const std::uint64_t wanted = std::max<std::uint32_t>(need, 1);
  if (offset >= volumeBytes_ || wanted > volumeBytes_ - offset) return {};
  if (scanBuffer_.holds(offset, wanted)) return scanBuffer_;
  if (window.loaded.holds(offset, wanted)) return window.loaded;

  const std::uint64_t capacity = windowBytes / unitBytes_ * unitBytes_;
  if (window.grows) {
    window.readAhead = carriesOn(window, offset) ? std::min(window.readAhead * 2, capacity) : firstReadAhead;
    ahead = std::min(ahead, window.readAhead);
  }
  const std::uint64_t unitStart = offset / unitBytes_ * unitBytes_;
  std::uint64_t first = unitStart - std::min(unitStart, (behind + unitBytes_ - 1) / unitBytes_ * unitBytes_);
  std::uint64_t last = offset + std::min(std::max(wanted, ahead), volumeBytes_ - offset);
  if (last - first > capacity) {
    first = unitStart;  // the look-behind gives way to what was asked for
    last = std::min(last, first + capacity);
  }
  if (offset + wanted > last) return {};
  if (!load(window, first, last)) return {};
  return window.loaded;
}

bool CarveReader::load(Window& window, std::uint64_t firstByte, std::uint64_t lastByte) {
  const CarveView kept = window.loaded;
  window.loaded = {};
  const std::uint64_t units = (lastByte - firstByte + unitBytes_ - 1) / unitBytes_;
  const auto bytes = static_cast<std::size_t>(units * unitBytes_);
  try {
    if (window.storage.empty()) window.storage.resize(windowBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::span<std::uint8_t> target(window.storage.data(), bytes);
  // Walks that start one after another each ask for a window reaching far
  // ahead (a search for an end mark): the start of the new window that the
  // last load holds is moved, not read again. Only bytes a read delivered
  // are moved; the scan buffer may hold zeros for units its read failed.
  std::uint64_t readFrom = firstByte;
  if (kept.holds(firstByte, 1)) {
    readFrom = std::min(kept.end(), firstByte + bytes);
    std::memmove(target.data(), kept.from(firstByte).data(), static_cast<std::size_t>(readFrom - firstByte));
  }
  if (readFrom < firstByte + bytes) {
    if (watch_ != nullptr) watch_->beforeRead(readFrom);
    // A scan aborted while it waited in a pause reads nothing more.
    if (stopped() ||
        !source_.readUnits(readFrom / unitBytes_, target.subspan(static_cast<std::size_t>(readFrom - firstByte)))) {
      return false;
    }
  }
  window.loaded = {firstByte, target};
  return true;
}

}  // namespace orvicel
