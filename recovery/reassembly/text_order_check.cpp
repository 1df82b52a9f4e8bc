#include "recovery/reassembly/format_order_checks.h"

#include <algorithm>

namespace orvicel {
namespace {

bool isTextByte(std::uint8_t b) { return b >= 0x20 ? b != 0x7F : (b == '\t' || b == '\n' || b == '\r' || b == '\f'); }

}  // namespace

// Noise shows as control bytes within a few dozen bytes; a zeroed or
// foreign binary cluster fails at once. Another text in the gap passes,
// which is why this check is weak.
OrderVerdict checkTextOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize) {
  std::uint64_t lineStart = 0;
  for (std::uint64_t at = 0; at < bytes.size(); ++at) {
    const std::uint8_t b = bytes[static_cast<std::size_t>(at)];
    if (!isTextByte(b)) return OrderVerdict::breaks(lineStart, at);
    if (b == '\n') lineStart = at + 1;
  }
  return bytes.size() >= fileSize ? OrderVerdict::whole(fileSize) : OrderVerdict::holds(lineStart);
}

bool mayContinueText(std::span<const std::uint8_t> cluster) {
  std::size_t at = 0;
  while (at < cluster.size() && isTextByte(cluster[at])) ++at;
  return std::all_of(cluster.begin() + static_cast<std::ptrdiff_t>(at), cluster.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace orvicel
