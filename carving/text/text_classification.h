// Which kind of text a unit starts, from its first bytes and the words in
// it. Only the first unit is looked at: the kinds are told by what a file
// of that kind puts at its start.
#pragma once

#include <cstddef>
#include <optional>

#include "carving/analysis/analyser_contract.h"
#include "carving/text/text_kind_tests.h"

namespace orvicel {

// Where a kind's name comes from, when its text carries one.
enum class TextNameSource { none, htmlTitle, utf16HtmlTitle, mailSubject, dspProject, dswWorkspace, slnProject, vcprojProject, csvHeader };

struct TextKind {
  RawTypeIndex type = noRawType;
  TextNameSource nameSource = TextNameSource::none;
};

// The kind of an 8-bit text whose first unit is `unit` (at least 512 bytes)
// and whose text run in that unit is `run` bytes. None for text-like bytes
// that belong to a binary format: a PDF, a file record of a volume's table.
std::optional<TextKind> classifyEightBitText(TextBytes unit, std::size_t run);

// The kind of a UTF-16 text: a registry script, an XML document, a web page, or plain text.
RawTypeIndex classifyUtf16Text(TextBytes unit);

}  // namespace orvicel
