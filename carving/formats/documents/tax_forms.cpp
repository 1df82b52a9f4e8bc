/*
 * Sizes two kinds of tax-form files from their text headers. analysePity2012 runs a HeaderCursor
 * over the first 4,096 bytes in a fixed order: a digit run at 15, separators and an optional
 * marker that refines the type. Then come 18 skipped bytes and three digit runs, whose middle one
 * is the form's byte count. A header that ends early or has too many separators gives a 32 MiB
 * estimate. analysePity2013 names the index by a year found near its start and ends it after a
 * blank line within its first 508 bytes.
 */
#include "carving/formats/documents/tax_forms.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

constexpr std::uint32_t taxFormHeadBytes = 4'096;
constexpr std::uint32_t firstNumberAt = 15;
constexpr std::uint32_t longestDigitRun = 129;
constexpr std::uint32_t mostDigitsOfCount = 18;  // never overflows a u64
constexpr std::uint32_t mostSeparators = 16;
constexpr std::uint32_t textFormSkip = 18;
// A header that cannot be read to its count leaves a generous estimate.
constexpr std::uint64_t unreadableHeaderGuess = 32 * 1024 * 1024;

// A cursor over the header's bytes; running off them is a failure the
// caller turns into the estimate.
class HeaderCursor {
 public:
  explicit HeaderCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool atEnd() const { return at_ >= bytes_.size(); }
  std::size_t offset() const { return at_; }
  // Clamped, so rest() stays a valid subspan however far a caller skips.
  void advance(std::size_t count) { at_ = std::min(bytes_.size(), at_ + count); }
  std::span<const std::uint8_t> rest() const { return bytes_.subspan(at_); }

  // Skips a run of digits (at most 129) and the byte that ends it; the
  // run's value when it has at most 18 digits.
  std::uint64_t digitRun() {
    std::uint64_t value = 0;
    std::uint32_t digits = 0;
    while (!atEnd() && digits < longestDigitRun && std::isdigit(bytes_[at_])) {
      if (digits < mostDigitsOfCount) value = value * 10 + (bytes_[at_] - '0');
      ++digits;
      ++at_;
    }
    // The ending byte is skipped even when no digit was found, or when the run stopped at 129
    // digits with a digit next. "1234 " yields 1234 with the cursor past the space.
    advance(1);
    return digits <= mostDigitsOfCount ? value : 0;
  }

  // Skips up to 16 of the separator bytes; false when more follow.
  bool skipSeparators(std::string_view separators) {
    // Sixteen separators followed by another byte pass. A seventeenth separator, or reaching the
    // end, fails.
    for (std::uint32_t skipped = 0; !atEnd() && separators.find(static_cast<char>(bytes_[at_])) != std::string_view::npos; ++skipped) {
      if (skipped == mostSeparators) return false;
      ++at_;
    }
    return !atEnd();
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

RawSize guessed(RawAnalysis& analysis) {
  analysis.outcome.status = RawHitStatus::estimated;
  return media::sizeWithinVolume(analysis, unreadableHeaderGuess);
}

// Data bytes are upper-cased before comparing, so `text` must be given in upper case; "2012ng" in
// the data matches "2012NG".
bool containsAsUpperCase(std::span<const std::uint8_t> bytes, std::string_view text) {
  const auto match = std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                                 [](std::uint8_t byte, char wanted) { return std::toupper(byte) == wanted; });
  return match != bytes.end();
}

}  // namespace

RawSize analysePity2012(RawAnalysis& analysis) {
  HeaderCursor cursor(media::readForwardUpTo(analysis, 0, taxFormHeadBytes, taxFormHeadBytes));
  cursor.advance(firstNumberAt);
  cursor.digitRun();
  if (!cursor.skipSeparators(std::string_view("\n \xFE", 3))) return guessed(analysis);
  if (media::hasTextAt(cursor.rest(), 0, "F3I_TextZ")) analysis.outcome.refinedType = raw_type::pity2012;
  cursor.advance(textFormSkip);
  cursor.digitRun();
  // The middle of the three numbers is the form's byte count; one longer than 18 digits reads as
  // 0.
  const std::uint64_t formBytes = cursor.digitRun();
  cursor.digitRun();
  if (!cursor.skipSeparators("\n ")) return guessed(analysis);
  return media::sizeWithinVolume(analysis, formBytes + firstNumberAt + cursor.offset());
}

RawSize analysePity2013(RawAnalysis& analysis) {
  constexpr std::uint32_t nameSearchBytes = 320;
  constexpr std::size_t lastMarkAt = 508;
  constexpr std::size_t firstMarkAt = 32;
  constexpr std::uint64_t indexWithoutMark = 1'024;
  const auto head = media::readForwardUpTo(analysis, 0, lastMarkAt + 4, taxFormHeadBytes);
  const auto nameArea = head.first(std::min<std::size_t>(head.size(), nameSearchBytes));
  std::u16string_view name = u"PITY2013NG.index";
  // 2012 is checked before 2014, and either overrides the 2013 name.
  if (containsAsUpperCase(nameArea, "2012NG")) {
    name = u"PITY2012NG.index";
  } else if (containsAsUpperCase(nameArea, "2014NG")) {
    name = u"PITY2014NG.index";
  }
  analysis.outcome.foundName.assign(name);
  // Walking back from byte 508, the last CR LF CR LF that begins between 32 and 507 is taken. The
  // size returned is the byte after it.
  for (std::size_t at = std::min(lastMarkAt, head.size()); at-- > firstMarkAt;) {
    if (media::hasTextAt(head, at, "\r\n\r\n")) return at + 4;
  }
  // Without that mark the index is taken as 1 KiB, cut to the volume.
  return media::sizeWithinVolume(analysis, indexWithoutMark);
}

}  // namespace orvicel
