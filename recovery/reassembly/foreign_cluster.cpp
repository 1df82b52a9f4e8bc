#include "recovery/reassembly/foreign_cluster.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvicel {
namespace {

constexpr std::size_t slotBytes = 32;

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view pattern, std::size_t at = 0) {
  if (bytes.size() < at + pattern.size()) return false;
  return std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char p, std::uint8_t b) { return static_cast<std::uint8_t>(p) == b; });
}

}  // namespace

bool startsAFile(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  constexpr std::array signatures = {"\xFF\xD8\xFF"sv, "\x89PNG\r\n\x1A\n"sv, "PK\x03\x04"sv, "RIFF"sv, "OggS\0"sv,
                                     "ID3"sv, "%PDF-"sv, "GIF8"sv, "BM"sv, "II*\0"sv, "MM\0*"sv, "\x1A\x45\xDF\xA3"sv,
                                     "Rar!"sv, "7z\xBC\xAF"sv, "fLaC"sv};
  for (const std::string_view signature : signatures) {
    // "BM" alone is too short to tell: a BMP's header also names a size.
    if (signature == "BM"sv) continue;
    if (startsWith(bytes, signature)) return true;
  }
  return startsWith(bytes, "ftyp", 4);
}

namespace {

// exFAT: a File entry (in use or deleted) followed by its Stream Extension.
bool startsExfatEntrySet(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 * slotBytes) return false;
  const std::uint8_t first = bytes[0] & 0x7F;
  const std::uint8_t second = bytes[slotBytes] & 0x7F;
  return first == 0x05 && second == 0x40;
}

// FAT: every slot free, deleted or a plausible entry (a name of printable
// bytes and an attribute byte FAT uses), at least one of them not empty.
bool holdsFatEntries(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < slotBytes) return false;
  bool any = false;
  for (std::size_t at = 0; at + slotBytes <= bytes.size(); at += slotBytes) {
    const std::span<const std::uint8_t> slot = bytes.subspan(at, slotBytes);
    if (slot[0] == 0x00) {
      if (std::any_of(slot.begin(), slot.end(), [](std::uint8_t b) { return b != 0; })) return false;
      continue;
    }
    const std::uint8_t attribute = slot[11];
    if (attribute == 0x0F) {
      any = true;  // a long-name slot holds UTF-16, checked no further
      continue;
    }
    if ((attribute & 0xC0) != 0) return false;
    for (std::size_t i = slot[0] == 0xE5 || slot[0] == 0x05 ? 1 : 0; i < 11; ++i) {
      if (slot[i] < 0x20 || slot[i] == 0x7F) return false;
    }
    any = true;
  }
  return any;
}

}  // namespace

bool looksForeign(std::span<const std::uint8_t> cluster) {
  return startsAFile(cluster) || startsExfatEntrySet(cluster) || holdsFatEntries(cluster);
}

}  // namespace orvicel
