// How a baseline JPEG's picture goes on from one block to the next: each
// minimum coded unit (MCU) is decoded to the pixels along its outer edges
// and compared with the blocks above it and before it. Inside a picture
// neighbouring pixels differ little; where the entropy-coded data goes on
// with bytes that are not the picture's (another photo of the same camera
// decodes just as validly under the same tables), the blocks after the
// joint no longer fit the blocks above them. This tells where a picture
// breaks, and which of several continuations goes on with its content.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "recovery/reassembly/jpeg_entropy.h"
#include "recovery/reassembly/jpeg_headers.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {

struct McuSeam {
  std::uint64_t mcu = 0;
  // The byte that holds the MCU's first bit.
  std::uint64_t startByte = 0;
  // The mean difference (0 to 255) of the pixels across its outer edges
  // with the blocks decoded before it; none for the first MCU.
  std::optional<float> mismatch;
  // By the scan's components: the mean signed difference across those
  // edges (the MCU's pixels less its neighbours'); a continuation with
  // another picture's data shifts them all one way.
  std::array<float, 4> shift{};
};

// Decodes a picture's MCUs one after the other. Copyable: a copy goes on
// from the same MCU, over the same or other bytes that hold the same
// bytes where it has read.
class JpegSeamDecoder {
 public:
  // The decoder at the first MCU of the picture's first scan; none unless
  // that scan is a baseline one of every component, with the tables it
  // uses (other pictures do not tell their content MCU by MCU).
  static std::optional<JpegSeamDecoder> open(const OrderBytes& bytes);

  // The next MCU over `bytes`; none when the picture's MCUs are all
  // decoded or the data ends, stops at a marker, or fails to decode.
  std::optional<McuSeam> next(const OrderBytes& bytes);

  std::uint64_t mcuCount() const { return layout_.count; }
  std::uint64_t mcusPerLine() const { return layout_.perLine; }
  std::uint64_t mcuIndex() const { return mcu_; }
  std::uint64_t nextBitByte() const { return reader_.nextBitByte(); }

 private:
  JpegSeamDecoder(const OrderBytes& bytes, std::uint64_t entropyStart, JpegHeaders headers);

  struct Plane {
    std::uint32_t h = 1;
    std::uint32_t v = 1;
    // The bottom pixel row of the latest block of each block column.
    std::vector<float> bottom;
    // The right pixel column of the previous MCU's blocks, by block row.
    std::vector<float> right;
  };

  bool restart(const OrderBytes& bytes);

  // Shared by the copies: the tables do not change while it decodes.
  std::shared_ptr<const JpegHeaders> headers_;
  JpegMcuLayout layout_;
  JpegBitReader reader_;
  std::vector<Plane> planes_;  // by scan component
  std::vector<std::int32_t> predictions_;
  std::uint64_t mcu_ = 0;
  std::uint32_t restarts_ = 0;
};

}  // namespace orvicel
