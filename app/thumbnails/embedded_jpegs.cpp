#include "app/thumbnails/embedded_jpegs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvicel {
namespace {

// Segments walked in one picture (a progressive JPEG has a scan and its
// tables per pass, a dozen or so); a walk over damaged bytes stops here.
constexpr int mostPictureSegments = 256;
// Start marks followed in one file: RAW files carry a few pictures, while
// compressed sensor data may hold many FF D8 pairs by chance.
constexpr int mostStarts = 4096;

std::uint32_t embeddedByteAt(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<std::uint32_t>(bytes[at]);
}

bool isRestartOrStuffing(std::uint32_t marker) { return marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7); }

// Where the entropy-coded data from a place on ends: the offset of the FF
// of the first marker that is not a stuffed byte or a restart; none when
// the bytes end first. The answers are remembered: false start marks in
// sensor data would otherwise search the same megabytes again each time.
class ScanDataEnds {
 public:
  explicit ScanDataEnds(std::span<const std::byte> bytes) : bytes_(bytes) {}

  std::optional<std::size_t> from(std::size_t at) {
    if (at >= noEndFrom_) return std::nullopt;
    if (at >= lastFrom_ && at <= lastEnd_) return lastEnd_;
    const std::size_t start = at;
    while (at + 1 < bytes_.size()) {
      const void* found = std::memchr(bytes_.data() + at, 0xFF, bytes_.size() - 1 - at);
      if (found == nullptr) break;
      at = static_cast<std::size_t>(static_cast<const std::byte*>(found) - bytes_.data());
      const std::uint32_t next = embeddedByteAt(bytes_, at + 1);
      if (next != 0xFF && !isRestartOrStuffing(next)) {
        lastFrom_ = start;
        lastEnd_ = at;
        return at;
      }
      ++at;
    }
    noEndFrom_ = std::min(noEndFrom_, start);
    return std::nullopt;
  }

 private:
  std::span<const std::byte> bytes_;
  std::size_t noEndFrom_ = SIZE_MAX;
  std::size_t lastFrom_ = SIZE_MAX;
  std::size_t lastEnd_ = 0;
};

// The length of the whole JPEG at `head` of the bytes the ends are of.
std::optional<std::size_t> wholeJpegAt(std::span<const std::byte> bytes, std::size_t head, ScanDataEnds& ends) {
  if (bytes.size() - head < 4 || embeddedByteAt(bytes, head) != 0xFF || embeddedByteAt(bytes, head + 1) != 0xD8 ||
      embeddedByteAt(bytes, head + 2) != 0xFF) {
    return std::nullopt;
  }
  std::size_t at = head + 2;
  bool scanned = false;
  for (int segment = 0; segment < mostPictureSegments && at + 2 <= bytes.size(); ++segment) {
    if (embeddedByteAt(bytes, at) != 0xFF) return std::nullopt;
    const std::uint32_t marker = embeddedByteAt(bytes, at + 1);
    if (marker == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == 0xD9) return scanned ? std::optional<std::size_t>(at + 2 - head) : std::nullopt;
    if (marker == 0xD8 || isRestartOrStuffing(marker) || at + 4 > bytes.size()) return std::nullopt;
    const std::size_t length = embeddedByteAt(bytes, at + 2) << 8 | embeddedByteAt(bytes, at + 3);
    if (length < 2 || length > bytes.size() - at - 2) return std::nullopt;
    at += 2 + length;
    if (marker == 0xDA) {
      const std::optional<std::size_t> end = ends.from(at);
      if (!end) return std::nullopt;
      scanned = true;
      at = *end;
    }
  }
  return std::nullopt;
}

// The next FF D8 FF at or after `from` with a byte after it.
std::optional<std::size_t> nextStartMark(std::span<const std::byte> bytes, std::size_t from) {
  while (from + 4 <= bytes.size()) {
    const void* found = std::memchr(bytes.data() + from, 0xFF, bytes.size() - 3 - from);
    if (found == nullptr) return std::nullopt;
    const auto at = static_cast<std::size_t>(static_cast<const std::byte*>(found) - bytes.data());
    if (embeddedByteAt(bytes, at + 1) == 0xD8 && embeddedByteAt(bytes, at + 2) == 0xFF) return at;
    from = at + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> wholeJpegLength(std::span<const std::byte> bytes) {
  ScanDataEnds ends(bytes);
  return wholeJpegAt(bytes, 0, ends);
}

std::optional<EmbeddedJpeg> largestEmbeddedJpeg(std::span<const std::byte> bytes) {
  std::optional<EmbeddedJpeg> largest;
  ScanDataEnds ends(bytes);
  std::size_t from = 0;
  for (int starts = 0; starts < mostStarts && from + 4 <= bytes.size(); ++starts) {
    const std::optional<std::size_t> start = nextStartMark(bytes, from);
    if (!start) break;
    const std::size_t head = *start;
    const std::optional<std::size_t> length = wholeJpegAt(bytes, head, ends);
    const std::optional<PixelSize> size = length ? jpegFrameSize(bytes.subspan(head, *length)) : std::nullopt;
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
