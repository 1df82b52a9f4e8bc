/*
 * Judges an assembled PNG by walking its chunks after the signature. Each chunk's length and type
 * are checked and kept within the file's size, and its CRC over type and data is compared with the
 * stored one. The data of IDAT chunks is fed in order to a single ImageDataStream, which inflates
 * the zlib stream across them and reports where it fails. A bad chunk breaks the file between its
 * start and where the fault showed. Bytes that stop inside a chunk hold only up to that chunk's
 * start. IEND ends the walk: whole when it lands on the file's size, otherwise ended before it.
 */
#include <zlib.h>

#include <array>
#include <limits>
#include <optional>

#include "core/crc32.h"
#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint64_t chunkOverhead = 12;  // length, type, CRC
// Caps the walk at 1,048,576 chunks; reaching the cap only holds what was confirmed.
constexpr std::uint32_t mostPngChunks = 1u << 20;

// Reads four bytes unchecked, relying on the caller's has(at, 8), which covers the type at at + 4.
bool isChunkType(const OrderBytes& bytes, std::uint64_t at) {
  for (std::uint64_t i = 0; i < 4; ++i) {
    const std::uint8_t b = *bytes.u8(at + i);
    if (!((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'))) return false;
  }
  return true;
}

// The picture's zlib stream across its IDAT chunks, inflated as far as it
// goes: a chunk's CRC shows a break only at the chunk's end, the stream
// within a few hundred bytes of it.
class ImageDataStream {
 public:
  // If inflateInit fails, ready_ stays false and feed reports nothing, leaving IDAT data to the
  // CRC alone.
  ImageDataStream() { ready_ = inflateInit(&stream_) == Z_OK; }
  ~ImageDataStream() {
    if (ready_) inflateEnd(&stream_);
  }
  ImageDataStream(const ImageDataStream&) = delete;
  ImageDataStream& operator=(const ImageDataStream&) = delete;

  // Feeds `data`; the offset in it where the stream went wrong, if it did.
  std::optional<std::uint64_t> feed(std::span<const std::uint8_t> data) {
    if (!ready_ || ended_) return std::nullopt;
    // The inflated output is thrown away: only whether inflate accepts the input matters. 32 KiB a
    // round.
    std::array<std::uint8_t, 1 << 15> out{};
    std::uint64_t consumed = 0;
    while (consumed < data.size()) {
      stream_.next_in = const_cast<Bytef*>(data.data() + consumed);
      stream_.avail_in = static_cast<uInt>(std::min<std::uint64_t>(data.size() - consumed, std::numeric_limits<uInt>::max()));
      stream_.next_out = out.data();
      stream_.avail_out = static_cast<uInt>(out.size());
      const int status = inflate(&stream_, Z_NO_FLUSH);
      // consumed is taken from how far inflate moved next_in, so an error offset points into
      // `data`.
      consumed = static_cast<std::uint64_t>(stream_.next_in - data.data());
      if (status == Z_STREAM_END) {
        // Once the stream has ended, later IDAT data is no longer fed, and ended_ makes feed
        // return nothing.
        ended_ = true;
        return std::nullopt;
      }
      // Any status but Z_OK or Z_BUF_ERROR is a fault in the data, reported at the offset inflate
      // stopped at.
      if (status != Z_OK && status != Z_BUF_ERROR) return consumed;
      // Z_BUF_ERROR with output room left means the input ran out. With the output full, the loop
      // goes round again to drain it.
      if (status == Z_BUF_ERROR && stream_.avail_out != 0) return std::nullopt;  // wants more input
    }
    return std::nullopt;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
  bool ended_ = false;
};

}  // namespace

OrderVerdict checkPngOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  if (!bytes.has(0, pngSignature.size())) return OrderVerdict::holds(0);
  if (!bytes.matches(0, pngSignature)) return OrderVerdict::breaks(0, 0);
  ImageDataStream image;
  std::uint64_t at = pngSignature.size();
  for (std::uint32_t chunk = 0; chunk < mostPngChunks; ++chunk) {
    if (!bytes.has(at, 8)) return OrderVerdict::holds(at);
    const std::uint64_t length = *bytes.be(at, 4);
    // A length over 2^31 - 1, a type that is not four letters, or a chunk running past the file's
    // size breaks at the chunk's start; the fault is seen in its first 8 bytes.
    if (length > 0x7FFFFFFF || !isChunkType(bytes, at + 4) || at + chunkOverhead + length > fileSize) {
      return OrderVerdict::breaks(at, at + 8);
    }
    const std::uint64_t end = at + chunkOverhead + length;
    if (bytes.matches(at + 4, std::array<std::uint8_t, 4>{'I', 'D', 'A', 'T'})) {
      // Feeds the part of the IDAT data present so far. With at 100, length 5000 and 3000 bytes
      // assembled, 2892 bytes go to the stream.
      const std::uint64_t available = std::min<std::uint64_t>(length, bytes.size() - std::min(bytes.size(), at + 8));
      if (const auto wrong = image.feed(bytes.span(at + 8, available))) return OrderVerdict::breaks(at, at + 8 + *wrong);
    }
    // A chunk cut off by the end of the assembled bytes confirms only up to its start.
    if (!bytes.has(at, chunkOverhead + length)) return OrderVerdict::holds(at);
    // The CRC covers type and data, and is stored in the 4 bytes after the data.
    if (crc32(bytes.span(at + 4, 4 + length)) != *bytes.be(at + 8 + length, 4)) return OrderVerdict::breaks(at, end);
    const bool last = bytes.matches(at + 4, std::array<std::uint8_t, 4>{'I', 'E', 'N', 'D'});
    at = end;
    // Bytes after IEND are not the picture's: nothing confirms them.
    if (last) return at == fileSize ? OrderVerdict::whole(fileSize) : OrderVerdict::endsBefore(at);
  }
  return OrderVerdict::holds(at);
}

}  // namespace orvicel
