// How far a text that fills its first unit runs on: unit by unit through the
// carve reader, while each next unit is text to its end. The run stops at
// the first unit that is not, at a unit the reader cannot give, at a table
// record of the volume, and at a size and step limit, so that a disk full of
// text (a log volume, a zero-free wipe pattern) costs a bounded walk.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The scan's stop requests as the text measure sees them.
struct TextScanFlags {
  const std::atomic<bool>& abortAll;     // the user ended the scan: the hit is dropped
  const std::atomic<bool>& abortSaving;  // stop measuring: the hit keeps the size found so far
};

enum class TextForm { eightBit, utf16 };

// The largest text the measure follows; beyond it a run of text is far more
// likely a text-filled region than one file.
inline constexpr RawSize longestCarvedText = RawSize{256} << 20;

// The text's size from the hit's unit, which is text to its end; none when
// the scan was aborted meanwhile.
std::optional<RawSize> measureTextRun(RawAnalysis& analysis, TextForm form, const TextScanFlags& flags);

// The size of a text whose run in its first unit is `run` bytes: the run
// itself, or the measure above when the run fills the unit.
std::optional<RawSize> textSize(RawAnalysis& analysis, std::size_t run, TextForm form, const TextScanFlags& flags);

// The hit's first unit, when the analysis holds a whole one.
std::optional<std::span<const std::uint8_t>> firstUnitOf(const RawAnalysis& analysis);

}  // namespace orvicel
