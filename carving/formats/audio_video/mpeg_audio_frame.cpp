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

const BitRateRow* bitRatesOf(std::uint8_t version, std::uint8_t layer) {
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

std::uint32_t sampleRateOf(std::uint8_t version, unsigned index) {
  constexpr std::array<std::uint32_t, 3> mpeg1{44'100, 48'000, 32'000};
  if (index >= mpeg1.size()) return 0;
  switch (version) {
    case versionMpeg1: return mpeg1[index];
    case 2: return mpeg1[index] / 2;
    case 0: return mpeg1[index] / 4;
    default: return 0;
  }
}

}  // namespace

MpegAudioFrame parseMpegAudioFrame(std::span<const std::uint8_t> header) {
  if (header.size() < 4 || header[0] != 0xFF || header[1] < 0xE0 || header[2] > 0xEF) return {};
  MpegAudioFrame frame;
  frame.version = (header[1] >> 3) & 0x03;
  frame.layer = (header[1] >> 1) & 0x03;
  if (frame.version == versionReserved) return {};
  const BitRateRow* bitRates = bitRatesOf(frame.version, frame.layer);
  const std::uint32_t bitRate = bitRates == nullptr ? 0 : (*bitRates)[header[2] >> 4];
  frame.sampleRate = sampleRateOf(frame.version, (header[2] >> 2) & 0x03);
  if (bitRate == 0 || frame.sampleRate == 0) return {};
  const std::uint32_t padding = (header[2] >> 1) & 0x01;
  if (frame.layer == layerI) {
    frame.samples = 384;
    frame.length = (12'000 * bitRate / frame.sampleRate + padding) * 4;
  } else if (frame.layer == layerII || frame.version == versionMpeg1) {
    frame.samples = 1'152;
    frame.length = 144'000 * bitRate / frame.sampleRate + padding;
  } else {
    frame.samples = 576;
    frame.length = 72'000 * bitRate / frame.sampleRate + padding;
  }
  return frame;
}

}  // namespace orvicel
