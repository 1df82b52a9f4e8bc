/*
 * Appends each part through a TextWriter and accepts the result only when its length stays below
 * the buffer size.
 */
#include "app/config/path_join.h"

#include "core/text_writer.h"

namespace orvicel {

bool joinPath(std::span<char16_t> out, std::initializer_list<std::u16string_view> parts) {
  TextWriter writer(out);
  for (const std::u16string_view part : parts) writer.append(part);
  if (writer.length() < out.size()) return true;
  if (!out.empty()) out[0] = u'\0';
  return false;
}

}  // namespace orvicel
