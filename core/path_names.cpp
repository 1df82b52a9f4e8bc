/*
 * Splits, edits and builds Windows path and file-name texts in UTF-16. Routines that produce a
 * text go through copyOut or a TextWriter, so they return the whole length even when the caller's
 * buffer cuts it. Routines that edit in place find the text's end with textOf or terminatedLength
 * and shorten it with cutTo. fileNamePart holds the rule for the last component that
 * fileNameOfPath and fileTitleOfPath share.
 */
#include "core/path_names.h"

#include <algorithm>
#include <string>

#include "core/case_tables.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

constexpr std::u16string_view pathSeparators = u"\\:";

std::size_t copyOut(std::u16string_view text, std::span<char16_t> out) {
  TextWriter writer(out);
  writer.append(text);
  return writer.length();
}

// The text of an in-place buffer: up to its terminator, else all of it.
std::u16string_view textOf(std::span<const char16_t> buffer) {
  return {buffer.data(), terminatedLength(buffer).value_or(buffer.size())};
}

void cutTo(std::span<char16_t> buffer, std::size_t length) {
  // A length equal to the buffer's size writes nothing, since no slot is left for a terminator.
  if (length < buffer.size()) buffer[length] = u'\0';
}

// The last component with its trailing backslashes, or nothing when no
// separator precedes it.
std::optional<std::u16string_view> fileNamePart(std::u16string_view path) {
  // Trailing backslashes are skipped first so that a folder path keeps them: "C:\a\b\" finds 'b'
  // as its last character and the "\" before it as the separator, giving "b\".
  const std::size_t last = path.find_last_not_of(u'\\');
  if (last == std::u16string_view::npos) return std::nullopt;
  const std::size_t separator = path.find_last_of(pathSeparators, last);
  if (separator == std::u16string_view::npos) return std::nullopt;
  return path.substr(separator + 1);
}

char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

// The names Windows gives to devices in every folder: "CON" or "con.txt"
// opens the console, not a file.
bool isReservedDeviceName(std::u16string_view name) {
  // Only the part before the first dot counts, with trailing spaces dropped, so "con.txt", "CON
  // .log" and "com1" are all reserved.
  std::u16string_view stem = name.substr(0, name.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  std::u16string upper;
  for (const char16_t c : stem) upper.push_back(asciiUpper(c));
  if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL") return true;
  return upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) && upper[3] >= u'1' &&
         upper[3] <= u'9';
}

std::u16string_view withoutExtension(std::u16string_view name) {
  // The last dot anywhere counts, a leading one included: ".profile" gives an empty title.
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

std::size_t folderOfPath(std::u16string_view path, std::span<char16_t> out) {
  const std::size_t separator = path.find_last_of(pathSeparators);
  return copyOut(separator == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, separator + 1), out);
}

std::size_t fileNameOfPath(std::u16string_view path, std::span<char16_t> out) {
  return copyOut(fileNamePart(path).value_or(std::u16string_view{}), out);
}

std::size_t fileTitleOfPath(std::u16string_view path, std::span<char16_t> out) {
  const bool hasSeparator = path.find_first_of(pathSeparators) != std::u16string_view::npos;
  const std::u16string_view name = hasSeparator ? fileNamePart(path).value_or(std::u16string_view{}) : path;
  return copyOut(withoutExtension(name), out);
}

std::size_t rootOfPath(std::u16string_view path, std::span<char16_t> out) {
  std::u16string_view root;
  if (path.size() >= 2 && path[1] == u':') {
    // Three characters when a backslash follows the colon ("C:\"), else only the drive ("C:").
    root = path.substr(0, path.size() >= 3 && path[2] == u'\\' ? 3 : 2);
  } else if (!path.empty() && path[0] == u'\\') {
    // The search from index 2 steps over the leading "\\"; the root runs through the backslash
    // after the share, so "\\srv\share" without one gets no root.
    const std::size_t afterServer = path.find(u'\\', 2);
    const std::size_t afterShare =
        afterServer == std::u16string_view::npos ? afterServer : path.find(u'\\', afterServer + 1);
    if (afterShare != std::u16string_view::npos) root = path.substr(0, afterShare + 1);
  }
  const auto& upper = caseTables().upperUnit;
  TextWriter writer(out);
  for (const char16_t c : root) writer.put(upper[c]);
  return writer.length();
}

