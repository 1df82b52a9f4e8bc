#include "carving/formats/documents/pdf.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"
#include "carving/formats/documents/pdf_syntax.h"
#include "carving/formats/documents/pdf_title.h"
#include "filesystems/search/marker_finders.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;

constexpr std::uint64_t searchLimit = 0xA00000;  // 10 MiB
constexpr std::uint32_t stepLimit = 1'000'000;
constexpr std::uint32_t searchReadAhead = 0x80400;
// Each pass searches again the last bytes of the one before, so that an end
// mark or a zero run that straddles two passes is still seen whole.
constexpr std::uint32_t passOverlap = 2'048;
// The linearisation dictionary lies within the first bytes of the file.
constexpr std::size_t linearisationReach = 384;
constexpr std::size_t longestLength = 100;
// The document title is looked for in the file's first bytes only.
constexpr std::uint32_t titleReach = 16u << 10;
// A search that fails to read before passing this many bytes finds no file.
constexpr std::uint64_t shortestFile = 32;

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

struct SearchEnd {
  enum Kind { endMark, zeroRun, limit, readFailed } kind;
  std::uint64_t position;  // from the hit's start: after the mark, at the last file byte + 1, or reached
};

// Searches the next end mark from `start` on, as findPdfEof sees one: the
// first "%EOF", or a long run of zeros like the free space behind a file.
SearchEnd searchEnd(RawAnalysis& analysis, std::uint64_t start, std::uint64_t& searched) {
  std::uint64_t position = start;
  while (true) {
    if (searched > searchLimit || ++analysis.steps > stepLimit) return {SearchEnd::limit, position};
    const Bytes pass = readAhead(analysis, position, searchReadAhead, searchReadAhead);
    if (pass.empty()) return {SearchEnd::readFailed, position};
    const auto length = static_cast<std::uint32_t>(pass.size());
    const std::int64_t found = findPdfEof(pass.data(), length);
    if (found >= 0) {
      const auto at = static_cast<std::size_t>(found);
      if (archive_bytes::startsWith(pass, at - 1, "%EOF")) return {SearchEnd::endMark, position + at + 3};
      // The zero run's block ends at `at`; the file ended at its last
      // byte that is not zero.
      std::size_t end = at >= 15 ? at - 15 : 0;
      while (end > 0 && pass[end - 1] == 0) --end;
      return {SearchEnd::zeroRun, position + end};
    }
    const std::uint64_t volumeLeft = analysis.reader.volumeBytes() - (analysis.hitOffset + position);
    if (length >= volumeLeft) return {SearchEnd::readFailed, position + length};
    const std::uint32_t advance = length > passOverlap ? length - passOverlap : length;
    position += advance;
    searched += advance;
  }
}

}  // namespace

RawSize analysePdf(RawAnalysis& analysis) {
  analysis.outcome.status = RawHitStatus::estimated;
  if (const auto name = nameFromPdfTitle(readAhead(analysis, 0, titleReach, searchReadAhead))) {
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
    const SearchEnd end = searchEnd(analysis, start, searched);
    switch (end.kind) {
      case SearchEnd::endMark: {
        const std::uint64_t fileEnd = afterEndOfLine(analysis, end.position);
        if (updateFollows(analysis, fileEnd)) {
          lastEnd = fileEnd;
          start = fileEnd;
          continue;
        }
        analysis.outcome.status = RawHitStatus::verified;
        return clampToVolume(analysis, fileEnd);
      }
      case SearchEnd::zeroRun:
        return clampToVolume(analysis, std::max(end.position, lastEnd.value_or(0)));
      case SearchEnd::limit:
        return clampToVolume(analysis, end.position);
      case SearchEnd::readFailed:
        if (lastEnd) return clampToVolume(analysis, *lastEnd);
        return end.position > shortestFile ? clampToVolume(analysis, end.position) : rawSizeRejected;
    }
  }
}

}  // namespace orvicel
