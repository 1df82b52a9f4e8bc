/*
 * Creates folder trees, empties a temporary folder, and finds the program folder and the local
 * application data folder. Every file-system check, creation and deletion here first turns its
 * path into the long form.
 */
#include "app/common/win32/folders.h"

#include <shlobj.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>

#include "app/common/win32/long_path.h"
#include "app/common/win32/wide_chars.h"
#include "core/path_names.h"
#include "core/text_writer.h"
#include "platform/folders.h"

namespace orvicel::win32 {
namespace {

// Returns false both when the path cannot take the long form and when it exists but is a file.
bool isFolder(std::u16string_view path) {
  const auto longPath = longPathForm(path);
  if (!longPath) return false;
  const DWORD attributes = GetFileAttributesW(longPath->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool exists(std::u16string_view path) {
  const auto longPath = longPathForm(path);
  return longPath && GetFileAttributesW(longPath->c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Lets unique_ptr call FindClose on every exit from the enumeration.
struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
using Search = std::unique_ptr<std::remove_pointer_t<HANDLE>, SearchCloser>;

}  // namespace

bool createDirectoryLong(std::u16string_view path, SECURITY_ATTRIBUTES* security) {
  const auto longPath = longPathForm(path);
  return longPath && CreateDirectoryW(longPath->c_str(), security);
}

bool createFolderPath(std::u16string_view givenPath) {
  const std::u16string normal = withBackslashes(givenPath);
  std::u16string_view path = normal;
  while (path.size() > 3 && path.ends_with(u'\\')) path.remove_suffix(1);
  if (isFolder(path)) return true;
  // Each prefix that ends before a backslash, after the drive's "X:\".
  for (std::size_t end = path.find(u'\\', 3); end != std::u16string_view::npos; end = path.find(u'\\', end + 1)) {
    const std::u16string_view prefix = path.substr(0, end);
    if (!exists(prefix)) createDirectoryLong(prefix);
  }
  if (!exists(path)) createDirectoryLong(path);
  return isFolder(path);
}

std::size_t deleteFolderFiles(std::u16string_view folder) {
  if (!isAbsolutePath(folder)) return 0;
  std::u16string withBackslash = withBackslashes(folder);
  // Any run of trailing backslashes is turned into exactly one.
  withBackslash.erase(withBackslash.find_last_not_of(u'\\') + 1);
  withBackslash += u'\\';
  // A drive or share root is never a temporary folder: refuse to empty it.
  const std::size_t rootLength = rootOfPath(withBackslash, {});
  if (rootLength == 0 || withBackslash.size() <= rootLength) return 0;
  auto longFolder = longPathForm(withBackslash);
  if (!longFolder) return 0;
  // The long form gets its own trailing backslash before the "*" pattern and the file names are
  // appended to it.
  if (!longFolder->ends_with(L'\\')) *longFolder += L'\\';

  WIN32_FIND_DATAW found{};
  const HANDLE first = FindFirstFileW((*longFolder + L'*').c_str(), &found);
  if (first == INVALID_HANDLE_VALUE) return 0;
  const Search search(first);
  std::size_t deleted = 0;
  do {
    // A name starting with "." also covers the "." and ".." entries, and only successful deletions
    // are counted.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || found.cFileName[0] == L'.') continue;
    if (DeleteFileW((*longFolder + found.cFileName).c_str())) ++deleted;
  } while (FindNextFileW(search.get(), &found));
  return deleted;
}

std::size_t programFolder(std::span<char16_t> out) {
  TextWriter writer(out);
  const auto folder = platform::executableFolder();
  if (!folder.ok()) return 0;
  writer.append(folder.value());
  // The backslash is added only when the folder does not already end with one.
  if (!folder.value().ends_with(u'\\')) writer.put(u'\\');
  return writer.length();
}

std::u16string localApplicationDataFolder() {
  std::array<wchar_t, MAX_PATH> path{};
  // CSIDL_FLAG_CREATE creates the folder if it is missing, and this call takes a buffer of
  // MAX_PATH characters.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path.data())))
    return {};
  return std::u16string(asUtf16(path.data()));
}

}  // namespace orvicel::win32
