#include "disk/file_system_opener.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace orvicel {
namespace {

std::mutex tableMutex;
std::span<FileSystemOpener* const> table;

[[noreturn]] void missingReader(const char* what) {
  std::fprintf(stderr, "orvicel: %s: the file-system readers are not installed (filesystems/readers)\n", what);
  std::abort();
}

std::span<FileSystemOpener* const> installedOpeners() {
  const std::span<FileSystemOpener* const> openers = fileSystemOpeners();
  if (openers.empty()) missingReader("no reader table");
  return openers;
}

}  // namespace

std::span<FileSystemOpener* const> setFileSystemOpeners(std::span<FileSystemOpener* const> openers) {
  const std::lock_guard lock(tableMutex);
  return std::exchange(table, openers);
}

std::span<FileSystemOpener* const> fileSystemOpeners() {
  const std::lock_guard lock(tableMutex);
  return table;
}

FsKind bootSectorKind(std::span<const std::uint8_t> sector) {
  for (const FileSystemOpener* opener : installedOpeners()) {
    const FsKind kind = opener->recognise(sector);
    if (kind != FsKind::none) return kind;
  }
  return FsKind::none;
}

FileSystemOpener* openerFor(FsKind kind) {
  // No file system stands behind these: a plain range of sectors, a volume
  // nothing names, a request to find out. Every other kind has its reader.
  if (kind == FsKind::none || kind == FsKind::unrecognised || kind == FsKind::detect) return nullptr;
  for (FileSystemOpener* opener : installedOpeners()) {
    if (opener->reads(kind)) return opener;
  }
  missingReader("no reader of a file-system kind the mount opens");
}

}  // namespace orvicel
