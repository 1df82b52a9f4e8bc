// The filter list of the common file dialogs: pairs of a description and
// its patterns, each string ended by a NUL, the list by a second NUL.
#pragma once

#include <span>
#include <string>

namespace orvicel {

// The list held in a text buffer (such as a UiStringTable text read from a
// language file), ending at the buffer's first two NULs in a row, or at its
// end; the result always ends with two NULs, so that a dialog reading it
// never runs past the buffer.
std::u16string fileDialogFilter(std::span<const char16_t> buffer);

}  // namespace orvicel
