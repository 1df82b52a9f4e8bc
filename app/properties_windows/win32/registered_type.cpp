/*
 * Looks up under HKEY_CLASSES_ROOT what this machine registers for a file extension: the class
 * name, that class's type name and the program of its open command. It then reads that program's
 * version description or first small icon from the installed file.
 */
#include "app/properties_windows/win32/registered_type.h"

#include <shellapi.h>

#include <vector>

#include "app/common/command_line.h"
#include "app/common/win32/wide_chars.h"
#include "app/properties_windows/version_resource.h"

namespace orvicel::win32 {
namespace {

// A default value is a short text; longer ones are cut.
constexpr DWORD maxValueChars = 1024;

// Reads the unnamed default value of a key under HKEY_CLASSES_ROOT; with RRF_NOEXPAND, environment
// variables stay as written, and any error gives none.
std::optional<std::u16string> defaultValue(const std::u16string& key) {
  std::vector<wchar_t> buffer(maxValueChars + 1, L'\0');
  DWORD bytes = maxValueChars * sizeof(wchar_t);
  if (RegGetValueW(HKEY_CLASSES_ROOT, asWide(key.c_str()), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                   nullptr, buffer.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::u16string(asUtf16(buffer.data()));
}

std::u16string expanded(const std::u16string& text) {
  std::vector<wchar_t> buffer(maxValueChars + 1, L'\0');
  const DWORD length = ExpandEnvironmentStringsW(asWide(text.c_str()), buffer.data(), maxValueChars);
  // Zero means failure and a count above the buffer means it was too small; either way the text is
  // returned as it was.
  if (length == 0 || length > maxValueChars) return text;
  return std::u16string(asUtf16(buffer.data()));
}

}  // namespace

RegisteredType registeredTypeOf(std::u16string_view dottedExtension) {
  RegisteredType type;
  // An empty view or a lone dot names no extension, so typeName stays none.
  if (dottedExtension.size() < 2) return type;
  const std::optional<std::u16string> className = defaultValue(std::u16string(dottedExtension));
  if (!className || className->empty()) return type;
  type.typeName = defaultValue(*className).value_or(u"");
  // A missing command becomes empty text; it is terminated and then cut to the length
  // programFromCommandLine returns, leaving only the program part for expansion.
  std::u16string command = defaultValue(*className + u"\\shell\\open\\command").value_or(u"");
  command.push_back(u'\0');
  command.resize(programFromCommandLine(command));
  // After expansion, trailing spaces are trimmed off the program path.
  type.program = expanded(command);
  while (!type.program.empty() && type.program.back() == u' ') type.program.pop_back();
  return type;
}

std::optional<std::u16string> installedProgramDescription(const std::u16string& program) {
  if (program.empty()) return std::nullopt;
  DWORD ignored = 0;
  // The size query comes first so the block can be allocated; zero means there is no version
  // resource to read.
  const DWORD size = GetFileVersionInfoSizeW(asWide(program.c_str()), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<std::byte> block(size);
  if (!GetFileVersionInfoW(asWide(program.c_str()), 0, size, block.data())) return std::nullopt;
  return parseVersionInfo(block).description;
}

HICON installedProgramSmallIcon(const std::u16string& program) {
  if (program.empty()) return nullptr;
  HICON small = nullptr;
  if (ExtractIconExW(asWide(program.c_str()), 0, nullptr, &small, 1) == 0) return nullptr;
  return small;
}

}  // namespace orvicel::win32
