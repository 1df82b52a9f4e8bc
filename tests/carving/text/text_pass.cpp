/*
 * Builds test volumes of pseudo-random noise with one text laid into them, and runs the text
 * detectors over them the way the carving walk does. noiseVolumeWith puts the text after some
 * units of noise, pads it with zeros to its unit's end plus one spare unit, then adds more noise.
 * runTextPass walks the volume unit by unit and resets the reader's scan buffer to the aligned
 * window holding each unit. It skips empty units, tries the eight-bit detector and then the UTF-16
 * one, and jumps past whatever a hit covers. detectAt runs a single detector at a single offset,
 * and utf16Of builds the expected UTF-16 names.
 */
#include "tests/carving/text/text_pass.h"

#include <algorithm>

#include "carving/dispatch/empty_unit.h"
#include "carving/reader/carve_reader.h"

namespace orvicel::test {
namespace {

// True when the first two code units are ASCII stored little-endian (a nonzero byte then a zero,
// twice, as in "H\0i\0"), or when the unit opens with the FF FE byte order mark. It reads bytes 0
// to 3, so the unit must hold at least four bytes.
bool looksUtf16(std::span<const std::uint8_t> unit) {
  const bool ascii = unit[1] == 0 && unit[3] == 0 && unit[0] != 0 && unit[2] != 0;
  return ascii || (unit[0] == 0xFF && unit[1] == 0xFE);
}

// The offset is supplied by the caller, the byte position the detector was started at, and the
// hit's name is copied into an owned u16string.
FoundText foundOf(std::uint64_t offset, const RawTextHit& hit) {
  return {offset, hit.type, hit.size, std::u16string(hit.foundName.text()), hit.fillsFirstUnit};
}

}  // namespace

// A xorshift generator with shifts 13, 7 and 17, where each byte is the top eight bits of the
// state after one step. OR-ing the seed with 1 keeps the state nonzero, because xorshift maps zero
// to zero. The same seed always gives the same bytes.
std::vector<std::uint8_t> noiseBytes(std::size_t count, std::uint64_t seed) {
  std::vector<std::uint8_t> bytes(count);
  std::uint64_t state = seed | 1;
  for (std::uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<std::uint8_t>(state >> 56);
  }
  return bytes;
}

NoiseVolume noiseVolumeWith(std::span<const std::uint8_t> text, std::uint32_t unitBytes, std::size_t leadUnits,
                            std::size_t trailUnits) {
  // Rounds the text up to whole units and adds one unit of zeros. For example, 1000 bytes on
  // 512-byte units gives 2 + 1 = 3 units, so the text ends at byte 1000 of that span and 536 zero
  // bytes follow it before the trailing noise.
  const std::size_t textUnits = (text.size() + unitBytes - 1) / unitBytes + 1;
  NoiseVolume volume;
  // The seed depends on the text's size, so a given sample always lands in the same noise and each
  // test run is repeatable.
  volume.bytes = noiseBytes((leadUnits + textUnits + trailUnits) * unitBytes, 0x5EED0000u + text.size());
  volume.textOffset = leadUnits * unitBytes;
  const auto place = volume.bytes.begin() + static_cast<std::ptrdiff_t>(volume.textOffset);
  // The whole span is zeroed before the text is copied over its start, so every byte between the
  // text's end and the trailing noise is zero.
  std::fill_n(place, textUnits * unitBytes, std::uint8_t{0});
  std::copy(text.begin(), text.end(), place);
  return volume;
}

FoundText detectAt(std::span<const std::uint8_t> volume, std::uint32_t unitBytes, std::uint64_t offset,
                   Detector detector, const TextScanFlags& flags, std::uint32_t bufferUnits,
                   std::uint32_t stepsBefore) {
  MemoryCarveSource source(volume, unitBytes);
  CarveReader reader(source);
  // Clamps the buffer to what is left of the volume from offset. For example, a 4096-byte volume
  // with offset 3584, bufferUnits 4 and 512-byte units gives min(2048, 512) = 512 bytes.
  const std::size_t bufferBytes =
      std::min<std::size_t>(std::size_t{bufferUnits} * unitBytes, volume.size() - static_cast<std::size_t>(offset));
  const auto buffer = volume.subspan(static_cast<std::size_t>(offset), bufferBytes);
  // The reader is told which unit the buffer starts at. The division drops any remainder, so
  // offset is expected to be unit-aligned.
  reader.setScanBuffer(buffer, offset / unitBytes);
  RawAnalysis analysis{buffer, offset, reader, 0, {}};
  analysis.steps = stepsBefore;
  const RawTextHit hit =
      detector == Detector::eightBit ? detectEightBitText(analysis, flags) : detectUtf16Text(analysis, flags);
  return foundOf(offset, hit);
}

std::vector<FoundText> runTextPass(std::span<const std::uint8_t> volume, std::uint32_t unitBytes,
                                   std::uint32_t bufferUnits, const TextScanFlags& flags) {
  MemoryCarveSource source(volume, unitBytes);
  CarveReader reader(source);
  TextDetection detection(flags);
  std::vector<FoundText> found;
  const std::uint64_t units = source.unitCount();
  std::uint64_t unit = 0;
  while (unit < units) {
    // The buffer is aligned to a multiple of bufferUnits rather than starting at the current unit.
    // With bufferUnits 8, unit 13 lies in the buffer of units 8 to 15, and the last buffer is cut
    // short at the volume's end. bufferUnits must be nonzero for the modulo.
    const std::uint64_t bufferFirst = unit - unit % bufferUnits;
    const std::uint64_t bufferEnd = std::min<std::uint64_t>(bufferFirst + bufferUnits, units);
    const auto buffer = volume.subspan(static_cast<std::size_t>(bufferFirst * unitBytes),
                                       static_cast<std::size_t>((bufferEnd - bufferFirst) * unitBytes));
    reader.setScanBuffer(buffer, bufferFirst);
    // here runs from the current unit to the end of the buffer, so a detector sees later bytes
    // directly only up to the buffer's end and beyond that through the reader.
    const auto here = buffer.subspan(static_cast<std::size_t>((unit - bufferFirst) * unitBytes));
    // Only the first rawUnitHeadBytes of the unit are tested. An empty unit advances the walk by
    // exactly one unit.
    if (isEmptyUnit(RawUnitHead(here.data(), rawUnitHeadBytes))) {
      ++unit;
      continue;
    }
    RawAnalysis analysis{here, unit * unitBytes, reader, 0, {}};
    RawTextHit hit = detection.detectTextBlock(analysis);
    // UTF-16 is tried only when the eight-bit detector found nothing and the unit opens like
    // UTF-16. It gets a fresh analysis, so nothing from the first attempt carries over.
    if (hit.size == 0 && looksUtf16(here)) {
      RawAnalysis utf16Analysis{here, unit * unitBytes, reader, 0, {}};
      hit = detection.detectUtf16TextBlock(utf16Analysis);
    }
    if (hit.size == 0) {
      ++unit;
      continue;
    }
    found.push_back(foundOf(unit * unitBytes, hit));
    // Skips every unit the hit covers, rounded up. A 1000-byte hit on 512-byte units moves on 2
    // units, so the walk resumes at the zero-padded unit behind the text.
    unit += (hit.size + unitBytes - 1) / unitBytes;
  }
  return found;
}

// Reads the sequence length from the lead byte: below 0x80 one byte, below 0xE0 two bytes with 5
// payload bits, otherwise three bytes with 4. Each continuation byte adds 6 bits. For example, "é"
// is C3 A9, so 0x03 << 6 | 0x29 = 0xE9, and "€" is E2 82 AC, giving 0x2, then 0x82, then 0x20AC.
std::u16string utf16Of(std::string_view utf8) {
  std::u16string text;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[at]);
    const std::size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
    std::uint32_t code = extra == 0 ? lead : lead & (extra == 1 ? 0x1Fu : 0x0Fu);
    for (std::size_t k = 1; k <= extra; ++k) code = code << 6 | (static_cast<std::uint8_t>(utf8[at + k]) & 0x3Fu);
    text.push_back(static_cast<char16_t>(code));
    at += extra + 1;
  }
  return text;
}

}  // namespace orvicel::test
