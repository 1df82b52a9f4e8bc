/*
 * Turns a position counted from the hit into a volume offset and a length cut at the volume's end,
 * then reads through the reader's next or fetch and trims the returned view to that request. Both
 * reads share this step, so they refuse the same positions alike.
 */
#include "carving/formats/archives/hit_reads.h"

#include <algorithm>
#include <optional>

namespace orvicel {

namespace {

// The volume offset of `position` and how many of `most` bytes the volume
// holds there; none past its end.
struct Request {
  std::uint64_t at;
  std::uint32_t length;
};

std::optional<Request> request(const RawAnalysis& analysis, std::uint64_t position, std::uint32_t most) {
  const std::uint64_t volume = analysis.reader.volumeBytes();
  // Written as volume - position so the sum below cannot pass the volume or wrap: volume 1000, hit
  // 300, position 600 gives at 900 and at most 100 bytes.
  if (most == 0 || position >= volume || analysis.hitOffset >= volume - position) return std::nullopt;
  const std::uint64_t at = analysis.hitOffset + position;
  return Request{at, static_cast<std::uint32_t>(std::min<std::uint64_t>(most, volume - at))};
}

std::span<const std::uint8_t> served(const CarveView& view, const Request& asked) {
  return view.empty() ? std::span<const std::uint8_t>{} : view.from(asked.at).first(asked.length);
}

}  // namespace

std::span<const std::uint8_t> readAhead(RawAnalysis& analysis, std::uint64_t position, std::uint32_t most,
                                        std::uint32_t loadAtLeast) {
  const std::optional<Request> asked = request(analysis, position, most);
  if (!asked) return {};
  return served(analysis.reader.next(asked->at, asked->length, loadAtLeast), *asked);
}

std::span<const std::uint8_t> readAt(RawAnalysis& analysis, std::uint64_t position, std::uint32_t most) {
  const std::optional<Request> asked = request(analysis, position, most);
  if (!asked) return {};
  return served(analysis.reader.fetch(asked->at, asked->length), *asked);
}

}  // namespace orvicel
