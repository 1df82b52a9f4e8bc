#include "vixdisk/parent_path.h"

#include <algorithm>
#include <array>
#include <vector>

#include "vixdisk/disk.h"

namespace orvicel::vixdisk {
namespace {

// Both slashes count when judging a hint, whatever the system: a path that
// would name a device on Windows is refused everywhere.
bool isAnySlash(char16_t c) { return c == u'/' || c == u'\\'; }

char16_t foldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// "X:\": a drive's root.
bool startsWithDriveRoot(std::u16string_view path) {
  return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == u':' && isAnySlash(path[2]);
}

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 and the console's CONIN$ and
// CONOUT$ name devices in every folder and with any extension ("nul.vmdk").
bool isReservedDeviceName(std::u16string_view component) {
  std::u16string stem(component.substr(0, component.find(u'.')));
  while (!stem.empty() && stem.back() == u' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), foldAscii);
  static constexpr std::array<std::u16string_view, 6> plain = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
  if (std::find(plain.begin(), plain.end(), stem) != plain.end()) return true;
  return stem.size() == 4 && (stem.starts_with(u"COM") || stem.starts_with(u"LPT")) && stem[3] >= u'1' &&
         stem[3] <= u'9';
}

// Why the hint is no plain file path; empty when it is one.
std::string refusalOf(std::u16string_view hint) {
  if (hint.empty()) return "it is empty";
  if (std::any_of(hint.begin(), hint.end(), [](char16_t c) { return c < 0x20; })) return "it holds control characters";
  // "\\.\", "\\?\", "\??\" and server paths all start with two slashes or "\?".
  if (hint.size() >= 2 && isAnySlash(hint[0]) && (isAnySlash(hint[1]) || hint[1] == u'?')) {
    return "it names a device, a system namespace or a server";
  }
  // A colon is a drive's, right after its letter, or a stream's; "C:name"
  // depends on the drive's current folder.
  for (std::size_t i = 0; i < hint.size(); ++i) {
    if (hint[i] == u':' && !(i == 1 && startsWithDriveRoot(hint))) return "it names a stream or a drive's current folder";
  }
  std::size_t start = 0;
  while (start <= hint.size()) {
    std::size_t end = start;
    while (end < hint.size() && !isAnySlash(hint[end])) ++end;
    if (isReservedDeviceName(hint.substr(start, end - start))) return "it names a device";
    start = end + 1;
  }
  return {};
}

bool isAbsolute(std::u16string_view path) {
  if (!path.empty() && isPathSeparator(path[0])) return true;
#ifdef _WIN32
  return startsWithDriveRoot(path);
#else
  return false;
#endif
}

}  // namespace

bool isPathSeparator(char16_t c) {
#ifdef _WIN32
  return c == u'/' || c == u'\\';
#else
  return c == u'/';
#endif
}

ParentPath resolveParentPath(std::u16string_view childPath, std::u16string_view hint) {
  ParentPath resolved;
  if (const std::string why = refusalOf(hint); !why.empty()) {
    resolved.status = failure(vixDiskErrorNotSupported, "the parent disk's name " + describeName(hint) +
                                                            " is no plain file path: " + why);
    return resolved;
  }
  resolved.path = isAbsolute(hint) ? std::u16string(hint) : folderOf(childPath) + std::u16string(hint);
  resolved.status = success();
  return resolved;
}

std::u16string normalizePath(std::u16string_view path) {
  std::size_t rootEnd = 0;
#ifdef _WIN32
  if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == u':') rootEnd = 2;
#endif
  const bool rooted = rootEnd < path.size() && isPathSeparator(path[rootEnd]);
  std::vector<std::u16string_view> components;
  std::size_t start = rootEnd;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isPathSeparator(path[end])) ++end;
    const std::u16string_view component = path.substr(start, end - start);
    if (component == u"..") {
      if (!components.empty() && components.back() != u"..") {
        components.pop_back();
      } else if (!rooted) {
        components.push_back(component);  // above a relative start: unknown, kept
      }
    } else if (!component.empty() && component != u".") {
      components.push_back(component);
    }
    start = end + 1;
  }
#ifdef _WIN32
  constexpr char16_t separator = u'\\';
#else
  constexpr char16_t separator = u'/';
#endif
  std::u16string normal(path.substr(0, rootEnd));
  if (rooted) normal += separator;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) normal += separator;
    normal += components[i];
  }
  return normal;
}

bool samePath(std::u16string_view a, std::u16string_view b) {
#ifdef _WIN32
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return foldAscii(x) == foldAscii(y); });
#else
  return a == b;
#endif
}

}  // namespace orvicel::vixdisk
