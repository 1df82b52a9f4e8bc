// What the mount asks of a file-system reader, and the one table of readers
// it consults. The mount owns the sequence (open the source, read a boot
// sector, look for backups, adopt the sector size, fall back to a plain
// cluster space); each reader owns everything about its file system: the
// signature and geometry of its boot sector, where its backups lie, its
// table loading, its default cluster size, and the search for its
// structures when the boot sector is gone. The readers install the table
// (filesystems/readers); a mount with no table, or without the reader of a
// kind it must open, is a wiring error and ends the program.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "disk/disk_events.h"
#include "disk/fs_kind.h"

namespace orvicel {

class DiskSectors;
class VolumeBytes;
struct MountedVolume;
struct NativeRecognition;

// How an attempt to open a volume as one file system ended. The mount acts
// on each differently: a damaged structure first moves to the backup copy
// the reader names; what is not there or cannot be used is mounted as a
// plain cluster space; a read error or a stop ends the mount.
enum class OpenOutcome : std::uint8_t {
  opened,
  notThisFileSystem,  // its structures are not there
  damagedStructure,   // its signature is there, its geometry cannot be used
  readError,          // a table could not be held or read
  stoppedByUser,      // the user ended a wait for the device
};

// A copy of a boot sector the mount may fall back on, and the kind it must name.
struct BootCopy {
  std::uint64_t position = 0;
  FsKind kind = FsKind::none;
};

// A part of a volume's boot record and the copy the file system keeps of
// it, in sectors from the volume's start: what a repair writes back.
enum class BootRecordPart : std::uint8_t {
  bootSector,  // the boot sector, or the boot region it begins
  infoSector,  // a sector of file-system facts beside it (FAT32's FSInfo)
};

struct BootRecordCopy {
  BootRecordPart part = BootRecordPart::bootSector;
  std::uint64_t offset = 0;
  std::uint64_t copyOffset = 0;
  std::uint32_t sectors = 0;
  // The sectors from `offset` a backup made before the repair keeps: the
  // boot area the part begins (never fewer than `sectors`).
  std::uint32_t keptSectors = 0;
};

// What the mount hands a reader while it opens a volume. The reader fills
// the volume's geometry and tables; the mount converts positions when the
// reader adopts a sector size.
class VolumeOpening {
 public:
  virtual ~VolumeOpening() = default;

  MountedVolume& volume;
  FsKind kind;
  std::span<const std::uint8_t> bootSector;  // as read, bootSectorBytes long
  std::uint64_t bootPosition = 0;
  // The volume's size in sectors as the mount knows it (noSector: unknown);
  // the reader replaces it with its file system's own.
  std::uint64_t volumeSectors = 0;
  // The file system is marked damaged: its allocation tables are not trusted.
  bool damaged = false;
  // The user chose the kind and cluster size (drive settings), rather than
  // the kind being forced by a caller.
  bool userOverride = false;
  // Set by open() with damagedStructure when another copy of the boot
  // sector is to be tried.
  std::optional<std::uint64_t> retryAt;

  // The source reads in sectors of `bytes` from now on; false when it
  // cannot (the base is not on a whole sector of that size, or a VMDK).
  virtual bool adoptSectorSize(std::uint32_t bytes) = 0;
  // Work buffers for clusters of the volume's size; false when they cannot
  // be had.
  virtual bool resizeClusterBuffers() = 0;

 protected:
  VolumeOpening(MountedVolume& opened, FsKind openedKind) : volume(opened), kind(openedKind) {}
};

// A volume of a kind the user named whose structures the search could not
// place: what the mount tells (nothing when empty), and the kind the raw
// layout it falls back to is explored as.
struct NotLocated {
  std::optional<MountMessage> message;
  FsKind layoutKind = FsKind::none;
};

// A kind the user may force on a whole disk whose first sector names no
// file system, and the name the list shows a volume found so by.
struct ForcibleKind {
  FsKind kind = FsKind::none;
  std::u16string_view listName;
};

class FileSystemOpener {
 public:
  virtual ~FileSystemOpener() = default;

