#include "recovery/reassembly/jpeg_continuity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>

#include "recovery/reassembly/content_continuity.h"

namespace orvicel {
namespace {

constexpr std::uint32_t mostHeaderSegments = 1u << 12;

// Where the k-th coefficient in zig-zag order lies in the 8x8 block.
constexpr std::array<std::uint8_t, 64> naturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

using Line = std::array<float, 8>;

// The inverse DCT's basis: basis[x][u] = C(u)/2 cos((2x+1)u pi/16).
const std::array<Line, 8>& idctBasis() {
  static const std::array<Line, 8> basis = [] {
    std::array<Line, 8> b{};
    for (int x = 0; x < 8; ++x) {
      for (int u = 0; u < 8; ++u) {
        const double scale = u == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
        b[x][u] = static_cast<float>(scale / 2.0 * std::cos((2.0 * x + 1.0) * u * 3.14159265358979323846 / 16.0));
      }
    }
    return b;
  }();
  return basis;
}

float pixel(float value) { return std::clamp(value + 128.0f, 0.0f, 255.0f); }

struct BlockEdges {
  Line top, bottom, left, right;
};

// The pixels along a block's four edges, from its dequantized
// coefficients (row by row, vertical frequency first).
BlockEdges edgesOf(const std::array<float, 64>& f) {
  const auto& basis = idctBasis();
  BlockEdges edges{};
  // A row y: first along the vertical frequencies, then the horizontal.
  const auto row = [&](int y, Line& out) {
    Line r{};
    for (int v = 0; v < 8; ++v) {
      const float weight = basis[y][v];
      for (int u = 0; u < 8; ++u) r[u] += weight * f[v * 8 + u];
    }
    for (int x = 0; x < 8; ++x) {
      float sum = 0;
      for (int u = 0; u < 8; ++u) sum += basis[x][u] * r[u];
      out[x] = pixel(sum);
    }
  };
  const auto column = [&](int x, Line& out) {
    Line s{};
    for (int v = 0; v < 8; ++v) {
      for (int u = 0; u < 8; ++u) s[v] += basis[x][u] * f[v * 8 + u];
    }
    for (int y = 0; y < 8; ++y) {
      float sum = 0;
      for (int v = 0; v < 8; ++v) sum += basis[y][v] * s[v];
      out[y] = pixel(sum);
    }
  };
  row(0, edges.top);
  row(7, edges.bottom);
  column(0, edges.left);
  column(7, edges.right);
  return edges;
}

struct EdgeDifference {
  float absolute = 0;
  float signedSum = 0;
};

EdgeDifference difference(const Line& a, const float* b) {
  EdgeDifference d;
  for (std::size_t i = 0; i < 8; ++i) {
    d.absolute += std::fabs(a[i] - b[i]);
    d.signedSum += a[i] - b[i];
  }
  return d;
}

}  // namespace

std::optional<JpegSeamDecoder> JpegSeamDecoder::open(const OrderBytes& bytes) {
  if (bytes.be(0, 2) != std::uint64_t{0xFFD8}) return std::nullopt;
  JpegHeaders headers;
  std::uint64_t at = 2;
  for (std::uint32_t segment = 0; segment < mostHeaderSegments; ++segment) {
    const auto marker = jpegMarkerAt(bytes, at);
    if (!marker || *marker == 0xD9 || *marker == 0xD8 || *marker == 0x00 || (*marker >= 0xD0 && *marker <= 0xD7)) {
      return std::nullopt;
    }
    const auto length = bytes.be(at + 2, 2);
    if (!length || *length < 2 || !bytes.has(at + 2, *length)) return std::nullopt;
    if (!headers.take(bytes, *marker, at + 4, *length - 2)) return std::nullopt;
    at += 2 + *length;
    if (*marker != 0xDA) continue;
    const bool everyComponent = headers.scan.size() == headers.frame.componentCount;
    const bool quantized = std::all_of(headers.scan.begin(), headers.scan.end(), [&](const JpegScanComponent& s) {
      return headers.quantDefined[headers.frame.components[s.frameIndex].quantTable];
    });
    if (!headers.frame.huffmanSequential || !everyComponent || !quantized || !headers.scanTablesDefined()) return std::nullopt;
    return JpegSeamDecoder(bytes, at, std::move(headers));
  }
  return std::nullopt;
}

JpegSeamDecoder::JpegSeamDecoder(const OrderBytes& bytes, std::uint64_t entropyStart, JpegHeaders headers)
    : headers_(std::make_shared<const JpegHeaders>(std::move(headers))), layout_(headers_->mcuLayout()),
      reader_(bytes, entropyStart), predictions_(headers_->scan.size(), 0) {
  const bool interleaved = headers_->scan.size() > 1;
  for (const JpegScanComponent& s : headers_->scan) {
    const JpegComponent& c = headers_->frame.components[s.frameIndex];
    Plane plane;
    plane.h = interleaved ? c.h : 1;
    plane.v = interleaved ? c.v : 1;
    plane.bottom.assign(static_cast<std::size_t>(layout_.perLine * plane.h * 8), 0.0f);
    plane.right.assign(static_cast<std::size_t>(plane.v) * 8, 0.0f);
    planes_.push_back(std::move(plane));
  }
}

bool JpegSeamDecoder::restart(const OrderBytes& bytes) {
  reader_.align();
  std::uint64_t markerPosition = reader_.at();
  const auto marker = jpegMarkerAt(bytes, markerPosition);
  if (!marker || *marker != 0xD0 + (restarts_ % 8)) return false;
  ++restarts_;
  reader_.restartAt(markerPosition + 2);
  std::fill(predictions_.begin(), predictions_.end(), 0);
  return true;
}

std::optional<McuSeam> JpegSeamDecoder::next(const OrderBytes& bytes) {
  if (mcu_ >= layout_.count) return std::nullopt;
  reader_.readFrom(bytes);
  const std::uint32_t interval = headers_->restartInterval;
  if (interval != 0 && mcu_ != 0 && mcu_ % interval == 0 && !restart(bytes)) return std::nullopt;
  McuSeam seam{.mcu = mcu_, .startByte = reader_.nextBitByte(), .mismatch = std::nullopt, .shift = {}};
  const std::uint64_t column = mcu_ % layout_.perLine;
  const bool above = mcu_ >= layout_.perLine;
  float sum = 0;
  std::uint32_t pixels = 0;
  std::array<std::int32_t, 64> coefficients{};
  std::array<float, 64> dequantized{};
  for (std::size_t s = 0; s < headers_->scan.size(); ++s) {
    const JpegScanComponent& component = headers_->scan[s];
    const auto& quant = headers_->quantTables[headers_->frame.components[component.frameIndex].quantTable];
    Plane& plane = planes_[s];
    float shift = 0;
    std::uint32_t shiftPixels = 0;
    for (std::uint32_t j = 0; j < plane.v; ++j) {
      for (std::uint32_t i = 0; i < plane.h; ++i) {
        if (decodeJpegBlock(reader_, headers_->dcTables[component.dcTable], headers_->acTables[component.acTable], &coefficients) !=
            Decoded::ok) {
          return std::nullopt;
        }
        predictions_[s] += coefficients[0];
        coefficients[0] = predictions_[s];
        for (std::size_t k = 0; k < 64; ++k) {
          dequantized[naturalOrder[k]] = static_cast<float>(coefficients[k]) * static_cast<float>(quant[k]);
        }
        const BlockEdges edges = edgesOf(dequantized);
        float* bottom = plane.bottom.data() + (column * plane.h + i) * 8;
        float* right = plane.right.data() + std::size_t{j} * 8;
        // Only the MCU's outer edges: its own blocks share its fate.
        const auto count = [&](EdgeDifference d) {
          sum += d.absolute;
          shift += d.signedSum;
          pixels += 8;
          shiftPixels += 8;
        };
        if (j == 0 && above) count(difference(edges.top, bottom));
        if (i == 0 && column != 0) count(difference(edges.left, right));
        std::copy(edges.bottom.begin(), edges.bottom.end(), bottom);
        std::copy(edges.right.begin(), edges.right.end(), right);
      }
    }
    if (shiftPixels != 0) seam.shift[s] = shift / static_cast<float>(shiftPixels);
  }
  if (pixels != 0) seam.mismatch = sum / static_cast<float>(pixels);
  ++mcu_;
  return seam;
}

}  // namespace orvicel

