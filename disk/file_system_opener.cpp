/*
 * Keeps the installed table of file-system readers behind a mutex and asks the readers in table
 * order. It answers which kind a boot sector or a name stands for, which reader can rebuild a boot
 * sector, and which file system a volume binds to. A missing table or reader prints to stderr and
 * aborts.
 */
#include "disk/file_system_opener.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "disk/mounted_volume.h"

namespace orvicel {
namespace {

std::mutex tableMutex;
FileSystemTable installedTable;

[[noreturn]] void missingReader(const char* what) {
  std::fprintf(stderr, "orvicel: %s: the file-system readers are not installed (filesystems/readers)\n", what);
  std::abort();
}

std::span<VolumeFileSystem* const> installedFileSystems() {
  // The table is copied under the lock, but its span still points at the array the readers
  // installed. An empty table aborts, so every lookup below runs against an installed one.
  const std::span<VolumeFileSystem* const> fileSystems = fileSystemTable().fileSystems;
  if (fileSystems.empty()) missingReader("no reader table");
  return fileSystems;
}

}  // namespace

FileSystemTable setFileSystemTable(FileSystemTable installed) {
  for (VolumeFileSystem* fileSystem : installed.fileSystems) {
    // Each file system of the new table is checked for a reader before the swap. The table it
    // replaces is returned.
    if (fileSystem->opener() == nullptr) missingReader("a file system of the table without its reader");
  }
  const std::lock_guard lock(tableMutex);
  return std::exchange(installedTable, installed);
}

FileSystemTable fileSystemTable() {
  const std::lock_guard lock(tableMutex);
  return installedTable;
}

FsKind bootSectorKind(std::span<const std::uint8_t> sector) {
  for (VolumeFileSystem* fileSystem : installedFileSystems()) {
    const FsKind kind = fileSystem->opener()->recognise(sector);
    if (kind != FsKind::none) return kind;
  }
  return FsKind::none;
}

FsKind fileSystemKindNamed(std::u16string_view fileSystemName) {
  for (VolumeFileSystem* fileSystem : installedFileSystems()) {
    const FsKind kind = fileSystem->opener()->kindNamed(fileSystemName);
    if (kind != FsKind::none) return kind;
  }
  return FsKind::none;
}

bool buildBootSectorFromStructures(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint,
                                   std::uint64_t lastSector, std::span<std::uint8_t> bootOut) {
  for (VolumeFileSystem* fileSystem : installedFileSystems()) {
    if (fileSystem->opener()->buildBootSector(volume, bootSector, sizeHint, lastSector, bootOut)) return true;
  }
  return false;
}

namespace {

// No file system stands behind these: a plain range of sectors, a volume
// nothing names, a request to find out. Every other kind has its reader.
bool readByNone(FsKind kind) { return kind == FsKind::none || kind == FsKind::unrecognised || kind == FsKind::detect; }

VolumeFileSystem& fileSystemReading(FsKind kind) {
  for (VolumeFileSystem* fileSystem : installedFileSystems()) {
    if (fileSystem->opener()->reads(kind)) return *fileSystem;
  }
  // Reaching this line means no reader claimed the kind. missingReader aborts, so the function
  // never falls off its end without returning a file system.
  missingReader("no reader of a file-system kind the mount opens");
}

}  // namespace

FileSystemOpener* openerFor(FsKind kind) {
  if (readByNone(kind)) return nullptr;
  return fileSystemReading(kind).opener();
}

void bindFileSystem(MountedVolume& volume) {
  if (!readByNone(volume.fsKind)) {
    volume.fileSystem = &fileSystemReading(volume.fsKind);
    return;
  }
  // Kinds that no file system reads (none, unrecognised, detect) bind to the table's plain cluster
  // space, which must be installed.
  VolumeFileSystem* plain = fileSystemTable().plainClusterSpace;
  if (plain == nullptr) missingReader("no plain cluster space");
  volume.fileSystem = plain;
}

const VolumeFileSystem& boundFileSystem(const MountedVolume& volume) {
  if (volume.fileSystem == nullptr) {
    std::fprintf(stderr, "orvicel: a volume no mount bound to its file system is read\n");
    std::abort();
  }
  return *volume.fileSystem;
}

}  // namespace orvicel
