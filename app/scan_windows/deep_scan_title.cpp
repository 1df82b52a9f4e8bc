/*
 * Builds the deep scan's title texts and the results-tree item labels from given text pieces and
 * numbers. Every number goes through groupedDecimal, which writes it with appendGroupedDecimal
 * into a small buffer.
 */
#include "app/scan_windows/deep_scan_title.h"

#include <algorithm>
#include <array>

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

std::u16string groupedDecimal(std::uint64_t value) {
  // Zero-filled, so the text ends at the first zero after what the writer put.
  std::array<char16_t, 32> text{};
  TextWriter writer(text);
  appendGroupedDecimal(writer, value);
  return text.data();
}

std::u16string percentText(std::uint32_t percent) {
  // Capped at 100: a percent of 130 shows as "100%".
  return groupedDecimal(std::min<std::uint32_t>(percent, 100)) + u'%';
}

}  // namespace

std::u16string deepScanStartTitle(std::u16string_view base, std::u16string_view scanning, std::uint32_t percent) {
  std::u16string title(base);
  title.append(u" - ").append(scanning).append(u" [ ").append(percentText(percent)).append(u" ]");
  return title;
}

std::u16string deepScanProgressTitle(std::u16string_view base, std::u16string_view scanning,
                                     const DeepScanProgress& progress) {
  std::u16string title(base);
  title.append(u" - ").append(scanning).append(u" [ ").append(percentText(progress.percent));
  // Shifting by 20 gives whole mebibytes: 1,572,864 bytes passed shows as 1.
  title.append(u", ").append(groupedDecimal(progress.bytesPassed >> 20)).append(u" MB ]");
  return title;
}

std::u16string deepScanPausedTitle(std::u16string_view base, std::u16string_view paused) {
  std::u16string title(base);
  title.append(u" ").append(paused);
  return title;
}

std::u16string resultsItemText(std::u16string_view label, std::uint64_t count) {
  std::u16string text(label);
  text.append(u" (").append(groupedDecimal(count)).append(u")");
  return text;
}

}  // namespace orvicel
