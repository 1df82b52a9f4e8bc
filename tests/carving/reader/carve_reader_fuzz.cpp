// The carve reader over a volume made of the input. The first bytes choose
// the unit size and the scan buffer; then each group of eight bytes is one
// request (offset, need, window). Every view handed out must hold the bytes
// asked for, equal to the volume's; a request inside the volume that fits a
// window must succeed. A pattern search for bytes taken from the input must
// agree with a plain search.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "carving/reader/carve_reader.h"
#include "carving/reader/pattern_across_units.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

std::uint32_t readU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void checkView(std::span<const std::uint8_t> volume, const CarveView& view, std::uint64_t offset, std::uint32_t need) {
  const std::uint64_t wanted = std::max<std::uint32_t>(need, 1);
  const bool possible = offset < volume.size() && wanted <= volume.size() - offset;
  if (view.empty()) {
    check(!possible);
    return;
  }
  check(possible && view.holds(offset, wanted) && view.end() <= volume.size());
  check(std::memcmp(view.bytes.data(), volume.data() + view.offset, view.bytes.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t unitBytes = 512u << (data[0] % 4);
  const std::span<const std::uint8_t> volume(data, size);
  MemoryCarveSource source(volume, unitBytes);
  CarveReader reader(source);
  const std::span<const std::uint8_t> whole = volume.first(static_cast<std::size_t>(source.unitCount() * unitBytes));

  const std::uint64_t bufferFirstUnit = data[1] % 4;
  const std::uint64_t bufferUnits = data[2] % 8;
  if (bufferFirstUnit < source.unitCount()) {
    const std::uint64_t units = std::min(bufferUnits, source.unitCount() - bufferFirstUnit);
    reader.setScanBuffer(whole.subspan(static_cast<std::size_t>(bufferFirstUnit * unitBytes),
                                       static_cast<std::size_t>(units * unitBytes)),
                         bufferFirstUnit);
  }

  for (std::size_t at = 4; at + 8 <= size && at < 4 + 8 * 64; at += 8) {
    const std::uint64_t offset = readU32(data + at) % (whole.size() + 2048);
    const std::uint32_t need = (data[at + 4] | data[at + 5] << 8) % 20000;
    const CarveView view = (data[at + 6] & 1) != 0 ? reader.fetch(offset, need) : reader.next(offset, need, need * 2);
    checkView(whole, view, offset, need);
  }

  if (size >= 8 && !whole.empty()) {
    const std::span<const std::uint8_t> pattern(data + 3, 1 + data[3] % 4);
    const std::uint64_t start = data[1] % whole.size();
    std::uint32_t steps = 0;
    const PatternSearchResult found = findPatternAcrossUnits(reader, pattern, start, ~std::uint64_t{0}, steps, {});
    const auto rest = whole.subspan(static_cast<std::size_t>(start));
    const auto plain = std::search(rest.begin(), rest.end(), pattern.begin(), pattern.end());
    if (plain == rest.end()) {
      check(!found.found());
    } else {
      check(found.found() && found.distance == static_cast<std::uint64_t>(plain - rest.begin()));
    }
  }
  return 0;
}
