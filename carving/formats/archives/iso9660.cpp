#include <array>
#include <string>

#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/archive_bytes.h"
#include "core/text_copy.h"

namespace orvicel {

RawSize analyseIso(RawAnalysis& analysis) {
  const auto unit = analysis.unit;
  // The volume's size in 64 bits: a DVD image passes 4 GiB.
  const std::uint64_t size =
      std::uint64_t{archive_bytes::le<std::uint16_t>(unit, 128)} * archive_bytes::le<std::uint32_t>(unit, 80);
  if (size < 512) return rawSizeRejected;

  const std::string_view identifier = archive_bytes::text(unit, 40, 32);
  std::array<char16_t, 33> name{};
  const std::size_t length = narrowToWideUntilControl(identifier, name);
  if (length > 0) {
    std::u16string text(name.data(), length);
    text += u".iso";
    analysis.outcome.foundName.assign(text);
  }

  // The image starts 32 KiB before the descriptor, or at the volume's start
  // when the descriptor lies closer to it; it ends with the volume at most.
  const std::uint64_t start = analysis.hitOffset >= isoDescriptorOffset ? analysis.hitOffset - isoDescriptorOffset : 0;
  const std::uint64_t room = analysis.reader.volumeBytes() > start ? analysis.reader.volumeBytes() - start : 0;
  if (size > room) {
    analysis.outcome.status = RawHitStatus::estimated;
    return room;
  }
  return size;
}

}  // namespace orvicel