namespace orvicel {
namespace {

// The first MCUs, whose mismatch sets the picture's own level before
// anything is judged against it.
constexpr std::uint64_t settlingMcus = 16;

// An MCU counts against the picture when its mismatch exceeds twice the
// picture's own level by more than this (pixel values).
constexpr float slack = 1.0f;

// The excess summed over the MCUs since the picture last looked like
// itself that tells a break: this many times its own level, at least
// `leastAlarm` (a sharp edge across a row or two of blocks stays below).
constexpr float alarmLevels = 24.0f;
constexpr float leastAlarm = 48.0f;

// The bytes an MCU row took so far, from the first MCU's start.
std::uint64_t rowBytesOf(const JpegSeamDecoder& decoder, std::uint64_t firstStart, const McuSeam& seam) {
  if (seam.mcu == 0) return 0;
  return (seam.startByte - firstStart) * decoder.mcusPerLine() / seam.mcu;
}

// The mismatch of a row of MCUs: the mean difference of the pixels
// across their outer edges, plus how far each component as a whole is
// shifted against the blocks above and before (another picture's data
// rarely goes on at the same brightness and colour).
class RowMismatch {
 public:
  void add(const McuSeam& seam) {
    if (!seam.mismatch) return;
    sum_ += *seam.mismatch;
    for (std::size_t c = 0; c < shift_.size(); ++c) shift_[c] += seam.shift[c];
    ++counted_;
  }
  // Without the shifts: what the whole can only exceed.
  float sum() const { return sum_; }
  std::optional<float> value() const {
    if (counted_ == 0) return std::nullopt;
    float shifted = 0;
    for (const float s : shift_) shifted += std::fabs(s);
    return (sum_ + shifted) / static_cast<float>(counted_);
  }

