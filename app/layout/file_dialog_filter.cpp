/*
 * Copies a double-NUL-ended filter list out of a fixed buffer.
 */
#include "app/layout/file_dialog_filter.h"

namespace orvicel {

std::u16string fileDialogFilter(std::span<const char16_t> buffer) {
  std::size_t end = 0;
  // This stops at a NUL followed by another NUL or by the buffer's end.
  while (end < buffer.size() && !(buffer[end] == u'\0' && (end + 1 == buffer.size() || buffer[end + 1] == u'\0'))) {
    ++end;
  }
  std::u16string filter(buffer.data(), end);
  filter.append(2, u'\0');
  return filter;
}

}  // namespace orvicel
