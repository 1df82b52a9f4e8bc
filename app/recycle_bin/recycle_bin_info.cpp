#include "app/recycle_bin/recycle_bin_info.h"

#include "core/little_endian.h"

namespace orvicel {

namespace {

constexpr std::size_t deletionTimeOffset = 16;
constexpr std::size_t version1PathOffset = 24;
constexpr std::size_t version1PathCharacters = 260;
constexpr std::size_t version2LengthOffset = 24;
constexpr std::size_t version2PathOffset = 28;

// UTF-16 up to its terminator, at most limit characters, within the bytes.
std::u16string pathAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t limit) {
  std::u16string path;
  for (std::size_t at = offset; at + 2 <= bytes.size() && path.size() < limit; at += 2) {
    const char16_t c = loadLittleEndian<std::uint16_t>(bytes.data() + at);
    if (c == 0) break;
    path.push_back(c);
  }
  return path;
}

}  // namespace

std::optional<RecycleBinInfo> parseRecycleBinInfo(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < version2PathOffset) return std::nullopt;
  RecycleBinInfo info;
  info.deletedAt = loadLittleEndian<std::uint64_t>(bytes.data() + deletionTimeOffset);
  if (bytes[0] < 2) {
    info.originalPath = pathAt(bytes, version1PathOffset, version1PathCharacters);
  } else {
    // The stored length counts the terminator; it only ever shortens the
    // path, never lets it run past the bytes.
    const std::uint32_t length = loadLittleEndian<std::uint32_t>(bytes.data() + version2LengthOffset);
    info.originalPath = pathAt(bytes, version2PathOffset, length);
  }
  if (info.originalPath.empty()) return std::nullopt;
  return info;
}

}  // namespace orvicel
