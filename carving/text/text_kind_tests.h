// Tests that tell one kind of text from another by the words it holds. Each
// looks at the bytes it is given and nothing beyond them; a caller that
// wants a test over a unit's first n bytes passes exactly those.
//
// Searches ignore case unless a test says otherwise. Tests "after white
// space" first skip leading TAB, LF, CR and spaces, and fail when those fill
// the bytes or number more than 128. A word searched with its case counts
// only when at least one byte follows it.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

using TextBytes = std::span<const std::uint8_t>;

bool isBatchText(TextBytes bytes);
// Case-sensitive, after white space.
bool isCobolText(TextBytes bytes);
// After white space: "#pragma" first, or "using System".
bool isCSharpText(TextBytes bytes);
bool isCText(TextBytes bytes);
bool isDspText(TextBytes bytes);
bool isDswText(TextBytes bytes);
bool isSlnText(TextBytes bytes);
bool isMailText(TextBytes bytes);
bool isHtmlText(TextBytes bytes);
bool isJsText(TextBytes bytes);
bool isMhtText(TextBytes bytes);
bool isPascalText(TextBytes bytes);
bool isPhpText(TextBytes bytes);
// Case-sensitive, after white space.
bool isPerlText(TextBytes bytes);
// Case-sensitive, after white space.
bool isPythonText(TextBytes bytes);
bool isRdfText(TextBytes bytes);
bool isSqlText(TextBytes bytes);
bool isSvgText(TextBytes bytes);
bool isVcprojText(TextBytes bytes);

// The markup tests need at least 16 (or 32) bytes and look for their word
// in a window past the start, where a root element follows the declaration.
bool isXmlText(TextBytes bytes);
bool isGpxText(TextBytes bytes);
bool isGmlText(TextBytes bytes);
bool isContactXmlText(TextBytes bytes);
bool isXibText(TextBytes bytes);
bool isWsdlText(TextBytes bytes);
bool isPlistText(TextBytes bytes);
bool isColladaText(TextBytes bytes);
bool isCult3dText(TextBytes bytes);

// Rows of separated values in a unit's first 512 bytes (fewer bytes are no CSV).
bool isCsvText(TextBytes bytes);

}  // namespace orvicel
