#include "imaging/imaging_texts.h"

#include <array>

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {

namespace {

std::u16string withNumber(std::u16string_view lead, std::uint64_t number, std::u16string_view tail = {}) {
  std::array<char16_t, 256> buffer{};
  TextWriter out(buffer);
  out.append(lead);
  appendDecimal(out, static_cast<std::int64_t>(number));
  out.append(tail);
  return buffer.data();
}

}  // namespace

std::u16string ImagingTexts::started(bool continued, std::u16string_view imageName) const {
  return (continued ? u"Continuing the creation of image file: " : u"Starting the creation of image file: ") +
         std::u16string(imageName);
}

std::u16string ImagingTexts::readError(std::uint64_t absoluteSector) const {
  return withNumber(u"Read error occured on sector: ", absoluteSector);
}

std::u16string ImagingTexts::skipped(std::uint64_t from, std::uint64_t to, const SkipStep&, SkipMode,
                                     std::uint32_t) const {
  return withNumber(u"Skipping data from sector ", from) + withNumber(u" to sector ", to, u" ");
}

std::u16string ImagingTexts::bootSectorReplaced(std::uint64_t from) const {
  return withNumber(u"Boot sector replaced by its backup from sector ", from);
}

}  // namespace orvicel
