// The imaging log in the user's language: the language file's texts (or
// their built-in English), the skip line given the skipped size and, for
// the doubling rule, its level, for a translation that shows them.
#pragma once

#include "imaging/imaging_texts.h"

namespace orvicel {

class LanguageImagingTexts final : public ImagingTexts {
 public:
  std::u16string started(bool continued, std::u16string_view imageName) const override;
  std::u16string readError(std::uint64_t absoluteSector) const override;
  std::u16string skipped(std::uint64_t from, std::uint64_t to, const SkipStep& step, SkipMode mode,
                         std::uint32_t sectorBytes) const override;
  std::u16string bootSectorReplaced(std::uint64_t from) const override;
};

// The skip's size as the skip line's third argument: "2.00 KB", and for the
// doubling rule ", LVL: 3" or ", LVL: LIMIT" behind it.
std::u16string skipSizeText(const SkipStep& step, SkipMode mode, std::uint32_t sectorBytes);

}  // namespace orvicel
