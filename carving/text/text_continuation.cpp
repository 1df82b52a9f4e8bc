#include "carving/text/text_continuation.h"

#include "carving/text/text_search.h"
#include "filesystems/search/text_tests.h"

namespace orvicel {
namespace {

// What the reader loads ahead when it has to read: a text is read in large
// steps, though it is measured one unit at a time.
constexpr std::uint32_t readAheadBytes = 0x80400;

// Volume table records look like text in their first bytes; a text never
// runs into one.
bool beginsTableRecord(std::span<const std::uint8_t> unit) {
  return bytesAt(unit, 1, "STR\x1E") || bytesAt(unit, 1, "ILE0") || bytesAt(unit, 1, "ILE*") ||
         bytesAt(unit, 1, "(DRC");
}

// Text bytes the unit adds: all of it when its last bytes are text (the
// text goes on), else its leading text.
std::uint32_t eightBitTextIn(std::span<const std::uint8_t> unit) {
  constexpr std::uint32_t tail = 8;
  const auto size = static_cast<std::uint32_t>(unit.size());
  if (beginsTableRecord(unit)) return 0;
  if (countTextBytes(unit.data() + size - tail, tail) == tail) return size;
  return countTextBytes(unit.data(), size);
}

std::uint32_t utf16TextIn(std::span<const std::uint8_t> unit) {
  constexpr std::uint32_t tailUnits = 4;
  const auto size = static_cast<std::uint32_t>(unit.size());
  if (countTextUnits(unit.data() + size - 2 * tailUnits, tailUnits) == tailUnits) return size;
  const std::uint32_t units = countTextUnits(unit.data(), size / 2);
  return units > 1 ? 2 * units : 0;
}

}  // namespace

std::optional<RawSize> measureTextRun(RawAnalysis& analysis, TextForm form, const TextScanFlags& flags) {
  const std::uint32_t unitBytes = analysis.reader.unitBytes();
  const std::uint32_t stepLimit = static_cast<std::uint32_t>(longestCarvedText / unitBytes);
  RawSize size = unitBytes;
  for (;;) {
    if (flags.abortAll.load(std::memory_order_relaxed)) return std::nullopt;
    if (flags.abortSaving.load(std::memory_order_relaxed)) break;
    if (size > longestCarvedText - unitBytes || ++analysis.steps > stepLimit) break;
    const std::uint64_t at = analysis.hitOffset + size;
    const CarveView view = analysis.reader.next(at, unitBytes, readAheadBytes);
    if (view.empty()) break;
    const auto unit = view.from(at).first(unitBytes);
    const std::uint32_t added = form == TextForm::eightBit ? eightBitTextIn(unit) : utf16TextIn(unit);
    size += added;
    if (added != unitBytes) break;
  }
  return size;
}

std::optional<RawSize> textSize(RawAnalysis& analysis, std::size_t run, TextForm form, const TextScanFlags& flags) {
  if (run < analysis.reader.unitBytes()) return run;
  return measureTextRun(analysis, form, flags);
}

std::optional<std::span<const std::uint8_t>> firstUnitOf(const RawAnalysis& analysis) {
  const std::uint32_t unitBytes = analysis.reader.unitBytes();
  if (unitBytes < 512 || analysis.unit.size() < unitBytes) return std::nullopt;
  return analysis.unit.first(unitBytes);
}

}  // namespace orvicel
