#include "carving/formats/documents/pdf_end_search.h"

#include <algorithm>
#include <optional>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/audio_video/media_reads.h"
#include "filesystems/search/marker_finders.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;

constexpr std::uint64_t pdfEndSearchLimit = 0xA00000;  // 10 MiB
constexpr std::uint32_t mostEndSearchSteps = 1'000'000;
constexpr std::uint32_t passBytes = 0x80400;
constexpr std::uint32_t passOverlap = 2'048;
// A pass is read in pieces that double from this size on: most files end
// within a few KiB of where the search begins, and reading the whole pass
// for them would read most of the volume a second time. Pieces overlap as
// passes do (by more than a zero run reaches) and begin at multiples of 16
// bytes into the pass, where the finder's zero blocks lie.
constexpr std::uint32_t firstPieceBytes = 16u << 10;
// How far the start of a zero run is looked for at once, walking back.
constexpr std::uint32_t zerosBackStep = 4'096;
// The zero block of a run ends this many bytes after its start.
constexpr std::uint32_t zeroBlockLast = 15;

// Where the zeros that end at `end` begin, looking back no further than
// `floor`; `end` when the bytes before it cannot be read again.
std::uint64_t startOfZerosBefore(RawAnalysis& analysis, std::uint64_t floor, std::uint64_t end) {
  while (end > floor) {
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(zerosBackStep, end - floor));
    const Bytes bytes = readAhead(analysis, end - length, length, length);
    if (bytes.size() != length) return end;
    const auto nonZero = std::find_if(bytes.rbegin(), bytes.rend(), [](std::uint8_t byte) { return byte != 0; });
    if (nonZero != bytes.rend()) return end - static_cast<std::uint64_t>(nonZero - bytes.rbegin());
    end -= length;
  }
  return end;
}

// The end that findPdfEof finds in `piece` at `found`, which begins the
// piece's bytes at `pieceStart` (from the hit); the pass began at `passStart`.
PdfSearchEnd endFound(RawAnalysis& analysis, Bytes piece, std::uint64_t pieceStart, std::size_t found,
                      std::uint64_t passStart) {
  if (archive_bytes::startsWith(piece, found - 1, "%EOF")) return {PdfSearchEnd::endMark, pieceStart + found + 3};
  // The zero run's block ends at `found`; the file ended at its last byte
  // that is not zero.
  return {PdfSearchEnd::zeroRun, startOfZerosBefore(analysis, passStart, pieceStart + found - zeroBlockLast)};
}

// Where in `piece` the end that findPdfEof reported at `found` begins.
std::size_t endBegins(Bytes piece, std::size_t found) {
  return archive_bytes::startsWith(piece, found - 1, "%EOF") ? found - 1 : found - zeroBlockLast;
}

// The first end in the pass of `length` bytes at `passStart`, as findPdfEof
// finds it in the whole pass; none when the pass holds none.
std::optional<PdfSearchEnd> searchPass(RawAnalysis& analysis, std::uint64_t passStart, std::uint32_t length) {
  std::uint32_t pieceStart = 0;
  std::uint32_t pieceBytes = firstPieceBytes;
  while (true) {
    const std::uint32_t pieceLength = std::min(pieceBytes, length - pieceStart);
    const Bytes piece = readAhead(analysis, passStart + pieceStart, pieceLength, pieceLength);
    if (piece.size() != pieceLength) return PdfSearchEnd{PdfSearchEnd::readFailed, passStart};
    const bool lastPiece = pieceStart + pieceLength == length;
    const std::int64_t found = findPdfEof(piece.data(), pieceLength);
    // An end that begins in the overlap may come after a zero run that this
    // piece holds only in part: the next piece holds both whole.
    if (found >= 0 && (lastPiece || endBegins(piece, static_cast<std::size_t>(found)) < pieceLength - passOverlap)) {
      return endFound(analysis, piece, passStart + pieceStart, static_cast<std::size_t>(found), passStart);
    }
    if (lastPiece) return std::nullopt;
    pieceStart += pieceLength - passOverlap;
    pieceBytes = std::min(pieceBytes * 2, passBytes);
  }
}

}  // namespace

PdfSearchEnd searchPdfEnd(RawAnalysis& analysis, std::uint64_t start, std::uint64_t& searched) {
  std::uint64_t position = start;
  while (true) {
    if (searched > pdfEndSearchLimit || ++analysis.steps > mostEndSearchSteps) return {PdfSearchEnd::limit, position};
    const std::uint64_t room = media::bytesToVolumeEnd(analysis);
    if (position >= room) return {PdfSearchEnd::readFailed, position};
    const std::uint64_t volumeLeft = room - position;
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(passBytes, volumeLeft));
    if (const std::optional<PdfSearchEnd> end = searchPass(analysis, position, length)) return *end;
    if (length >= volumeLeft) return {PdfSearchEnd::readFailed, position + length};
    const std::uint32_t advance = length - passOverlap;
    position += advance;
    searched += advance;
  }
}

}  // namespace orvicel
