/*
 * Reads TIFF image file directories from bytes held in memory. A TiffHeader is built either from a
 * file's start, taking the byte order from "MM" and IFD0's offset from bytes 4 to 7, or from a
 * window further in, with both already known. windowStart_ turns file offsets into window
 * positions for directory and slice. directory reads up to maxEntries 12-byte entries and the
 * next-directory offset, stopping quietly where the bytes end.
 */
#include "carving/formats/pictures/tiff_directory.h"

#include <algorithm>

#include "carving/formats/byte_fields.h"

namespace orvicel {

namespace {

constexpr std::uint32_t ifdEntryBytes = 12;

}  // namespace

TiffHeader::TiffHeader(std::span<const std::uint8_t> bytes)
    : bytes_(bytes), bigEndian_(hasTextAt(bytes, 0, "MM")), statedFirstDirectory_(orderedAt<std::uint32_t>(bytes, 4, bigEndian_)) {}

TiffHeader::TiffHeader(std::span<const std::uint8_t> window, std::uint32_t windowStart, bool bigEndian,
                       std::uint32_t statedFirstDirectory)
    : bytes_(window), windowStart_(windowStart), bigEndian_(bigEndian), statedFirstDirectory_(statedFirstDirectory) {}

std::uint32_t TiffHeader::firstDirectory() const {
  // For example, a stated offset of 20,000 gives 8, while 300 stays 300.
  return statedFirstDirectory_ > farthestFirstDirectory ? 8 : statedFirstDirectory_;
}

std::optional<TiffDirectory> TiffHeader::directory(std::uint32_t offset) const {
  // Offsets before the window cannot be read from it.
  if (offset < windowStart_) return std::nullopt;
  const std::uint64_t start = offset - windowStart_;
  // The two-byte entry count must lie wholly inside the bytes.
  if (start > bytes_.size() || bytes_.size() - start < 2) return std::nullopt;
  const auto declared = orderedAt<std::uint16_t>(bytes_, static_cast<std::size_t>(start), bigEndian_);
  // A count over 64 rejects the whole directory rather than truncating it, since `entries` holds
  // exactly maxEntries.
  if (declared > TiffDirectory::maxEntries) return std::nullopt;
  TiffDirectory directory;
  const std::uint64_t first = start + 2;
  for (std::uint32_t i = 0; i < declared; ++i) {
    const std::uint64_t at = first + std::uint64_t{i} * ifdEntryBytes;
    // A directory cut short keeps the entries read so far, and its `next` stays 0.
    if (at + ifdEntryBytes > bytes_.size()) return directory;  // the rest lies beyond what was read
    const auto place = static_cast<std::size_t>(at);
    // The last field adds windowStart_ back, so each entry's position is a file offset, not a
    // window index.
    directory.entries[directory.count++] = {orderedAt<std::uint16_t>(bytes_, place, bigEndian_),
                                            orderedAt<std::uint16_t>(bytes_, place + 2, bigEndian_),
                                            orderedAt<std::uint32_t>(bytes_, place + 4, bigEndian_),
                                            orderedAt<std::uint32_t>(bytes_, place + 8, bigEndian_),
                                            static_cast<std::uint32_t>(windowStart_ + place)};
  }
  const std::uint64_t nextAt = first + std::uint64_t{declared} * ifdEntryBytes;
  // The next-directory offset is kept only when all four of its bytes lie inside.
  if (nextAt + 4 <= bytes_.size()) {
    directory.next = orderedAt<std::uint32_t>(bytes_, static_cast<std::size_t>(nextAt), bigEndian_);
  }
  return directory;
}

std::span<const std::uint8_t> TiffHeader::slice(std::uint32_t offset, std::uint32_t length) const {
  // An offset outside the window yields an empty span; otherwise the length is clipped to the
  // bytes held.
  if (offset < windowStart_ || offset - windowStart_ >= bytes_.size()) return {};
  const std::size_t start = offset - windowStart_;
  return bytes_.subspan(start, std::min<std::size_t>(length, bytes_.size() - start));
}

}  // namespace orvicel