 private:
  float sum_ = 0;
  std::array<float, 4> shift_{};
  std::uint64_t counted_ = 0;
};

class JpegJointProbe final : public JointProbe {
 public:
  JpegJointProbe(JpegSeamDecoder decoder, std::uint64_t rowBytes, float own)
      : decoder_(std::move(decoder)), rowBytes_(rowBytes),
        judged_(std::min(decoder_.mcusPerLine(), decoder_.mcuCount() - decoder_.mcuIndex())), own_(own) {}

  // Over the MCUs after the joint whose blocks above lie before it: one
  // row.
  std::optional<float> mismatch(std::span<const std::uint8_t> bytes, float giveUpAt) const override {
    const OrderBytes view(bytes);
    JpegSeamDecoder decoder = decoder_;
    RowMismatch row;
    for (std::uint64_t i = 0; i < judged_; ++i) {
      const std::optional<McuSeam> seam = decoder.next(view);
      if (!seam) return std::nullopt;
      row.add(*seam);
      // Every MCU adds to the sum: the mean over the row can only be at
      // least what is summed so far.
      if (row.sum() >= giveUpAt * static_cast<float>(judged_)) return row.sum() / static_cast<float>(judged_);
    }
    return row.value();
  }

  float ownMismatch() const override { return own_; }

  // A row's bytes and then some: rows differ in size.
  std::uint64_t bytesNeeded() const override { return rowBytes_ * 3 + 4096; }

