/*
 * Builds the imaging log lines from the language's UI strings. Fixed-size char16_t buffers are
 * filled by TextWriter or formatText, then turned into std::u16string up to the first null.
 * Numbers go through one helper that appends a decimal after a lead text. The skip line's size
 * part comes from skipSizeText and is passed as the format's third argument.
 */
#include "app/imaging_windows/imaging_language_texts.h"

#include <array>

#include "app/language/format_text.h"
#include "app/language/ui_string_table.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {

namespace {

std::u16string withNumber(std::u16string_view lead, std::uint64_t number) {
  std::array<char16_t, 600> buffer{};
  TextWriter out(buffer);
  out.append(lead);
  appendDecimal(out, static_cast<std::int64_t>(number));
  return buffer.data();
}

}  // namespace

std::u16string skipSizeText(const SkipStep& step, SkipMode mode, std::uint32_t sectorBytes) {
  std::array<char16_t, 96> buffer{};
  const std::size_t length = formatByteSize(static_cast<double>(step.length) * sectorBytes, buffer);
  // The length is capped below the buffer size, so the text never reads past the buffer's final
  // null.
  std::u16string text(buffer.data(), std::min(length, buffer.size() - 1));
  if (mode != SkipMode::doubling) return text;
  // Example: 4 sectors of 512 bytes give 2048 bytes for formatByteSize. At level 3, ", LVL: 3"
  // follows; once the limit is reached, ", LVL: LIMIT" follows instead.
  if (step.limitReached) return text + u", LVL: LIMIT";
  return text + withNumber(u", LVL: ", step.level);
}

std::u16string LanguageImagingTexts::started(bool continued, std::u16string_view imageName) const {
  return std::u16string(continued ? uiStrings.szContinueCreationImageFile.data()
                                  : uiStrings.szStartingCreationImageFile.data()) +
         std::u16string(imageName);
}

std::u16string LanguageImagingTexts::readError(std::uint64_t absoluteSector) const {
  return withNumber(uiStrings.szErrorOccuredOnSector.data(), absoluteSector);
}

std::u16string LanguageImagingTexts::skipped(std::uint64_t from, std::uint64_t to, const SkipStep& step, SkipMode mode,
                                             std::uint32_t sectorBytes) const {
  const std::u16string size = skipSizeText(step, mode, sectorBytes);
  std::array<char16_t, 600> buffer{};
  formatText(buffer, uiStrings.szSkippingData.data(),
             {FormatArgument(from), FormatArgument(to), FormatArgument(std::u16string_view(size))});
  return buffer.data();
}

std::u16string LanguageImagingTexts::bootSectorReplaced(std::uint64_t from) const {
  return withNumber(uiStrings.szBootSectorReplaced.data(), from);
}

}  // namespace orvicel