  // Whether this reader reads volumes of `kind`.
  virtual bool reads(FsKind kind) const = 0;

  // The kind this reader's signature names in a boot sector; none when the
  // sector carries none of its signatures (or is shorter than 512 bytes).
  virtual FsKind recognise(std::span<const std::uint8_t> bootSector) const = 0;

  // Whether a boot sector of `kind` has a geometry this reader can use.
  virtual bool geometryHolds(std::span<const std::uint8_t> bootSector, FsKind kind) const = 0;

  // Where its boot sector's backups lie, for a sector 0 that names nothing,
  // in the order the mount tries them. `partitionSectors`: the size of the
  // partition the volume fills, 0 when not known.
  virtual std::vector<BootCopy> backupBootSectors(std::uint64_t partitionSectors) const = 0;

  // Opens the volume its boot sector describes: geometry, then tables.
  virtual OpenOutcome open(VolumeOpening& opening) = 0;

  // The format's usual sectors per cluster for a volume of `volumeBytes`
  // bytes in sectors of `bytesPerSector` bytes.
  virtual std::uint32_t defaultSectorsPerCluster(std::uint64_t volumeBytes, FsKind kind,
                                                 std::uint32_t bytesPerSector) const = 0;

  // Locates the structures of the volume without its boot sector (the kind
  // forced, its cluster size in the volume): opened when found, or
  // damagedStructure when the volume is placed without them (it is then
  // mounted marked damaged); notThisFileSystem when nothing fits.
  virtual OpenOutcome locateWithoutBootSector(VolumeOpening& opening) = 0;

  // The parts of the boot record of a volume of `kind`, `volumeSectors`
  // long (the partition's size, 0 when not known), at `start` of `disk`,
  // that a copy this file system keeps can write back: only copies that lie
  // where the file system puts them and that its checks accept, and an
  // info sector only where the volume's own is gone. Empty when none holds.
  virtual std::vector<BootRecordCopy> bootRecordCopies(DiskSectors& disk, std::uint64_t start,
                                                       std::uint64_t volumeSectors, FsKind kind) const = 0;

  // A sector 0 that names nothing: builds a boot sector into `bootOut` from
  // the structures found behind `bootSector`, when this file system's are
  // there. True when built.
  virtual bool buildBootSector(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                               std::span<std::uint8_t> bootOut) = 0;

  // What follows when the structure search of the user's `kind` finds
  // nothing (locateWithoutBootSector: notThisFileSystem).
  virtual NotLocated notLocated(FsKind kind) const = 0;

  // Whether a recovery from a volume this reader recognises blocks
  // duplicate files; detection turns the blocking off for every other.
  virtual bool blocksDuplicates() const = 0;

  // What the drive list and the partition search learn from raw boot
  // sectors found on a disk, before anything is mounted.

  // The volume a boot sector this reader named `kind` describes
  // (disk/partitions/native_volume.h), read from `volume`, which starts at
  // the sector where it was found.
  virtual NativeRecognition describeVolume(std::span<const std::uint8_t> bootSector, FsKind kind,
                                           const VolumeBytes& volume) const = 0;

  // Whether two copies of a boot sector of `kind`, each at least 512
  // bytes, describe the same volume but differ in the fields that give its
  // geometry: one of them was damaged or rewritten.
  virtual bool copiesDisagree(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup,
                              FsKind kind) const = 0;

  // Makes a backup copy of a boot sector of `kind` stand in for the main
  // one `boot`: takes over the fields the system rewrites in the main copy
  // alone.
  virtual void standInForMain(std::span<std::uint8_t> backup, std::span<const std::uint8_t> boot,
                              FsKind kind) const = 0;

