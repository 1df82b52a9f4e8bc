/*
 * Implements folder and path operations on Windows: creating, removing and renaming entries,
 * testing existence and file identity, listing a folder, and finding free space and the temporary
 * and executable folders. Every path arrives as UTF-16 and first goes through win32::widePath,
 * whose failure becomes the result. onPath handles the common shape of a Boolean Win32 call, so
 * failures carry the last system error. Calls that return a string of unknown length are repeated
 * with a larger buffer until the answer fits.
 */
#include "platform/folders.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win32/file_time.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace orvicel::platform {
namespace {

// Runs a Win32 call on the wide form of a path; the call returns FALSE on
// failure and sets the last error.
template <typename Call>
SystemStatus onPath(std::u16string_view path, Call call) {
  const auto wide = win32::widePath(path);
  if (!wide.ok()) return wide.status();
  if (!call(wide.value().c_str())) return win32::lastErrorStatus();
  return {};
}

// INVALID_FILE_ATTRIBUTES when the path cannot be converted or the attributes cannot be read; the
// status is dropped because callers use only the value.
DWORD attributesOf(std::u16string_view path) {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  (void)onPath(path, [&attributes](const wchar_t* wide) {
    attributes = GetFileAttributesW(wide);
    return attributes != INVALID_FILE_ATTRIBUTES;
  });
  return attributes;
}

// Makes a find handle close through FindClose rather than CloseHandle when the Search leaves
// scope.
struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
using Search = std::unique_ptr<std::remove_pointer_t<HANDLE>, SearchCloser>;

bool isDotOrDotDot(const wchar_t* name) {
  // True only for exactly "." or "..", so names such as ".git" are kept.
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

FolderEntry entryFrom(const WIN32_FIND_DATAW& found) {
  FolderEntry entry;
  entry.name = win32::fromWide(found.cFileName);
  entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Folders report 0. For a file, the high half is shifted above the low half, e.g. high 1 and low
  // 0 give 4294967296 bytes.
  entry.size = entry.isFolder ? 0 : (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  entry.lastWriteTicks = win32::ticksFromFileTime(found.ftLastWriteTime);
  return entry;
}

// e.g. C:\app\run.exe gives C:\app, and a bare name with no separator gives ".".
std::u16string withoutFileName(std::u16string_view path) {
  const size_t separator = path.find_last_of(u"\\/");
  if (separator == std::u16string_view::npos) return u".";
  // "C:\program.exe" -> "C:\", not "C:", which means the current folder of C:.
  const bool driveRoot = separator == 2 && path[1] == u':';
  return std::u16string(path.substr(0, driveRoot ? separator + 1 : separator));
}

}  // namespace

SystemStatus createFolder(std::u16string_view path) {
  return onPath(path, [](const wchar_t* wide) { return CreateDirectoryW(wide, nullptr); });
}

// DeleteFileW already has the BOOL(const wchar_t*) shape onPath calls, so it is passed directly.
SystemStatus removeFile(std::u16string_view path) { return onPath(path, DeleteFileW); }

SystemStatus removeEmptyFolder(std::u16string_view path) { return onPath(path, RemoveDirectoryW); }

// The target is converted first, so a target that cannot be converted fails without the source
// being touched.
SystemStatus renamePath(std::u16string_view from, std::u16string_view to) {
  const auto wideTo = win32::widePath(to);
  if (!wideTo.ok()) return wideTo.status();
  // Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced.
  return onPath(from, [&wideTo](const wchar_t* wideFrom) { return MoveFileExW(wideFrom, wideTo.value().c_str(), 0); });
}

bool pathExists(std::u16string_view path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

namespace {

// Opens the path only to read its volume serial and file index, which together identify the file.
// FILE_FLAG_BACKUP_SEMANTICS lets folders be opened as well as files.
std::optional<BY_HANDLE_FILE_INFORMATION> fileIdentity(std::u16string_view path) {
  const auto wide = win32::widePath(path);
  if (!wide.ok()) return std::nullopt;
  // No access is asked for: the identity is readable even while another
  // program holds the file open without sharing.
  HANDLE file = CreateFileW(wide.value().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return std::nullopt;
  return info;
}

}  // namespace

// True only when both paths open and their volume serial and 64-bit file index agree; a path that
// cannot be opened makes the answer false, even if both strings are identical.
bool sameExistingFile(std::u16string_view first, std::u16string_view second) {
  const auto a = fileIdentity(first);
  const auto b = fileIdentity(second);
  return a && b && a->dwVolumeSerialNumber == b->dwVolumeSerialNumber && a->nFileIndexHigh == b->nFileIndexHigh &&
         a->nFileIndexLow == b->nFileIndexLow;
}

SystemResult<uint64_t> freeBytesForFile(std::u16string_view filePath) {
  // The folder of the full path: the file itself may not exist yet.
  std::wstring folder(MAX_PATH, L'\0');
  const auto wide = win32::widePath(filePath);
  if (!wide.ok()) return wide.status();
  // On success GetFullPathNameW returns the characters written, without the terminator. When the
  // buffer is too small it returns the size needed, terminator included, so resizing to it and
  // repeating leaves room.
  for (;;) {
    const DWORD length = GetFullPathNameW(wide.value().c_str(), static_cast<DWORD>(folder.size()), folder.data(), nullptr);
    if (length == 0) return win32::lastErrorStatus();
    if (length < folder.size()) {
      folder.resize(length);
      break;
    }
    folder.resize(length);
  }
  // Keeps the trailing separator, e.g. C:\out\disk.img gives C:\out\, the folder form
  // GetDiskFreeSpaceExW is given.
  const std::size_t separator = folder.find_last_of(L'\\');
  if (separator != std::wstring::npos) folder.resize(separator + 1);
  ULARGE_INTEGER available{};
  // The bytes open to the calling user, which can be fewer than the volume's total free space.
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return win32::lastErrorStatus();
  return static_cast<uint64_t>(available.QuadPart);
}

bool isFolder(std::u16string_view path) {
  const DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

SystemResult<std::vector<FolderEntry>> listFolder(std::u16string_view path) {
  std::u16string pattern(path);
  // e.g. C:\data becomes C:\data\*, and an empty path becomes a bare "*" pattern.
  if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/') pattern += u'\\';
  pattern += u'*';
  const auto wide = win32::widePath(pattern);
  if (!wide.ok()) return wide.status();

  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found{};
  // FindExInfoBasic leaves out the short name, which entryFrom never reads, and the large-fetch
  // flag asks for bigger batches.
  const HANDLE first = FindFirstFileExW(wide.value().c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                        FIND_FIRST_EX_LARGE_FETCH);
  if (first == INVALID_HANDLE_VALUE) {
    // The root of an empty drive has no "." to find; anywhere else this
    // error means the folder is missing.
    const uint32_t error = win32::lastError();
    if (error == ERROR_FILE_NOT_FOUND && isFolder(path)) return entries;
    return SystemStatus{error};
  }
  // From here the search handle is closed on every return.
  const Search search(first);
  do {
    if (!isDotOrDotDot(found.cFileName)) entries.push_back(entryFrom(found));
  } while (FindNextFileW(search.get(), &found));
  // The loop ends on any FindNextFileW failure; only ERROR_NO_MORE_FILES means the listing
  // finished, and any other error is returned in place of a partial list.
  const uint32_t error = win32::lastError();
  if (error != ERROR_NO_MORE_FILES) return SystemStatus{error};
  return entries;
}

SystemResult<std::u16string> temporaryFolder() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  for (;;) {
    // When the buffer is too small GetTempPathW returns the length needed without the terminator,
    // so one more character is added before repeating.
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) return win32::lastErrorStatus();
    if (length < folder.size()) {
      folder.resize(length);
      break;
    }
    folder.resize(length + 1);
  }
  // "C:\Temp\" -> "C:\Temp"; a drive root keeps its separator.
  if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return win32::fromWide(folder);
}

SystemResult<std::u16string> executableFolder() {
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    // A null module names the running program. When the name is cut short the buffer doubles and
    // the call repeats until the name fits.
    const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) return win32::lastErrorStatus();
    // A full buffer means the name was cut short.
    if (length < file.size()) {
      file.resize(length);
      return withoutFileName(win32::fromWide(file));
    }
    file.resize(file.size() * 2);
  }
}

}  // namespace orvicel::platform
