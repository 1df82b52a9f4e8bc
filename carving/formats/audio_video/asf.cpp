#include "carving/formats/audio_video/asf.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

using namespace std::string_view_literals;
using media::hasTextAt;
using media::littleEndianAt;

// GUIDs as they lie on disk (the first three fields little-endian).
constexpr std::string_view headerObject = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv;
constexpr std::string_view streamPropertiesObject = "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65"sv;
// What may follow the header object: the data object and the four indexes.
constexpr std::array<std::string_view, 5> topLevelObjects{
    "\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv,  // data
    "\x90\x08\x00\x33\xB1\xE5\xCF\x11\x89\xF4\x00\xA0\xC9\x03\x49\xCB"sv,  // simple index
    "\xD3\x29\xE2\xD6\xDA\x35\xD1\x11\x90\x34\x00\xA0\xC9\x03\x49\xBE"sv,  // index
    "\xF8\x03\xB1\xFE\xAD\x12\x64\x4C\x84\x0F\x2A\x1D\x2F\x7A\xD4\x8C"sv,  // media object index
    "\xD0\x3F\xB7\x3C\x4A\x0C\x03\x48\x95\x3D\xED\xF7\xB6\x22\x8F\x0C"sv,  // timecode index
};
constexpr std::array<std::string_view, 2> audioStreamTypes{
    "\x40\x9E\x69\xF8\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B"sv,
    "\x80\x90\x0A\x16\xB1\x33\xCF\x11\x89\xF4\x00\xA0\xC9\x03\x49\xCB"sv,
};
constexpr std::array<std::string_view, 3> videoStreamTypes{
    "\xC0\xEF\x19\xBC\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B"sv,
    "\xD2\xD0\xA4\x40\xE3\x07\x11\xD2\x97\xF0\x00\xA0\xC9\x5E\xA8\x50"sv,
    "\xFE\x03\xB1\xF8\x12\xAD\x64\x4C\x84\x0F\x2A\x1D\x2F\x7A\xD4\x8C"sv,
};
constexpr std::uint64_t objectHeadBytes = 24;  // GUID and size
constexpr std::uint32_t headerChildrenOffset = 30;
constexpr std::uint32_t objectLimit = 100'000;
constexpr std::uint64_t headerTailBytes = 512;

template <std::size_t N>
bool isOneOfGuids(std::span<const std::uint8_t> bytes, std::size_t offset,
                  const std::array<std::string_view, N>& guids) {
  return std::any_of(guids.begin(), guids.end(), [&](std::string_view guid) { return hasTextAt(bytes, offset, guid); });
}

// A header whose streams are of no type we know may still name its codec:
// "WMV" in its last bytes, or "Windows Media Audio" in UTF-16.
RawTypeIndex typeByHeaderText(RawAnalysis& analysis, std::uint64_t headerBytes) {
  const std::uint64_t tail = std::min(headerBytes, headerTailBytes);
  const auto bytes = media::readAt(analysis, headerBytes - tail, static_cast<std::uint32_t>(tail));
  if (bytes.size() < tail) return noRawType;
  const auto searched = bytes.first(static_cast<std::size_t>(tail));
  const auto holds = [&searched](std::string_view text) {
    return std::search(searched.begin(), searched.end(), text.begin(), text.end(), [](std::uint8_t byte, char c) {
             return byte == static_cast<std::uint8_t>(c);
           }) != searched.end();
  };
  if (holds("WMV")) return raw_type::wmv;
  return holds("W\0i\0n\0d\0o\0w\0s\0 \0M\0e\0d\0i\0a\0 \0A\0u\0d\0i\0o\0"sv) ? raw_type::wma : noRawType;
}

// WMV when the header declares a video stream, WMA when it declares only
// audio; none when it declares neither or cannot be read.
RawTypeIndex typeByStreams(RawAnalysis& analysis, std::uint64_t headerBytes) {
  bool audio = false;
  bool video = false;
  std::uint64_t position = headerChildrenOffset;
  while (position + objectHeadBytes <= headerBytes && media::takeStep(analysis, objectLimit)) {
    const auto child = media::readAt(analysis, position, objectHeadBytes + 16);
    const std::uint64_t childBytes = littleEndianAt<std::uint64_t>(child, 16);
    if (childBytes < objectHeadBytes) break;
    if (hasTextAt(child, 0, streamPropertiesObject)) {
      audio = audio || isOneOfGuids(child, objectHeadBytes, audioStreamTypes);
      video = video || isOneOfGuids(child, objectHeadBytes, videoStreamTypes);
    }
    if (childBytes > headerBytes - position) break;
    position += childBytes;
  }
  if (video) return raw_type::wmv;
  return audio ? raw_type::wma : typeByHeaderText(analysis, headerBytes);
}

}  // namespace

RawSize analyseAsf(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!hasTextAt(head, 0, headerObject)) return rawSizeRejected;
  const std::uint64_t headerBytes = littleEndianAt<std::uint64_t>(head, 16);
  if (headerBytes < headerChildrenOffset) return rawSizeRejected;
  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  analysis.outcome.refinedType = typeByStreams(analysis, std::min(headerBytes, room));

  std::uint64_t position = headerBytes;
  while (position < room && media::takeStep(analysis, objectLimit)) {
    const auto object = media::readAt(analysis, position, objectHeadBytes);
    const std::uint64_t objectBytes = littleEndianAt<std::uint64_t>(object, 16);
    // An object too small for its own head would hold the walk in place.
    if (!isOneOfGuids(object, 0, topLevelObjects) || objectBytes < objectHeadBytes) break;
    if (objectBytes > room - position) {
      analysis.outcome.status = RawHitStatus::estimated;  // cut by the volume's end
      return room;
    }
    position += objectBytes;
  }
  return media::sizeWithinVolume(analysis, position);
}

}  // namespace orvicel
