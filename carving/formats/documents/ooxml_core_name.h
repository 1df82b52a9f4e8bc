// The name of an Office Open XML package (DOCX, XLSX, PPTX) from its core
// properties: the document's title, or else when it was last modified.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvicel {

// The title of docProps/core.xml in the ZIP package held whole in `zip`, or
// its modification time as "2021-03-04_05-06-07" when the title is empty;
// empty when the package has neither or the member cannot be read. The
// caller appends the package's extension.
std::u16string ooxmlCoreName(std::span<const std::uint8_t> zip);

}  // namespace orvicel
