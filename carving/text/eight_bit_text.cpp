// An 8-bit text at a unit: the text run must fill the unit, or end exactly
// where a zero fill begins with a plain last line, and hold the spaces and
// line breaks that text has; then it is measured, classified and named.
#include <cstddef>

#include "carving/text/text_classification.h"
#include "carving/text/text_detection.h"
#include "carving/text/text_naming.h"
#include "carving/text/text_search.h"
#include "carving/text/text_statistics.h"
#include "filesystems/search/text_tests.h"

namespace orvicel {
namespace {

constexpr std::size_t fillHead = 512;             // the zero fill is looked for in the first 512 bytes
constexpr std::size_t leastEightBitFill = 16;     // fewer trailing zeros are data, not a fill
constexpr std::size_t shortestEightBitRun = 384;  // a shorter run is text only before a fill
constexpr std::size_t jsonGap = 16;

std::uint32_t textBytesIn(TextBytes bytes) {
  return countTextBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Serialised JSON may carry a short binary value; when text resumes after
// it and runs to the unit's end, the unit is one text.
bool bridgesJsonGap(TextBytes unit, std::size_t run) {
  if (!beginsJsonObject(unit) || run >= unit.size() || run < jsonGap) return false;
  const std::size_t resume = run + jsonGap;
  if (resume >= unit.size()) return true;
  const TextBytes rest = unit.subspan(resume);
  return textBytesIn(rest) == rest.size();
}

// With a zero fill, the text must end exactly where it begins, on a last
// line of plain ASCII (binary data followed by zeros rarely does).
bool fitsEightBitZeroFill(TextBytes unit, std::size_t run, std::size_t zeros) {
  if (zeros < leastEightBitFill) return true;
  return run <= fillHead && fillHead - run == zeros && isAsciiTail(unit.first(run));
}

bool hasEightBitTextShape(TextBytes unit, std::size_t run, std::size_t zeros) {
  const TextControlCounts counts = countTextControlBytes(unit.first(run));
  const bool layout = counts.spaces > 1 || counts.tabs != 0 || counts.carriageReturns != 0 || counts.lineFeeds != 0;
  return layout || zeros > leastEightBitFill || beginsWith(unit, "QklF") || beginsJsonObject(unit);
}

// Sixteen-bit words 0x0D75 at bytes 2 and 6: a binary record layout whose
// bytes all happen to be text.
bool isKnownBinaryPattern(TextBytes unit) {
  return bytesAt(unit, 2, "\x75\x0D") && bytesAt(unit, 6, "\x75\x0D");
}

}  // namespace

RawTextHit detectEightBitText(RawAnalysis& analysis, const TextScanFlags& flags) {
  RawTextHit hit;
  const auto firstUnit = firstUnitOf(analysis);
  if (!firstUnit || (*firstUnit)[0] == 0) return hit;
  const TextBytes unit = *firstUnit;
  std::size_t run = textBytesIn(unit);
  if (run == 0) return hit;
  if (bridgesJsonGap(unit, run)) run = unit.size();

  const std::size_t zeros = trailingZeroCount(unit);
  if (!fitsEightBitZeroFill(unit, run, zeros) || isKnownBinaryPattern(unit)) return hit;
  if (run <= shortestEightBitRun && (zeros < leastEightBitFill || run <= 3)) return hit;
  if (!hasEightBitTextShape(unit, run, zeros)) return hit;

  const auto kind = classifyEightBitText(unit, run);
  if (!kind) return hit;
  const auto size = textSize(analysis, run, TextForm::eightBit, flags);
  if (!size) return hit;
  hit.type = kind->type;
  hit.size = *size;
  hit.fillsFirstUnit = run == unit.size();
  nameTextHit(kind->nameSource, analysis, hit.size, hit.foundName);
  return hit;
}

}  // namespace orvicel
