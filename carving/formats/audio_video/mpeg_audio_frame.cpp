#include "carving/formats/audio_video/mpeg_audio_frame.h"

#include <array>

namespace orvicel {

namespace {

using BitRateRow = std::array<std::uint16_t, 15>;  // kbit/s by index; index 0 is free format

constexpr BitRateRow mpeg1Layer1{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr BitRateRow mpeg1Layer2{0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr BitRateRow mpeg1Layer3{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitRateRow mpeg2Layers2And3{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

constexpr std::uint8_t versionMpeg1 = 3;
constexpr std::uint8_t versionReserved = 1;
constexpr std::uint8_t layerI = 3;
constexpr std::uint8_t layerII = 2;
constexpr std::uint8_t layerIII = 1;

constexpr const BitRateRow* bitRatesOf(std::uint8_t version, std::uint8_t layer) {
  if (version == versionMpeg1) {
    switch (layer) {
      case layerI: return &mpeg1Layer1;
      case layerII: return &mpeg1Layer2;
      case layerIII: return &mpeg1Layer3;
      default: return nullptr;
    }
  }
  return layer == layerII || layer == layerIII ? &mpeg2Layers2And3 : nullptr;
}

constexpr std::uint32_t sampleRateOf(std::uint8_t version, unsigned index) {
  constexpr std::array<std::uint32_t, 3> mpeg1{44'100, 48'000, 32'000};
  if (index >= mpeg1.size()) return 0;
  switch (version) {
    case versionMpeg1: return mpeg1[index];
    case 2: return mpeg1[index] / 2;
    case 0: return mpeg1[index] / 4;
    default: return 0;
  }
}

// A frame as its header's version, layer, bit rate and sample rate fields
// make it, before its padding: the frames a header can announce are few
// enough to be worked out once, so a walk over thousands of frames divides
// nothing.
struct FrameShape {
  MpegAudioFrame frame;  // invalid where the fields name no frame
  std::uint32_t paddingBytes = 0;
};

// The header's second byte keeps version and layer in its bits 4 to 1, the
// third its bit rate and sample rate indexes in bits 7 to 2.
constexpr std::size_t shapeIndex(std::uint8_t second, std::uint8_t third) {
  return std::size_t{(second >> 1) & 0x0Fu} << 6 | (third >> 2);
}

constexpr FrameShape shapeOf(std::uint8_t version, std::uint8_t layer, unsigned bitRateIndex, unsigned sampleRateIndex) {
  FrameShape shape;
  if (version == versionReserved) return shape;
  const BitRateRow* bitRates = bitRatesOf(version, layer);
  const std::uint32_t bitRate = bitRates == nullptr || bitRateIndex >= bitRates->size() ? 0 : (*bitRates)[bitRateIndex];
  const std::uint32_t sampleRate = sampleRateOf(version, sampleRateIndex);
  if (bitRate == 0 || sampleRate == 0) return shape;
  MpegAudioFrame& frame = shape.frame;
  frame.version = version;
  frame.layer = layer;
  frame.sampleRate = sampleRate;
  if (layer == layerI) {
    frame.samples = 384;
    frame.length = 12'000 * bitRate / sampleRate * 4;
    shape.paddingBytes = 4;
  } else if (layer == layerII || version == versionMpeg1) {
    frame.samples = 1'152;
    frame.length = 144'000 * bitRate / sampleRate;
    shape.paddingBytes = 1;
  } else {
    frame.samples = 576;
    frame.length = 72'000 * bitRate / sampleRate;
    shape.paddingBytes = 1;
  }
  return shape;
}

constexpr auto frameShapes = [] {
  std::array<FrameShape, 1024> shapes{};
  for (unsigned second = 0xE0; second <= 0xFF; second += 2) {
    for (unsigned third = 0; third <= 0xFF; third += 4) {
      const auto version = static_cast<std::uint8_t>((second >> 3) & 0x03);
      const auto layer = static_cast<std::uint8_t>((second >> 1) & 0x03);
      shapes[shapeIndex(static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(third))] =
          shapeOf(version, layer, third >> 4, (third >> 2) & 0x03);
    }
  }
  return shapes;
}();

}  // namespace

MpegAudioFrame parseMpegAudioFrame(std::span<const std::uint8_t> header) {
  if (header.size() < 4 || header[0] != 0xFF || header[1] < 0xE0 || header[2] > 0xEF) return {};
  const FrameShape& shape = frameShapes[shapeIndex(header[1], header[2])];
  if (!shape.frame.valid()) return {};
  MpegAudioFrame frame = shape.frame;
  frame.length += ((header[2] >> 1) & 0x01u) * shape.paddingBytes;
  return frame;
}

}  // namespace orvicel
