// Fixed-width fields and four-character codes of media headers. Most media
// formats store their numbers big-endian; each read names its byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "carving/formats/byte_fields.h"

namespace orvicel::media {

using orvicel::bigEndianAt;
using orvicel::hasTextAt;
using orvicel::littleEndianAt;

// A box or atom type of an ISO base media file: each byte an upper-case
// letter, the at sign, a digit, a space, a lower-case letter or 0xA9 (the
// copyright sign that starts QuickTime's text tags).
bool isBoxTypeName(std::span<const std::uint8_t> bytes, std::size_t offset);

// Four printable characters other than \ ` { | } ~, at least two of them
// letters: text where a size was expected.
bool isPlausibleTag4(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace orvicel::media
