/*
 * Sizes a Houdini scene hit one of two ways, chosen by its first bytes: an ASCII cpio archive is
 * walked entry by entry to its trailer, and any other hit is searched for "!!!" followed by a NUL.
 * Both paths set the outcome status themselves. Only a size that is not rejected leads on to
 * naming, which rereads the hit's first bytes for the HIPFILE command. Offsets are counted from
 * the hit's start, and the cpio walk draws on the analysis's shared step budget.
 */
#include "carving/formats/models/houdini_scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/reader/pattern_across_units.h"
#include "carving/text/found_name.h"
#include "core/windows1250.h"

namespace orvicel {

namespace {

// The portable ASCII cpio header is 76 bytes of magic and fixed-width octal fields; the name's
// length sits at 59 in 6 digits and the data's at 65 in 11.
constexpr std::uint32_t cpioHeaderBytes = 76;
constexpr std::uint32_t cpioNameSizeAt = 59;
constexpr std::uint32_t cpioFileSizeAt = 65;
constexpr std::uint32_t entryLimit = 1'000'000;
constexpr std::uint32_t entryReadAhead = 0x80400;
// Its stated name length counts the NUL too, 11 bytes.
constexpr std::string_view trailerName = "TRAILER!!!";
constexpr std::uint32_t nameSearchBytes = 4'096;
constexpr std::uint32_t longestPath = 1'024;
// The licensed variants are searched for their trailer mark this far.
constexpr std::uint64_t startSectionSearch = 1ull << 30;
constexpr std::uint64_t otherSearch = 128ull << 20;
// The mark is "!!!" with its NUL.
constexpr std::array<std::uint8_t, 4> trailerMark{'!', '!', '!', 0};

// An octal field of the cpio header; false on any other byte.
bool octalField(std::span<const std::uint8_t> header, std::size_t at, std::size_t width, std::uint64_t& value) {
  value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    // A short read leaves the header smaller than the field, which fails the same way as a
    // non-octal byte.
    if (i >= header.size() || header[i] < '0' || header[i] > '7') return false;
    value = value * 8 + (header[i] - '0');
  }
  return true;
}

// The archive's entries, each a header, its NUL-ended name and its data,
// up to and including the trailer entry.
RawSize cpioArchiveSize(RawAnalysis& analysis) {
  std::uint64_t at = 0;
  while (media::takeStep(analysis, entryLimit)) {
    const auto header = media::readForward(analysis, at, cpioHeaderBytes, entryReadAhead);
    std::uint64_t nameBytes = 0;
    std::uint64_t dataBytes = 0;
    if (!media::hasTextAt(header, 0, "070707") || !octalField(header, cpioNameSizeAt, 6, nameBytes) ||
        !octalField(header, cpioFileSizeAt, 11, dataBytes) || nameBytes == 0) {
      // A bad header ends the walk, and with no trailer reached the hit is rejected.
      break;
    }
    const auto name = media::readForward(analysis, at + cpioHeaderBytes, static_cast<std::uint32_t>(nameBytes), entryReadAhead);
    if (name.empty()) break;
    // A trailer entry with an 11-byte name and no data moves `at` by 76 + 11 + 0 = 87.
    at += cpioHeaderBytes + nameBytes + dataBytes;
    if (nameBytes == trailerName.size() + 1 && media::hasTextAt(name, 0, trailerName)) {
      analysis.outcome.status = RawHitStatus::verified;
      return media::sizeWithinVolume(analysis, at);
    }
  }
  return rawSizeRejected;
}

// A trailer mark ends the scene unless a comment follows it (text that
// quotes the mark), and only where the scene's first section is ".start"
// or the mark closes a "FILE!!!" record.
RawSize licensedSceneSize(RawAnalysis& analysis) {
  // ".sta" at 34 is taken as a first section of ".start", which accepts any unquoted mark and
  // widens the search to 1 GiB.
  const bool startsWithStart = media::hasTextAt(analysis.unit, 34, ".sta");
  const std::uint64_t limit = startsWithStart ? startSectionSearch : otherSearch;
  std::uint64_t from = 0;
  for (;;) {
    const PatternSearchResult found = findPatternAcrossUnits(analysis.reader, trailerMark, analysis.hitOffset + from,
                                                             limit - std::min(limit, from), analysis.steps, [] { return false; });
    if (!found.found()) break;
    const std::uint64_t markAt = from + found.distance;
    const auto behind = media::readForwardUpTo(analysis, markAt + trailerMark.size(), 2, entryReadAhead);
    if (media::hasTextAt(behind, 0, "# ") || media::hasTextAt(behind, 0, "/*")) {
      // Skips the 4-byte mark and the 2 bytes checked behind it.
      from = markAt + 6;
      continue;
    }
    // The four bytes before the mark; a mark in the first four bytes has none.
    const auto record = markAt >= 4 ? media::readAt(analysis, markAt - 4, 4) : std::span<const std::uint8_t>{};
    if (startsWithStart || media::hasTextAt(record, 0, "FILE")) {
      analysis.outcome.status = RawHitStatus::verified;
      // A mark at 1000 after "FILE" gives a size of 1004.
      return markAt + trailerMark.size();
    }
    from = markAt + trailerMark.size();
  }
  analysis.outcome.status = RawHitStatus::estimated;
  // With no accepted mark the size ends after the last rejected one; when that is within the first
  // 32 bytes, or no mark was seen, the hit is rejected.
  return from > 32 ? media::sizeWithinVolume(analysis, from) : rawSizeRejected;
}

// "set -g HIPFILE = '/shots/scene.hip'" names the scene "scene.hip".
void nameFromHipFile(RawAnalysis& analysis) {
  constexpr std::string_view command = "set -g hipfile = '";
  const auto head = media::readForwardUpTo(analysis, 0, nameSearchBytes, nameSearchBytes);
  const auto area = head.first(std::min<std::size_t>(head.size(), nameSearchBytes));
  const auto match = std::search(area.begin(), area.end(), command.begin(), command.end(),
                                 [](std::uint8_t byte, char wanted) { return std::tolower(byte) == wanted; });
  if (match == area.end()) return;
  const std::size_t pathAt = static_cast<std::size_t>(match - area.begin()) + command.size();
  const auto rest = head.subspan(pathAt, std::min<std::size_t>(head.size() - pathAt, longestPath));
  const auto quote = std::find(rest.begin(), rest.end(), '\'');
  if (quote == rest.end()) return;
  const auto path = rest.first(static_cast<std::size_t>(quote - rest.begin()));
  const auto slash = std::find(path.rbegin(), path.rend(), '/');
  // A path with no '/' gives no name.
  if (slash == path.rend()) return;
  std::u16string name;
  for (const std::uint8_t byte : path.last(static_cast<std::size_t>(slash - path.rbegin()))) name += widenWindows1250(byte);
  // The empty extension leaves the name with the one in the path.
  setFoundName(analysis.outcome.foundName, name, u"");
}

}  // namespace

RawSize analyseHip(RawAnalysis& analysis) {
  const RawSize size = media::hasTextAt(analysis.unit, 0, "070707") ? cpioArchiveSize(analysis) : licensedSceneSize(analysis);
  // Naming waits for an accepted size, so a rejected hit is left unnamed.
  if (size != rawSizeRejected) nameFromHipFile(analysis);
  return size;
}

}  // namespace orvicel
