// The words of the imaging log. The job states what happened; the program
// puts it into the user's language (the built-in English here is what the
// driver and the tests read).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/skip_rule.h"

namespace orvicel {

class ImagingTexts {
 public:
  virtual ~ImagingTexts() = default;
  // "Starting the creation of image file: x.img", or "Continuing ...".
  virtual std::u16string started(bool continued, std::u16string_view imageName) const;
  // "Read error occured on sector: 123", the sector counted from the disk's start.
  virtual std::u16string readError(std::uint64_t absoluteSector) const;
  // "Skipping data from sector 10 to sector 12 ", relative to the image.
  virtual std::u16string skipped(std::uint64_t from, std::uint64_t to, const SkipStep& step, SkipMode mode,
                                 std::uint32_t sectorBytes) const;
  // "Boot sector replaced by its backup from sector 6".
  virtual std::u16string bootSectorReplaced(std::uint64_t from) const;
};

}  // namespace orvicel