bool ensureTrailingBackslash(std::span<char16_t> path) {
  const std::optional<std::size_t> length = terminatedLength(path);
  if (!length || *length == 0) return false;
  const std::u16string_view text(path.data(), *length);
  const std::size_t last = text.find_last_not_of(u'\\');
  if (last == std::u16string_view::npos) return true;
  // The backslash goes right after the last non-backslash and the terminator after that: "C:\a" (4
  // long) gets "\" at 4 and the terminator at 5, so it needs a buffer of at least 6.
  const std::size_t wanted = last + 2;
  if (wanted >= path.size()) return false;
  path[last + 1] = u'\\';
  path[wanted] = u'\0';
  return true;
}

void cutToParentFolder(std::span<char16_t> path) {
  const std::u16string_view text = textOf(path);
  const std::size_t last = text.find_last_not_of(u'\\');
  // Only "\" counts here, not ":", so "C:a" has no separator and is cut to empty.
  const std::size_t separator = last == std::u16string_view::npos ? last : text.find_last_of(u'\\', last);
  cutTo(path, separator == std::u16string_view::npos ? 0 : separator + 1);
}

std::u16string_view extensionOf(std::u16string_view text) {
  const std::size_t dot = text.rfind(u'.');
  return text.substr(dot == std::u16string_view::npos ? text.size() : dot + 1);
}

std::optional<std::u16string_view> findExtension(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::size_t copyExtension(std::u16string_view name, std::span<char16_t> out) {
  return copyOut(findExtension(name).value_or(std::u16string_view{}), out);
}

std::size_t copyDotExtension(std::u16string_view name, std::span<char16_t> out) {
  const auto extension = findExtension(name);
  // The position before the extension is its dot, so "a.tar.gz" gives ".gz".
  return copyOut(extension ? name.substr(name.size() - extension->size() - 1) : std::u16string_view{}, out);
}

std::size_t sanitizeFileName(std::span<char16_t> name) {
  static constexpr std::u16string_view forbidden = u"<>:\"/\\|?*";
  std::size_t length = textOf(name).size();
  for (char16_t& c : name.first(length)) {
    if (c < 0x20 || forbidden.find(c) != std::u16string_view::npos) c = u' ';
  }
  // Windows drops trailing dots and spaces, so "a." would name "a".
  while (length > 0 && (name[length - 1] == u'.' || name[length - 1] == u' ')) --length;
  cutTo(name, length);
  if (name.empty()) return 0;
  // A name made only of dots, spaces and forbidden characters is trimmed to length 0 here; writing
  // "_" needs two slots, one of them for the terminator.
  if (length == 0) {
    if (name.size() < 2) return 0;
    name[0] = u'_';
    length = 1;
    cutTo(name, length);
  } else if (isReservedDeviceName({name.data(), length})) {
    // Shifting right by one needs room for the longer text and its terminator: "con.txt" (7) in a
    // buffer of 9 becomes "_con.txt", while in a buffer of 8 it becomes "_on.txt".
    if (length + 1 < name.size()) {
      std::copy_backward(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length),
                         name.begin() + static_cast<std::ptrdiff_t>(length + 1));
      ++length;
      cutTo(name, length);
    }
    name[0] = u'_';
  }
  return length;
}

std::size_t uniqueNumberedName(std::u16string_view path, std::uint32_t number, std::span<char16_t> out) {
  const std::size_t separator = path.find_last_of(pathSeparators);
  const std::size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  const std::u16string_view name = path.substr(nameStart);
  // A dot that starts or ends the name marks no extension.
  std::size_t dot = name.size() >= 3 ? name.rfind(u'.', name.size() - 2) : std::u16string_view::npos;
  if (dot == 0) dot = std::u16string_view::npos;
  // "C:\out\a.jpg" has its name at 7 and the dot at 1 of "a.jpg", so the cut falls at 8, before
  // ".jpg".
  const std::size_t cut = dot == std::u16string_view::npos ? path.size() : nameStart + dot;

  TextWriter writer(out);
  // The writer has already terminated out, so an empty path leaves an empty text.
  if (path.empty()) return 0;
  writer.append(path.substr(0, cut));
  writer.put(u'[');
  appendDecimal(writer, number, 3);
  writer.put(u']');
  writer.append(path.substr(cut));
  return writer.length();
}

}  // namespace orvicel