  // Whether a copy of its boot sector found `position` sectors into a
  // volume can be that volume's backup: a copy that names its volume's
  // size lies where that size puts it, so the boot sector of the next
  // volume is not taken for it.
  virtual bool copyFitsPlace(std::span<const std::uint8_t> copy, std::uint64_t position) const = 0;

  // Whether its volumes keep a copy of their boot sector at their end (in
  // the last sector, or just past it) that names the volume's size. The
  // partition search trusts such a copy in a partition's last sector
  // before anything else; takes one just past a volume as that volume's,
  // and a boot sector of this kind there as a volume that ends the open
  // extended partition; and takes no backup copy for a start whose disk's
  // first volume is of this kind, since its copy at the end could pass
  // for that start's.
  virtual bool keepsBootCopyAtEnd() const = 0;

  // The kind a found volume's file-system name (describeVolume's name, as
  // volume records and partition-search sessions keep it) stands for; none
  // when it is none of this reader's names.
  virtual FsKind kindNamed(std::u16string_view fileSystemName) const = 0;

  // The kinds the user may force on a whole disk whose first sector names
  // nothing, in the order they are tried: those whose structures this
  // reader locates without a boot sector. Empty when none.
  virtual std::span<const ForcibleKind> forcibleKinds() const = 0;
};

// What disk/ knows of a file system: the reader the mount opens its volumes
// through. The rest of it (listing, data, rules) is the layer above's
// FileSystem, which derives from this; a mounted volume carries the one it
// was opened as (MountedVolume::fileSystem) and disk/ never looks into it.
class VolumeFileSystem {
 public:
  virtual ~VolumeFileSystem() = default;

  // Null for a plain cluster space, which the mount makes without one.
  virtual FileSystemOpener* opener() = 0;

 protected:
  VolumeFileSystem() = default;
  VolumeFileSystem(const VolumeFileSystem&) = default;
  VolumeFileSystem& operator=(const VolumeFileSystem&) = default;
};

// The file systems the mount consults, in the order it tries their readers,
// and the one a volume no reader opens is explored as.
struct FileSystemTable {
  std::span<VolumeFileSystem* const> fileSystems;
  VolumeFileSystem* plainClusterSpace = nullptr;
  // The kind a volume no reader places is mounted as: what its session
  // records and which file system lists it (the one whose reader reads
  // this kind, over no structures of its own).
  FsKind unplacedKind = FsKind::none;
};

// The readers install the table; returns the table it replaces. A file
// system of the table without a reader ends the program.
FileSystemTable setFileSystemTable(FileSystemTable table);
FileSystemTable fileSystemTable();

// The kind a boot sector names: the first reader of the table that
// recognises it wins (so "EXFAT" at 3 wins over "FAT32" at 82, and FAT's
// signatures over "NTFS"). none when none does.
FsKind bootSectorKind(std::span<const std::uint8_t> sector);

// The kind a found volume's file-system name stands for, asked of every
// reader of the table; none when no reader knows the name.
FsKind fileSystemKindNamed(std::u16string_view fileSystemName);

// A sector that names nothing: builds a boot sector into `bootOut` from
// the structures the first reader of the table finds behind it
// (FileSystemOpener::buildBootSector). True when one did.
bool buildBootSectorFromStructures(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint,
                                   std::uint64_t lastSector, std::span<std::uint8_t> bootOut);

// The reader of a kind; null for the kinds no file system stands behind
// (none, unrecognised, detect). A kind without its reader in the table ends
// the program, a new kind too: none is left without a reader silently.
FileSystemOpener* openerFor(FsKind kind);

// Binds the volume to the file system of the table whose reader reads the
// kind it is mounted as, or to the plain cluster space: the mount's last
// step.
void bindFileSystem(MountedVolume& volume);

// The file system the volume was bound to; a volume no mount bound ends the
// program (a wiring error, not a file system to guess).
const VolumeFileSystem& boundFileSystem(const MountedVolume& volume);

}  // namespace orvicel
