#include "carving/formats/documents/after_effects.h"

#include <algorithm>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

constexpr std::uint32_t formHeaderBytes = 8;
constexpr std::uint32_t packetSearchBytes = 1024 * 1024;
constexpr std::string_view packetTrailer = "end=\"w\"?>";
constexpr std::string_view readOnlyPacketTrailer = "end=\"r\"?>";

// The offset just past the packet's trailer, or 0.
std::uint64_t packetEnd(std::span<const std::uint8_t> packet) {
  for (const std::string_view trailer : {packetTrailer, readOnlyPacketTrailer}) {
    const auto match = std::search(packet.begin(), packet.end(), trailer.begin(), trailer.end());
    if (match != packet.end()) return static_cast<std::uint64_t>(match - packet.begin()) + trailer.size();
  }
  return 0;
}

}  // namespace

// Without its packet, or with a packet whose trailer is not found within a
// megabyte, the project ends with its form: an estimate, never a guess
// larger than the file's own statement.
RawSize analyseAep(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "RIFX")) return rawSizeRejected;
  const std::uint64_t formEnd = formHeaderBytes + std::uint64_t{media::bigEndianAt<std::uint32_t>(head, 4)};
  if (formEnd < 32) return rawSizeRejected;
  const auto packet = media::readForwardUpTo(analysis, formEnd, packetSearchBytes, packetSearchBytes);
  if (!packet.empty() && packet[0] == '<') {
    const std::uint64_t end = packetEnd(packet.first(std::min<std::size_t>(packet.size(), packetSearchBytes)));
    if (end != 0) {
      analysis.outcome.status = RawHitStatus::verified;
      return formEnd + end;
    }
  }
  analysis.outcome.status = RawHitStatus::estimated;
  return media::sizeWithinVolume(analysis, formEnd);
}

}  // namespace orvicel
