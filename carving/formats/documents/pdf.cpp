#include "carving/formats/documents/pdf.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"
#include "carving/formats/documents/pdf_end_search.h"
#include "carving/formats/documents/pdf_syntax.h"
#include "carving/formats/documents/pdf_title.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;

// The linearisation dictionary lies within the first bytes of the file.
constexpr std::size_t linearisationReach = 384;
constexpr std::size_t longestLength = 100;
// The document title is looked for in the file's first bytes only.
constexpr std::uint32_t titleReach = 16u << 10;
// A search that fails to read before passing this many bytes finds no file.
constexpr std::uint64_t shortestPdf = 32;

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The "/L n" of a linearisation dictionary near the start, if any.
std::optional<std::uint64_t> linearisedLength(Bytes unit) {
  const std::string_view head = archive_bytes::text(unit, 0, linearisationReach + 3);
  for (std::size_t at = head.find("/L "); at != std::string_view::npos; at = head.find("/L ", at + 1)) {
    const std::string_view digits = archive_bytes::text(unit, at + 3, longestLength);
    if (digits.empty() || !isDigit(static_cast<std::uint8_t>(digits[0]))) continue;
    std::uint64_t length = 0;
    for (const char c : digits) {
      if (!isDigit(static_cast<std::uint8_t>(c))) break;
      const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
      if (length > (UINT64_MAX - digit) / 10) return std::nullopt;
      length = length * 10 + digit;
    }
    // A length shorter than the dictionary that states it is damage.
    return length > at ? std::optional<std::uint64_t>(length) : std::nullopt;
  }
  return std::nullopt;
}

// The end of the line that "%%EOF" ends at `end`: one CR, LF or CR LF.
std::uint64_t afterEndOfLine(RawAnalysis& analysis, std::uint64_t end) {
  const Bytes next = readAhead(analysis, end, 2, 0);
  if (archive_bytes::startsWith(next, 0, "\r\n")) return end + 2;
  if (!next.empty() && (next[0] == '\r' || next[0] == '\n')) return end + 1;
  return end;
}

// Whether an incremental update follows at `end`: after white space, an
// object ("12 0 obj") or a cross-reference section ("xref").
bool updateFollows(RawAnalysis& analysis, std::uint64_t end) {
  const Bytes next = readAhead(analysis, end, 64, 0);
  std::size_t at = 0;
  while (at < next.size() && isPdfSpace(next[at])) ++at;
  if (archive_bytes::startsWith(next, at, "xref")) return true;
  for (int number = 0; number < 2; ++number) {
    const std::size_t digits = at;
    while (at < next.size() && isDigit(next[at])) ++at;
    if (at == digits || at >= next.size() || !isPdfSpace(next[at])) return false;
    while (at < next.size() && isPdfSpace(next[at])) ++at;
  }
  return archive_bytes::startsWith(next, at, "obj");
}

}  // namespace

RawSize analysePdf(RawAnalysis& analysis) {
  analysis.outcome.status = RawHitStatus::estimated;
  if (const auto name = nameFromPdfTitle(readAhead(analysis, 0, titleReach, titleReach))) {
    analysis.outcome.foundName.assign(*name);
  }
  std::uint64_t start = 0;
  std::optional<std::uint64_t> lastEnd;
  if (const std::optional<std::uint64_t> length = linearisedLength(analysis.unit)) {
    // An update appended to a linearised file is not in its length.
    if (!updateFollows(analysis, *length)) {
      const Bytes tail = readAhead(analysis, *length >= 32 ? *length - 32 : 0, 32, 0);
      if (archive_bytes::containsWithin(tail, 0, tail.size(), "%EOF")) analysis.outcome.status = RawHitStatus::verified;
      return clampToVolume(analysis, *length);
    }
    start = *length;
    lastEnd = *length;
  }

  std::uint64_t searched = 0;
  while (true) {
    const PdfSearchEnd end = searchPdfEnd(analysis, start, searched);
    switch (end.kind) {
      case PdfSearchEnd::endMark: {
        const std::uint64_t fileEnd = afterEndOfLine(analysis, end.position);
        if (updateFollows(analysis, fileEnd)) {
          lastEnd = fileEnd;
          start = fileEnd;
          continue;
        }
        analysis.outcome.status = RawHitStatus::verified;
        return clampToVolume(analysis, fileEnd);
      }
      case PdfSearchEnd::zeroRun:
        return clampToVolume(analysis, std::max(end.position, lastEnd.value_or(0)));
      case PdfSearchEnd::limit:
        return clampToVolume(analysis, end.position);
      case PdfSearchEnd::readFailed:
        if (lastEnd) return clampToVolume(analysis, *lastEnd);
        return end.position > shortestPdf ? clampToVolume(analysis, end.position) : rawSizeRejected;
    }
  }
}

}  // namespace orvicel
