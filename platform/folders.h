// Folders and names in them. Paths are UTF-16; on posix they travel as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_result.h"

namespace orvicel::platform {

// The separator this system's paths use between components.
#ifdef _WIN32
inline constexpr char16_t pathSeparator = u'\\';
#else
inline constexpr char16_t pathSeparator = u'/';
#endif

// Fails with alreadyExists when the name is taken, by a folder or a file.
SystemStatus createFolder(std::u16string_view path);
// Creates every missing folder on the way; an existing folder is success.
SystemStatus createFolderTree(std::u16string_view path);
SystemStatus removeFile(std::u16string_view path);
// Fails when the folder is not empty.
SystemStatus removeEmptyFolder(std::u16string_view path);
// Renames or moves a file or folder within a volume; never replaces an
// existing target (fails with alreadyExists).
SystemStatus renamePath(std::u16string_view from, std::u16string_view to);

bool pathExists(std::u16string_view path);

// Whether two paths name the same existing file, by the system's identity
// of the file (links, case and relative forms do not hide it); false when
// either does not exist.
bool sameExistingFile(std::u16string_view first, std::u16string_view second);

// The bytes this user may still write on the volume a file (existing or
// not) would lie on, judged from the folder that holds it.
SystemResult<uint64_t> freeBytesForFile(std::u16string_view filePath);
bool isFolder(std::u16string_view path);

struct FolderEntry {
  std::u16string name;
  bool isFolder = false;
  uint64_t size = 0;            // 0 for folders
  uint64_t lastWriteTicks = 0;  // FILETIME ticks: 100 ns since 1601-01-01 UTC
};

// The entries of a folder in the system's order, without "." and "..".
// A symbolic link is listed as itself, not as its target.
SystemResult<std::vector<FolderEntry>> listFolder(std::u16string_view path);

// Without a trailing separator, unless the folder is a root.
SystemResult<std::u16string> temporaryFolder();
SystemResult<std::u16string> executableFolder();

}  // namespace orvicel::platform
