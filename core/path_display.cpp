/*
 * Shortens a UTF-16 path for display, writing through a TextWriter so the returned length counts
 * all it produced even when the buffer cuts it. displayRoot gives the prefix that stands for the
 * part cut away.
 */
#include "core/path_display.h"

#include <algorithm>
#include <string>

#include "core/text_writer.h"

namespace orvicel {
namespace {

constexpr std::u16string_view ellipsis = u"...";

std::u16string displayRoot(std::u16string_view path) {
  if (path.size() >= 2 && path[1] == u':') return std::u16string(path.substr(0, 2)) + u"\\...";
  if (!path.empty() && path[0] == u'\\') {
    const std::u16string_view afterSlashes = path.substr(std::min<std::size_t>(2, path.size()));
    return u"\\\\" + std::u16string(afterSlashes.substr(0, afterSlashes.find(u'\\'))) + u"\\...";
  }
  return std::u16string(ellipsis);
}

}  // namespace

std::size_t shortenPathForDisplay(std::u16string_view path, std::size_t maximum, std::span<char16_t> out) {
  TextWriter writer(out);
  if (path.size() <= maximum) {
    writer.append(path);
    return writer.length();
  }
  const std::u16string root = displayRoot(path);
  if (root.size() < maximum) {
    const std::size_t budget = maximum - root.size();
    // The first backslash whose tail fits after the root: "C:\Users\me\Photos\img.jpg" (26) at
    // maximum 20 has root "C:\..." (6), so the budget is 14 and the search starts at 12, finding
    // 18 and giving "C:\...\img.jpg".
    const std::size_t tail = path.find(u'\\', path.size() - budget);
    if (tail != std::u16string_view::npos) {
      writer.append(root);
      writer.append(path.substr(tail));
      return writer.length();
    }
  }
  if (maximum < ellipsis.size()) {
    writer.append(path.substr(0, maximum));
  } else {
    writer.append(path.substr(0, maximum - ellipsis.size()));
    writer.append(ellipsis);
  }
  return writer.length();
}

}  // namespace orvicel
