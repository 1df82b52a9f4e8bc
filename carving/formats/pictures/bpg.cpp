#include "carving/formats/pictures/bpg.h"

#include <array>
#include <optional>

#include "carving/dispatch/recognition.h"
#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "carving/formats/pictures/saturating.h"

namespace orvicel {

namespace {

constexpr std::size_t fixedHeaderBytes = 6;
constexpr std::uint8_t extensionPresent = 0x08;
// Picture data without a stated length is looked for this far.
constexpr RawSize longestUnstatedPicture = 0x200000;
constexpr std::uint32_t unitReadAhead = 64 * 4'096;

// A number of up to 32 bits in 7-bit groups, most significant first, each
// byte but the last with its top bit set.
class VariableNumbers {
 public:
  explicit VariableNumbers(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes), at_(at) {}

  std::optional<std::uint32_t> next() {
    std::uint64_t value = 0;
    for (int i = 0; i < 5; ++i) {
      if (at_ >= bytes_.size()) return std::nullopt;
      const std::uint8_t byte = bytes_[at_++];
      if (i == 0 && byte == 0x80) return std::nullopt;  // a leading zero group: not the shortest form
      value = value << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) {
        if (value > 0xFFFFFFFF) return std::nullopt;
        return static_cast<std::uint32_t>(value);
      }
    }
    return std::nullopt;
  }
  std::size_t position() const { return at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
};

// Where picture data of unstated length seems to end: before two zero
// bytes that begin ahead of a unit's last two bytes, before a unit's last
// byte when that is zero, or before a unit that starts a known file.
RawSize unstatedPictureEnd(HitReader& hit) {
  const std::uint32_t unit = hit.unitBytes();
  RawSize size = unit;
  while (size < longestUnstatedPicture && hit.step()) {
    const auto bytes = hit.next(size, unit, unitReadAhead);
    if (bytes.empty()) break;
    const auto data = bytes.first(unit);
    for (std::size_t i = 0; i + 2 < unit; ++i) {
      if (data[i] == 0 && data[i + 1] == 0) return hit.estimated(size + i);
    }
    if (data[unit - 1] == 0) return hit.estimated(size + unit - 1);
    size += unit;
    const auto following = hit.next(size, static_cast<std::uint32_t>(rawUnitHeadBytes), unitReadAhead);
    if (!following.empty() && startsKnownFile(following.first<rawUnitHeadBytes>())) break;
  }
  return hit.estimated(size);
}

}  // namespace

RawSize analyseBpg(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, 32);
  if (!hasTextAt(header, 0, "BPG\xFB")) return rawSizeRejected;
  VariableNumbers numbers(header, fixedHeaderBytes);
  const auto width = numbers.next();
  const auto height = numbers.next();
  const auto pictureBytes = numbers.next();
  if (!width || !height || !pictureBytes || *width == 0 || *height == 0) return rawSizeRejected;
  std::uint64_t extensionBytes = 0;
  if ((header[5] & extensionPresent) != 0) {
    const auto stated = numbers.next();
    if (!stated) return rawSizeRejected;
    extensionBytes = *stated;
  }
  if (*pictureBytes == 0) return unstatedPictureEnd(hit);
  return hit.withinVolume(saturatingSum(numbers.position() + extensionBytes, *pictureBytes));
}

}  // namespace orvicel
