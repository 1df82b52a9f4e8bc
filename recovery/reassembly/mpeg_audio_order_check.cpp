#include <algorithm>
#include <array>
#include <optional>

#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

constexpr std::uint32_t mostFrames = 1u << 24;
constexpr std::uint64_t id3v1Bytes = 128;

struct FrameHeader {
  unsigned version = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  unsigned layer = 0;    // 3 layer I, 2 layer II, 1 layer III
  unsigned sampleRate = 0;
  std::uint64_t length = 0;
};

constexpr std::array<std::array<unsigned, 15>, 5> bitrates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 layers II and III
}};

std::optional<FrameHeader> frameAt(const OrderBytes& bytes, std::uint64_t at) {
  const auto word = bytes.be(at, 4);
  if (!word || (*word >> 21) != 0x7FF) return std::nullopt;
  FrameHeader header;
  header.version = (*word >> 19) & 3u;
  header.layer = (*word >> 17) & 3u;
  const unsigned bitrateIndex = (*word >> 12) & 15u;
  const unsigned rateIndex = (*word >> 10) & 3u;
  const unsigned padding = (*word >> 9) & 1u;
  if (header.version == 1 || header.layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return std::nullopt;
  }
  constexpr std::array<unsigned, 3> mpeg1Rates = {44100, 48000, 32000};
  const unsigned divisor = header.version == 3 ? 1 : header.version == 2 ? 2 : 4;
  header.sampleRate = mpeg1Rates[rateIndex] / divisor;
  const bool mpeg1 = header.version == 3;
  const std::size_t table = mpeg1 ? 3 - header.layer : header.layer == 3 ? 3 : 4;
  const std::uint64_t bitrate = std::uint64_t{bitrates[table][bitrateIndex]} * 1000;
  if (header.layer == 3) {
    header.length = (12 * bitrate / header.sampleRate + padding) * 4;
  } else {
    const std::uint64_t factor = header.layer == 1 && !mpeg1 ? 72 : 144;
    header.length = factor * bitrate / header.sampleRate + padding;
  }
  if (header.length < 4) return std::nullopt;
  return header;
}

// The first byte after an ID3v2 tag at the start, if there is one.
std::optional<std::uint64_t> afterId3v2(const OrderBytes& bytes) {
  if (!bytes.matches(0, std::array<std::uint8_t, 3>{'I', 'D', '3'})) return std::uint64_t{0};
  if (!bytes.has(0, 10)) return std::nullopt;
  std::uint64_t size = 0;
  for (std::uint64_t i = 6; i < 10; ++i) {
    const std::uint8_t b = *bytes.u8(i);
    if ((b & 0x80) != 0) return std::nullopt;
    size = (size << 7) | b;
  }
  const bool footer = (*bytes.u8(5) & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}

// The file ends with the frame or tag that starts at `last`: whole once its
// bytes are all at hand, and confirmed only up to it while they are not.
OrderVerdict endsHere(const OrderBytes& bytes, std::uint64_t fileSize, std::uint64_t last) {
  return fileSize <= bytes.size() ? OrderVerdict::whole(fileSize) : OrderVerdict::holds(last);
}

}  // namespace

OrderVerdict checkMpegAudioOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  const auto start = afterId3v2(bytes);
  if (!start) return bytes.has(0, 10) ? OrderVerdict::breaks(0, 0) : OrderVerdict::holds(0);
  // A tag that claims more than the file holds is not this file's.
  if (*start > fileSize) return OrderVerdict::breaks(0, 0);
  std::uint64_t at = *start;
  std::uint64_t previous = std::min<std::uint64_t>(at, bytes.size());
  std::optional<FrameHeader> first;
  for (std::uint32_t frame = 0; frame < mostFrames && at < fileSize; ++frame) {
    if (!bytes.has(at, 4)) return OrderVerdict::holds(previous);
    const bool tagAtEnd = fileSize - at == id3v1Bytes && bytes.matches(at, std::array<std::uint8_t, 3>{'T', 'A', 'G'});
    if (tagAtEnd) return endsHere(bytes, fileSize, at);
    const auto header = frameAt(bytes, at);
    const bool alike = header && (!first || (header->version == first->version && header->layer == first->layer &&
                                             header->sampleRate == first->sampleRate));
    // The break lies in the frame before, whose length led here.
    if (!alike) return OrderVerdict::breaks(previous, at);
    if (!first) first = header;
    // The last frame may be cut short by the encoder.
    if (header->length > fileSize - at) return OrderVerdict::holds(at);
    previous = at;
    at += header->length;
  }
  return at == fileSize ? endsHere(bytes, fileSize, previous) : OrderVerdict::holds(previous);
}

}  // namespace orvicel
