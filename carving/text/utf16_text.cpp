// A UTF-16 text at a unit: the units must fill the unit, or end where a zero
// fill begins and be plain ASCII, and hold line breaks; then it is measured
// and classified. A web page is named by its title; other UTF-16 texts get
// no name of their own.
#include <cstddef>

#include "carving/text/text_classification.h"
#include "carving/text/text_detection.h"
#include "carving/text/text_kind_indexes.h"
#include "carving/text/text_naming.h"
#include "carving/text/text_statistics.h"
#include "filesystems/search/text_tests.h"

namespace orvicel {
namespace {

constexpr std::size_t leastUtf16Fill = 16;
constexpr std::size_t shortestUtf16Run = 384;

// The last unit of ASCII text ends in a zero byte, so a text that ends where
// the fill begins leaves one zero more than the bytes it does not cover.
bool fitsUtf16ZeroFill(TextBytes unit, std::size_t run, std::size_t zeros) {
  if (zeros < leastUtf16Fill) return true;
  return run <= 513 && 513 - run == zeros && isUtf16Ascii(unit.first(run));
}

bool hasUtf16TextShape(TextBytes run, std::size_t zeros) {
  const Utf16ControlCounts counts = countTextControlChars(run);
  return ((counts.spaces > 2 || counts.tabs > 2) && counts.carriageReturns > 1) || counts.lineFeeds > 1 ||
         zeros > leastUtf16Fill;
}

}  // namespace

RawTextHit detectUtf16Text(RawAnalysis& analysis, const TextScanFlags& flags) {
  RawTextHit hit;
  const auto firstUnit = firstUnitOf(analysis);
  if (!firstUnit || (*firstUnit)[0] == 0) return hit;
  const TextBytes unit = *firstUnit;
  const std::size_t units = countTextUnits(unit.data(), static_cast<std::uint32_t>(unit.size() / 2));
  if (units == 0) return hit;
  const std::size_t run = 2 * units;

  const std::size_t zeros = trailingZeroCount(unit);
  if (!fitsUtf16ZeroFill(unit, run, zeros)) return hit;
  if (run <= shortestUtf16Run && (zeros < leastUtf16Fill || units <= 3)) return hit;
  if (!hasUtf16TextShape(unit.first(run), zeros)) return hit;

  const auto size = textSize(analysis, run, TextForm::utf16, flags);
  if (!size) return hit;
  hit.type = classifyUtf16Text(unit);
  hit.size = *size;
  hit.fillsFirstUnit = run == unit.size();
  if (hit.type == raw_type::html) nameTextHit(TextNameSource::utf16HtmlTitle, analysis, hit.size, hit.foundName);
  return hit;
}

}  // namespace orvicel
