/*
 * Wraps posix file system calls behind the platform's UTF-16 path interface. Each call first turns
 * its path into UTF-8 through posix::nativePath, then reports failure as the errno it left,
 * through posix::lastErrorStatus. The stat-based queries turn any failure into "absent" or false
 * rather than an error. listFolder, freeBytesForFile and executableFolder build their results from
 * several system answers.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/last_error.h"
#include "platform/posix/native_path.h"
#include "platform/posix/unix_time.h"
#include "platform/utf.h"

namespace orvicel::platform {
namespace {

// Runs a posix call on the UTF-8 form of a path; the call returns 0 on
// success and sets errno otherwise.
template <typename Call>
SystemStatus onPath(std::u16string_view path, Call call) {
  // A path holding a NUL fails here, before any system call is made.
  const auto native = posix::nativePath(path);
  if (!native.ok()) return native.status();
  // The status comes from errno, so nothing may run between the call and this read that could
  // overwrite it.
  if (call(native.value().c_str()) != 0) return posix::lastErrorStatus();
  return {};
}

// Any failure, including a missing file or denied access, comes back empty.
std::optional<struct stat> statPath(std::u16string_view path) {
  struct stat info {};
  const SystemStatus status = onPath(path, [&info](const char* native) { return ::stat(native, &info); });
  if (!status.ok()) return std::nullopt;
  return info;
}

// Lets a unique_ptr close the directory stream on every return from listFolder.
struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

// Gives the folder part of a path: "/a/b" gives "/a", "/a" gives "/", and a bare "b" gives ".".
std::u16string withoutFileName(std::u16string_view path) {
  const size_t separator = path.find_last_of(u'/');
  if (separator == std::u16string_view::npos) return u".";
  return std::u16string(separator == 0 ? path.substr(0, 1) : path.substr(0, separator));
}

}  // namespace

SystemStatus createFolder(std::u16string_view path) {
  return onPath(path, [](const char* native) { return mkdir(native, 0777); });
}

bool sameExistingFile(std::u16string_view first, std::u16string_view second) {
  const auto a = statPath(first);
  const auto b = statPath(second);
  // Two paths name the same file only when device and inode both match, so hard links and
  // different spellings of one path compare equal; a path that cannot be stat'ed is never the
  // same.
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

// Asks about the folder the file would go in, so the file itself need not exist yet.
SystemResult<uint64_t> freeBytesForFile(std::u16string_view filePath) {
  struct statvfs info {};
  const SystemStatus status =
      onPath(withoutFileName(filePath), [&info](const char* native) { return ::statvfs(native, &info); });
  if (!status.ok()) return status;
  // Counts the blocks open to unprivileged users times the fragment size, for example 1000 blocks
  // of 4096 bytes giving 4,096,000.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

SystemStatus removeFile(std::u16string_view path) { return onPath(path, ::unlink); }

SystemStatus removeEmptyFolder(std::u16string_view path) { return onPath(path, ::rmdir); }

// Converts the target first, so a target holding a NUL fails before the source is looked at.
SystemStatus renamePath(std::u16string_view from, std::u16string_view to) {
  const auto nativeTo = posix::nativePath(to);
  if (!nativeTo.ok()) return nativeTo.status();
  return onPath(from, [&nativeTo](const char* nativeFrom) {
    // RENAME_NOREPLACE makes an existing target fail with EEXIST instead of being replaced.
    return renameat2(AT_FDCWD, nativeFrom, AT_FDCWD, nativeTo.value().c_str(), RENAME_NOREPLACE);
  });
}

bool pathExists(std::u16string_view path) { return statPath(path).has_value(); }

bool isFolder(std::u16string_view path) {
  const auto info = statPath(path);
  return info && S_ISDIR(info->st_mode);
}

SystemResult<std::vector<FolderEntry>> listFolder(std::u16string_view path) {
  const auto native = posix::nativePath(path);
  if (!native.ok()) return native.status();
  const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(native.value().c_str()));
  if (!directory) return posix::lastErrorStatus();
  std::vector<FolderEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on failure; only a changed errno tells them apart.
    errno = 0;
    const dirent* found = readdir(directory.get());
    if (!found) {
      if (errno != 0) return posix::lastErrorStatus();
      break;
    }
    const std::string_view name = found->d_name;
    // Skips "." and "..", so the listing holds only real children.
    if (name == "." || name == "..") continue;
    struct stat info {};
    // An entry removed since readdir saw it is simply no longer there.
    if (fstatat(dirfd(directory.get()), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    FolderEntry entry;
    entry.name = utf8ToUtf16(name);
    entry.isFolder = S_ISDIR(info.st_mode);
    // Entries are stat'ed without following links, so a link to a folder is not listed as a
    // folder, and its size is the link's own.
    entry.size = entry.isFolder ? 0 : static_cast<uint64_t>(info.st_size);
    entry.lastWriteTicks = posix::ticksFromTimespec(info.st_mtim);
    entries.push_back(std::move(entry));
  }
  return entries;
}

SystemResult<std::u16string> temporaryFolder() {
  const char* configured = getenv("TMPDIR");
  // An unset or empty TMPDIR means "/tmp"; trailing slashes are then dropped but a lone "/" is
  // kept, so "/var/tmp//" becomes "/var/tmp".
  std::u16string folder = utf8ToUtf16(configured && *configured ? configured : "/tmp");
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  return folder;
}

SystemResult<std::u16string> executableFolder() {
  // readlink writes no terminating NUL and reports only how much it wrote.
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) return posix::lastErrorStatus();
    // A length that fills the buffer may be cut short, so only a shorter one is taken as whole.
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      return withoutFileName(utf8ToUtf16(target));
    }
    // Doubles the buffer and asks again: 256, then 512, and so on.
    target.resize(target.size() * 2);
  }
}

}  // namespace orvicel::platform
