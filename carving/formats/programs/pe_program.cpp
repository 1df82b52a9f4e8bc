#include "carving/formats/programs/pe_program.h"

#include <algorithm>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

using media::littleEndianAt;

constexpr std::uint32_t newHeaderField = 60;
constexpr std::uint32_t firstNewHeader = 17;
constexpr std::uint32_t lastNewHeader = 4'095;
constexpr std::uint32_t coffHeaderBytes = 24;  // "PE\0\0" and the file header
constexpr std::uint32_t sectionHeaderBytes = 40;
constexpr std::uint32_t symbolBytes = 18;
constexpr std::uint32_t mostSymbols = 16 * 1024 * 1024;
constexpr std::uint32_t mostStringBytes = 256 * 1024 * 1024;
// Symbols follow the last section's data, at most a file alignment on.
constexpr std::uint32_t fileAlignmentSlack = 64 * 1024;
constexpr std::uint16_t dllFlag = 0x2000;
constexpr std::uint16_t pe32Magic = 0x10B;
constexpr std::uint16_t pe32PlusMagic = 0x20B;
constexpr std::uint32_t certificateDirectory = 4;
// A header whose signature is not PE (NE, LE) names no extent we read.
constexpr std::uint64_t unknownNewExecutableBytes = 1 << 20;
// The section table must come with the header: more than this is no header.
constexpr std::uint32_t mostHeaderBytes = 256 * 1024;
constexpr std::uint32_t peHeaderReadAhead = 16 * 1024;

enum class Kind { program, library };

// MZ pages of 512 bytes, the last one holding `bytesInLastPage` (0: full).
RawSize dosProgramSize(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  const std::uint16_t bytesInLastPage = littleEndianAt<std::uint16_t>(head, 2);
  const std::uint16_t pages = littleEndianAt<std::uint16_t>(head, 4);
  const std::uint64_t headerBytes = std::uint64_t{littleEndianAt<std::uint16_t>(head, 8)} * 16;
  if (pages == 0 || bytesInLastPage >= 512) return rawSizeRejected;
  const std::uint64_t size = std::uint64_t{pages} * 512 - (bytesInLastPage == 0 ? 0 : 512 - bytesInLastPage);
  if (headerBytes < 32 || headerBytes > size) return rawSizeRejected;
  return media::sizeWithinVolume(analysis, size);
}

struct ImageExtent {
  std::uint64_t end = 0;
  void cover(std::uint64_t offset, std::uint64_t bytes) {
    if (bytes != 0) end = std::max(end, offset + bytes);
  }
};

// The COFF string table follows the symbols and starts with its own length.
// A linker that strips its symbols may leave the pointer behind: a table
// that does not follow the image's data, or that no image carries, is none.
void coverSymbols(RawAnalysis& analysis, std::span<const std::uint8_t> header, ImageExtent& extent) {
  const std::uint32_t symbolsAt = littleEndianAt<std::uint32_t>(header, 12);
  const std::uint32_t symbolCount = littleEndianAt<std::uint32_t>(header, 16);
  if (symbolsAt < extent.end || symbolsAt - extent.end >= fileAlignmentSlack || symbolCount == 0 ||
      symbolCount > mostSymbols) {
    return;
  }
  const std::uint64_t stringsAt = symbolsAt + std::uint64_t{symbolCount} * symbolBytes;
  extent.cover(symbolsAt, stringsAt - symbolsAt);
  const auto strings = media::readAt(analysis, stringsAt, 4);
  const std::uint32_t stringBytes = littleEndianAt<std::uint32_t>(strings, 0);
  if (stringBytes >= 4 && stringBytes <= mostStringBytes) extent.cover(stringsAt, stringBytes);
}

