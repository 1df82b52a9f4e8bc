#include "app/thumbnails/embedded_jpegs.h"

#include <cstdint>

namespace orvicel {
namespace {

// Segments walked in one picture (a progressive JPEG has a scan and its
// tables per pass, a dozen or so); a walk over damaged bytes stops here.
constexpr int mostSegments = 256;
// Start marks followed in one file: RAW files carry a few pictures, while
// compressed sensor data may hold many FF D8 pairs by chance.
constexpr int mostStarts = 4096;

std::uint32_t byteAt(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<std::uint32_t>(bytes[at]);
}

bool isRestartOrStuffing(std::uint32_t marker) { return marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7); }

// Where the entropy-coded data from `at` on ends: the offset of the FF of
// the first marker that is not a stuffed byte or a restart; none when the
// bytes end first.
std::optional<std::size_t> endOfScanData(std::span<const std::byte> bytes, std::size_t at) {
  for (; at + 1 < bytes.size(); ++at) {
    if (byteAt(bytes, at) != 0xFF) continue;
    const std::uint32_t next = byteAt(bytes, at + 1);
    if (next == 0xFF || isRestartOrStuffing(next)) continue;
    return at;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> wholeJpegLength(std::span<const std::byte> bytes) {
  if (bytes.size() < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8 || byteAt(bytes, 2) != 0xFF) {
    return std::nullopt;
  }
  std::size_t at = 2;
  bool scanned = false;
  for (int segment = 0; segment < mostSegments && at + 2 <= bytes.size(); ++segment) {
    if (byteAt(bytes, at) != 0xFF) return std::nullopt;
    const std::uint32_t marker = byteAt(bytes, at + 1);
    if (marker == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == 0xD9) return scanned ? std::optional<std::size_t>(at + 2) : std::nullopt;
    if (marker == 0xD8 || isRestartOrStuffing(marker) || at + 4 > bytes.size()) return std::nullopt;
    const std::size_t length = byteAt(bytes, at + 2) << 8 | byteAt(bytes, at + 3);
    if (length < 2 || length > bytes.size() - at - 2) return std::nullopt;
    at += 2 + length;
    if (marker == 0xDA) {
      const std::optional<std::size_t> end = endOfScanData(bytes, at);
      if (!end) return std::nullopt;
      scanned = true;
      at = *end;
    }
  }
  return std::nullopt;
}

std::optional<EmbeddedJpeg> largestEmbeddedJpeg(std::span<const std::byte> bytes) {
  std::optional<EmbeddedJpeg> largest;
  std::size_t from = 0;
  for (int starts = 0; starts < mostStarts && from + 4 <= bytes.size(); ++starts) {
    std::size_t head = from;
    while (head + 4 <= bytes.size() &&
           !(byteAt(bytes, head) == 0xFF && byteAt(bytes, head + 1) == 0xD8 && byteAt(bytes, head + 2) == 0xFF)) {
      ++head;
    }
    if (head + 4 > bytes.size()) break;
    const std::span<const std::byte> candidate = bytes.subspan(head);
    const std::optional<std::size_t> length = wholeJpegLength(candidate);
    const std::optional<PixelSize> size = length ? jpegFrameSize(candidate.first(*length)) : std::nullopt;
    if (!size) {
      from = head + 1;
      continue;
    }
    const auto pixels = [](PixelSize s) { return std::int64_t{s.width} * s.height; };
    if (!largest || pixels(*size) > pixels(largest->size)) largest = EmbeddedJpeg{head, *length, *size};
    // A picture inside this one (its Exif thumbnail) is smaller: search on
    // past its end.
    from = head + *length;
  }
  return largest;
}

}  // namespace orvicel
