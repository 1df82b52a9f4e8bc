/*
 * Decides what a path names from its text alone. Only paths that begin with two separators, a dot
 * and a separator are looked at further; every other path is an image file. The remaining name is
 * matched against "physicaldrive" or "cdrom" followed by decimal digits, or a single drive letter
 * and colon. Matching lowers only the path's ASCII letters, so the prefixes must be written in
 * lower case.
 */
#include "platform/device_path.h"

#include <algorithm>

namespace orvicel::platform {
namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() &&
         std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                    [](char16_t expected, char16_t actual) { return asciiLower(actual) == expected; });
}

// An empty digit run fails, so a name of "PhysicalDrive" alone classifies as an image file.
bool isDeviceNumber(std::u16string_view digits) {
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool isDriveLetterColon(std::u16string_view name) {
  const char16_t letter = name.empty() ? 0 : asciiLower(name[0]);
  return name.size() == 2 && letter >= u'a' && letter <= u'z' && name[1] == u':';
}

}  // namespace

DeviceKind classifyDevicePath(std::u16string_view path) {
  // The Win32 device namespace: two separators, a dot, a separator.
  if (path.size() < 4 || !isSeparator(path[0]) || !isSeparator(path[1]) || path[2] != u'.' || !isSeparator(path[3])) {
    return DeviceKind::imageFile;
  }
  const std::u16string_view name = path.substr(4);
  constexpr std::u16string_view physicalDrive = u"physicaldrive";
  constexpr std::u16string_view cdRom = u"cdrom";
  if (startsWithIgnoringCase(name, physicalDrive) && isDeviceNumber(name.substr(physicalDrive.size()))) {
    return DeviceKind::physicalDrive;
  }
  if (startsWithIgnoringCase(name, cdRom) && isDeviceNumber(name.substr(cdRom.size()))) {
    return DeviceKind::opticalDrive;
  }
  // The name must be exactly two characters, so a form like "\\.\C:\" with a trailing separator is
  // an image file.
  if (isDriveLetterColon(name)) return DeviceKind::volume;
  return DeviceKind::imageFile;
}

}  // namespace orvicel::platform