// The certificate table's address is a file offset, not an RVA: signing
// appends it behind the image.
void coverCertificates(std::span<const std::uint8_t> header, std::uint32_t optionalHeaderBytes, ImageExtent& extent) {
  const auto optional = header.subspan(coffHeaderBytes, optionalHeaderBytes);
  const std::uint16_t magic = littleEndianAt<std::uint16_t>(optional, 0);
  const std::size_t directoriesAt = magic == pe32Magic ? 96 : magic == pe32PlusMagic ? 112 : 0;
  if (directoriesAt == 0) return;
  const std::uint32_t directoryCount = littleEndianAt<std::uint32_t>(optional, directoriesAt - 4);
  if (directoryCount <= certificateDirectory) return;
  const std::size_t entry = directoriesAt + certificateDirectory * 8;
  extent.cover(littleEndianAt<std::uint32_t>(optional, entry), littleEndianAt<std::uint32_t>(optional, entry + 4));
}

// The 16-bit Windows (NE) and the linear (LE, LX) headers.
bool isOtherNewHeader(std::span<const std::uint8_t> header) {
  return media::hasTextAt(header, 0, "NE") || media::hasTextAt(header, 0, "LE") || media::hasTextAt(header, 0, "LX");
}

RawSize analysePe(RawAnalysis& analysis, Kind kind) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "MZ")) return rawSizeRejected;
  const std::uint32_t peAt = littleEndianAt<std::uint32_t>(head, newHeaderField);
  if (peAt < firstNewHeader || peAt > lastNewHeader) {
    return kind == Kind::program ? dosProgramSize(analysis) : rawSizeRejected;
  }
  const auto coff = media::readAt(analysis, peAt, coffHeaderBytes);
  if (!media::hasTextAt(coff, 0, std::string_view("PE\0\0", 4))) {
    // A DOS program's own bytes may stand where a newer program keeps its
    // new header's offset (even one past the volume's end): only a new
    // header's signature says it has one.
    if (!isOtherNewHeader(coff)) return kind == Kind::program ? dosProgramSize(analysis) : rawSizeRejected;
    analysis.outcome.status = RawHitStatus::estimated;
    return media::sizeWithinVolume(analysis, unknownNewExecutableBytes);
  }
  // The dispatch sees only a PE header within the first unit; a library
  // whose header lies further comes here as a program and is re-typed.
  const bool isLibrary = (littleEndianAt<std::uint16_t>(coff, 22) & dllFlag) != 0;
  if (kind == Kind::library && !isLibrary) return rawSizeRejected;
  if (kind == Kind::program && isLibrary) analysis.outcome.refinedType = raw_type::dll;

  const std::uint16_t sectionCount = littleEndianAt<std::uint16_t>(coff, 6);
  const std::uint16_t optionalHeaderBytes = littleEndianAt<std::uint16_t>(coff, 20);
  const std::uint32_t headerBytes = coffHeaderBytes + optionalHeaderBytes + std::uint32_t{sectionCount} * sectionHeaderBytes;
  if (sectionCount == 0 || headerBytes > mostHeaderBytes) return rawSizeRejected;
  const auto header = media::readForward(analysis, peAt, headerBytes, std::max(headerBytes, peHeaderReadAhead));
  if (header.size() < headerBytes) return rawSizeRejected;

  ImageExtent extent;
  extent.cover(0, std::uint64_t{peAt} + headerBytes);
  for (std::uint32_t i = 0; i < sectionCount; ++i) {
    const std::size_t section = coffHeaderBytes + optionalHeaderBytes + std::size_t{i} * sectionHeaderBytes;
    extent.cover(littleEndianAt<std::uint32_t>(header, section + 20), littleEndianAt<std::uint32_t>(header, section + 16));
  }
  coverSymbols(analysis, header, extent);
  coverCertificates(header, optionalHeaderBytes, extent);
  return media::sizeWithinVolume(analysis, extent.end);
}

}  // namespace

RawSize analyseExe(RawAnalysis& analysis) { return analysePe(analysis, Kind::program); }

RawSize analyseDll(RawAnalysis& analysis) { return analysePe(analysis, Kind::library); }

}  // namespace orvicel
