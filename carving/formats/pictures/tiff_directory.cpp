#include "carving/formats/pictures/tiff_directory.h"

#include <algorithm>

#include "carving/formats/byte_fields.h"

namespace orvicel {

namespace {

constexpr std::uint32_t entryBytes = 12;

}  // namespace

TiffHeader::TiffHeader(std::span<const std::uint8_t> bytes) : bytes_(bytes), bigEndian_(hasTextAt(bytes, 0, "MM")) {}

std::uint32_t TiffHeader::firstDirectory() const {
  const auto offset = orderedAt<std::uint32_t>(bytes_, 4, bigEndian_);
  return offset > farthestFirstDirectory ? 8 : offset;
}

std::optional<TiffDirectory> TiffHeader::directory(std::uint32_t offset) const {
  if (offset > bytes_.size() || bytes_.size() - offset < 2) return std::nullopt;
  const auto declared = orderedAt<std::uint16_t>(bytes_, offset, bigEndian_);
  if (declared > TiffDirectory::maxEntries) return std::nullopt;
  TiffDirectory directory;
  const std::uint64_t first = std::uint64_t{offset} + 2;
  for (std::uint32_t i = 0; i < declared; ++i) {
    const std::uint64_t at = first + std::uint64_t{i} * entryBytes;
    if (at + entryBytes > bytes_.size()) return directory;  // the rest lies beyond what was read
    const auto place = static_cast<std::size_t>(at);
    directory.entries[directory.count++] = {orderedAt<std::uint16_t>(bytes_, place, bigEndian_),
                                            orderedAt<std::uint16_t>(bytes_, place + 2, bigEndian_),
                                            orderedAt<std::uint32_t>(bytes_, place + 4, bigEndian_),
                                            orderedAt<std::uint32_t>(bytes_, place + 8, bigEndian_),
                                            static_cast<std::uint32_t>(place)};
  }
  const std::uint64_t nextAt = first + std::uint64_t{declared} * entryBytes;
  if (nextAt + 4 <= bytes_.size()) {
    directory.next = orderedAt<std::uint32_t>(bytes_, static_cast<std::size_t>(nextAt), bigEndian_);
  }
  return directory;
}

std::span<const std::uint8_t> TiffHeader::slice(std::uint32_t offset, std::uint32_t length) const {
  if (offset >= bytes_.size()) return {};
  return bytes_.subspan(offset, std::min<std::size_t>(length, bytes_.size() - offset));
}

}  // namespace orvicel
