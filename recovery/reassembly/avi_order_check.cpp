#include <algorithm>
#include <array>
#include <optional>
#include <map>

#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

constexpr std::uint32_t mostAviChunks = 1u << 22;

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// A chunk of the movie list: a stream's data ("00dc", "01wb"), its index
// ("ix00"), padding, or a group of them ("LIST" rec).
bool isMovieChunk(const OrderBytes& bytes, std::uint64_t at) {
  const auto id = bytes.span(at, 4);
  if (id.size() != 4 || !bytes.isFourCc(at)) return false;
  if (isDigit(id[0]) && isDigit(id[1])) return true;
  if (id[0] == 'i' && id[1] == 'x') return true;
  return bytes.matches(at, std::array<std::uint8_t, 4>{'J', 'U', 'N', 'K'}) ||
         bytes.matches(at, std::array<std::uint8_t, 4>{'L', 'I', 'S', 'T'});
}

class AviCheck {
 public:
  AviCheck(const OrderBytes& bytes, std::uint64_t fileSize) : bytes_(bytes), fileSize_(fileSize) {}

  OrderVerdict run() {
    std::uint64_t at = 0;
    // An OpenDML file goes on in further RIFF lists ("AVIX").
    while (at < fileSize_) {
      if (!bytes_.has(at, 12)) return OrderVerdict::holds(verified_);
      if (!bytes_.matches(at, std::array<std::uint8_t, 4>{'R', 'I', 'F', 'F'})) return OrderVerdict::breaks(verified_, at);
      const std::uint64_t end = at + 8 + *bytes_.le(at + 4, 4);
      if (end > fileSize_) return OrderVerdict::breaks(verified_, at);
      if (const auto stop = walk(at + 12, end, 0)) return *stop;
      at = end + (end & 1u);
      if (at > fileSize_) at = fileSize_;
    }
    if (const auto stop = checkIndex()) return *stop;
    return OrderVerdict::whole(fileSize_);
  }

 private:
  std::optional<OrderVerdict> walk(std::uint64_t at, std::uint64_t end, int depth) {
    for (std::uint32_t i = 0; i < mostAviChunks && at + 8 <= end; ++i) {
      if (!bytes_.has(at, 12)) return OrderVerdict::holds(verified_);
      if (inMovie_ && !isMovieChunk(bytes_, at)) return OrderVerdict::breaks(verified_, at);
      if (!bytes_.isFourCc(at)) return OrderVerdict::breaks(verified_, at);
      const std::uint64_t size = *bytes_.le(at + 4, 4);
      const std::uint64_t chunkEnd = at + 8 + size;
      if (chunkEnd > end) return OrderVerdict::breaks(verified_, at);
      // The chunk's data is not read: a break inside it shows at the next
      // header, so the chunk's start is what its header confirms.
      verified_ = std::min(at, bytes_.size());
      const bool list = bytes_.matches(at, std::array<std::uint8_t, 4>{'L', 'I', 'S', 'T'});
      if (list && depth < 4) {
        const bool movie = bytes_.matches(at + 8, std::array<std::uint8_t, 4>{'m', 'o', 'v', 'i'});
        const bool wasInMovie = inMovie_;
        if (movie && !moviStart_) moviStart_ = at + 8;
        inMovie_ = inMovie_ || movie;
        if (const auto stop = walk(at + 12, chunkEnd, depth + 1)) return stop;
        inMovie_ = wasInMovie;
      } else if (bytes_.matches(at, std::array<std::uint8_t, 4>{'i', 'd', 'x', '1'})) {
        index_ = {at + 8, size};
      } else if (inMovie_) {
        chunks_[at] = static_cast<std::uint32_t>(size);
      }
      at = chunkEnd + (chunkEnd & 1u);
    }
    return std::nullopt;
  }

  // Each entry of the old index names a chunk of the movie list by its
  // offset from the list's type (or from the file's start).
  std::optional<OrderVerdict> checkIndex() {
    if (index_.second == 0 || !moviStart_) return std::nullopt;
    if (!bytes_.has(index_.first, index_.second)) return OrderVerdict::holds(verified_);
    for (std::uint64_t entry = 0; entry + 16 <= index_.second; entry += 16) {
      const std::uint64_t at = index_.first + entry;
      const std::uint64_t offset = *bytes_.le(at + 8, 4);
      const std::uint64_t size = *bytes_.le(at + 12, 4);
      bool found = false;
      for (const std::uint64_t chunk : {*moviStart_ + offset, offset}) {
        const auto known = chunks_.find(chunk);
        if (known != chunks_.end() && known->second == size && bytes_.matches(chunk, bytes_.span(at, 4))) found = true;
      }
      if (!found) return OrderVerdict::breaks(index_.first, at);
    }
    return std::nullopt;
  }

  const OrderBytes& bytes_;
  const std::uint64_t fileSize_;
  std::uint64_t verified_ = 0;
  bool inMovie_ = false;
  std::optional<std::uint64_t> moviStart_;
  std::pair<std::uint64_t, std::uint64_t> index_{0, 0};
  std::map<std::uint64_t, std::uint32_t> chunks_;  // movie chunks by their offset, with their sizes
};

}  // namespace

OrderVerdict checkAviOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  return AviCheck(bytes, fileSize).run();
}

}  // namespace orvicel
