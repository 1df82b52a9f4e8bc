/*
 * Finds the index-th non-empty line by skipping runs of CR and LF, and copies it through a
 * TextWriter.
 */
#include "app/language/text_lines.h"

#include "core/text_writer.h"

namespace orvicel {
namespace {

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

bool textLine(std::u16string_view text, std::size_t index, std::span<char16_t> out) {
  TextWriter writer(out);
  std::size_t at = 0;
  for (std::size_t line = 0;; ++line) {
    while (at < text.size() && isLineBreak(text[at])) ++at;
    if (at == text.size()) return false;
    std::size_t end = at;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    if (line == index) {
      writer.append(text.substr(at, end - at));
      return true;
    }
    at = end;
  }
}

}  // namespace orvicel