 private:
  JpegSeamDecoder decoder_;
  std::uint64_t rowBytes_;
  std::uint64_t judged_;
  float own_;
};

class JpegContinuity final : public ContentContinuity {
 public:
  std::optional<JointRange> breakIn(std::span<const std::uint8_t> bytes) const override {
    const OrderBytes view(bytes);
    std::optional<JpegSeamDecoder> decoder = JpegSeamDecoder::open(view);
    if (!decoder) return std::nullopt;
    const std::uint64_t firstStart = decoder->nextBitByte();
    float level = 0;
    std::uint64_t measured = 0;
    float excess = 0;
    McuSeam rise;
    McuSeam last;
    while (const std::optional<McuSeam> seam = decoder->next(view)) {
      last = *seam;
      if (!seam->mismatch) continue;
      const float mismatch = *seam->mismatch;
      if (measured < settlingMcus) {
        level += (mismatch - level) / static_cast<float>(++measured);
        continue;
      }
      const float over = mismatch - 2 * level - slack;
      if (excess == 0 && over > 0) rise = *seam;
      excess = std::max(0.0f, excess + over);
      if (excess == 0) {
        // The picture's own level follows its content, row by row.
        level += (mismatch - level) / static_cast<float>(std::min<std::uint64_t>(++measured, decoder->mcusPerLine()));
      } else if (excess > std::max(leastAlarm, alarmLevels * level)) {
        const std::uint64_t rowBytes = rowBytesOf(*decoder, firstStart, rise);
        const std::uint64_t mcuBytes = rowBytes / std::max<std::uint64_t>(decoder->mcusPerLine(), 1);
        return JointRange{rise.startByte > rowBytes ? rise.startByte - rowBytes : 0, rise.startByte + 2 * mcuBytes + 1};
      }
    }
    // Decoded to its last MCU, or to the end of the bytes: nothing broke.
    const std::uint64_t end = decoder->nextBitByte();
    if (decoder->mcuIndex() >= decoder->mcuCount() || end + 2 >= bytes.size()) return std::nullopt;
    // The data failed to decode: foreign data decodes a little way at
    // most, so the joint lies within a row before the failure.
    const std::uint64_t rowBytes = rowBytesOf(*decoder, firstStart, last);
    return JointRange{last.startByte > rowBytes ? last.startByte - rowBytes : 0, end + 1};
  }

  std::unique_ptr<JointProbe> probe(std::span<const std::uint8_t> bytes, std::uint64_t joint) const override {
    const OrderBytes view(bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(joint, bytes.size()))));
    std::optional<JpegSeamDecoder> decoder = JpegSeamDecoder::open(view);
    if (!decoder) return nullptr;
    const std::uint64_t firstStart = decoder->nextBitByte();
    std::uint64_t rowBytes = 0;
    // The row before the joint, for the picture's own mismatch.
    std::deque<McuSeam> lastRow;
    // Up to the MCU that reads the joint's byte: each continuation decodes
    // it and the MCUs after it.
    for (JpegSeamDecoder before = *decoder;; before = *decoder) {
      const std::optional<McuSeam> seam = decoder->next(view);
      if (seam && seam->mcu != 0) rowBytes = rowBytesOf(*decoder, firstStart, *seam);
      if (!seam || decoder->nextBitByte() + 1 >= joint) {
        RowMismatch own;
        for (const McuSeam& s : lastRow) own.add(s);
        if (before.mcuIndex() >= before.mcuCount() || before.nextBitByte() >= joint || !own.value()) return nullptr;
        return std::make_unique<JpegJointProbe>(std::move(before), std::max<std::uint64_t>(rowBytes, 64), *own.value());
      }
      lastRow.push_back(*seam);
      if (lastRow.size() > decoder->mcusPerLine()) lastRow.pop_front();
    }
  }
};

}  // namespace

const ContentContinuity& jpegContinuity() {
  static const JpegContinuity continuity;
  return continuity;
}

}  // namespace orvicel
