/*
 * Rebuilds a path one component at a time. For each prefix it asks FindFirstFileW for the stored
 * name, then writes the result back over the caller's buffer.
 */
#include "app/common/win32/path_case.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/common/win32/long_path.h"
#include "app/common/win32/wide_chars.h"
#include "core/text_writer.h"

namespace orvicel::win32 {
namespace {

// The stored name of the last component of an existing path, or the
// component as given.
std::u16string storedName(std::u16string_view pathToComponent, std::u16string_view component) {
  // A "*" or "?" would turn the lookup into a search for some other name.
  if (component.empty() || component.find_first_of(u"*?") != std::u16string_view::npos) {
    return std::u16string(component);
  }
  // FindFirstFileW on an exact path without wildcards returns that one entry, and its cFileName is
  // the stored name.
  const auto longPath = longPathForm(pathToComponent);
  if (!longPath) return std::u16string(component);
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(longPath->c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::u16string(component);
  // Only the name is needed, so the search is closed at once.
  FindClose(search);
  return std::u16string(asUtf16(found.cFileName));
}

}  // namespace

bool fixPathCase(std::span<char16_t> path) {
  const std::optional<std::size_t> length = terminatedLength(path);
  if (!length) return false;
  const std::u16string normal = withBackslashes(std::u16string_view(path.data(), *length));
  const std::u16string_view text = normal;
  // Everything up to the end of the first run of separators is the root and is copied as given:
  // "c:\progra~1\app" keeps "c:\", and "\\srv\sh" keeps "\\".
  const std::size_t firstSeparator = text.find(u'\\');
  // With no separator, or nothing but separators, there is nothing to look up and the buffer is
  // left as it is.
  if (firstSeparator == std::u16string_view::npos) return true;
  std::size_t start = text.find_first_not_of(u'\\', firstSeparator);
  if (start == std::u16string_view::npos) return true;

  std::u16string fixed(text.substr(0, start));
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(u'\\', start), text.size());
    // Each lookup uses the original text up to this component, not the part already fixed. An
    // empty component from a doubled backslash is kept empty, so the doubling stays.
    fixed += storedName(text.substr(0, end), text.substr(start, end - start));
    if (end == text.size()) break;
    fixed += u'\\';
    start = end + 1;
  }
  // The ">=" test leaves room for the terminator. The buffer is still untouched at this point, so
  // a false result changes nothing.
  if (fixed.size() >= path.size()) return false;
  std::copy(fixed.begin(), fixed.end(), path.begin());
  path[fixed.size()] = u'\0';
  return true;
}

}  // namespace orvicel::win32
