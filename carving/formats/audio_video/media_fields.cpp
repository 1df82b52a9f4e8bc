/*
 * Checks whether four bytes at an offset could be an ISO box type or a text tag, so that a walk
 * can tell a record's head from bytes that merely happen to follow.
 */
#include "carving/formats/audio_video/media_fields.h"

namespace orvicel::media {

namespace {

bool isAsciiLetter(std::uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

bool isIsoBoxTypeByte(std::uint8_t byte) {
  // 0x40 is the at sign, so this range takes it together with the upper-case letters.
  return (byte >= 0x40 && byte <= 0x5A) || (byte >= '0' && byte <= '9') || byte == ' ' ||
         (byte >= 'a' && byte <= 'z') || byte == 0xA9;
}

}  // namespace

bool isBoxTypeName(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // The offset is tested before the subtraction, so that an offset past the end cannot wrap the
  // remaining length.
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!isIsoBoxTypeByte(bytes[offset + i])) return false;
  }
  return true;
}

bool isPlausibleTag4(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  constexpr std::string_view excluded = "\\`{|}~";
  int letters = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint8_t byte = bytes[offset + i];
    if (byte < 0x20 || byte > 0x7E || excluded.find(static_cast<char>(byte)) != excluded.npos) return false;
    letters += isAsciiLetter(byte) ? 1 : 0;
  }
  // For example, "1234" has no letters and fails, while "ab12" passes.
  return letters >= 2;
}

}  // namespace orvicel::media
