// Overwrite protection: whether a folder chosen for output (recovered files,
// a disk image, a session file, an export) lies on the volume or the
// physical disk being read from. Decided by identity, not by the text of
// the paths: the folder is made absolute, SUBST drives are followed to
// what they stand for, a share of this machine ("\\localhost\C$") is taken
// for its drive, the volume is found through its mount point (so a volume
// mounted in a folder of another drive counts as itself) and named by its
// GUID, and the disks it lies on are compared with the source's, so the
// same physical disk reached through another partition is caught too.
// Network shares elsewhere lie on no local disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel {

// The system's answers the decision is made from (platform/storage_queries.h
// gives the system's own; tests give recorded ones).
class StorageQueries {
 public:
  virtual ~StorageQueries() = default;
  virtual std::optional<std::u16string> absolutePath(std::u16string_view path) = 0;
  virtual std::optional<std::u16string> dosDeviceTarget(char16_t letter) = 0;
  virtual std::optional<std::u16string> volumeMountPoint(std::u16string_view path) = 0;
  virtual std::optional<std::u16string> volumeGuidPath(std::u16string_view mountPoint) = 0;
  virtual std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view volumeGuidPath) = 0;
  virtual bool isRemoteRoot(std::u16string_view root) = 0;
};

// The answers of the system this runs on.
class SystemStorageQueries final : public StorageQueries {
 public:
  std::optional<std::u16string> absolutePath(std::u16string_view path) override;
  std::optional<std::u16string> dosDeviceTarget(char16_t letter) override;
  std::optional<std::u16string> volumeMountPoint(std::u16string_view path) override;
  std::optional<std::u16string> volumeGuidPath(std::u16string_view mountPoint) override;
  std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view volumeGuidPath) override;
  bool isRemoteRoot(std::u16string_view root) override;
};

// Where something is stored: a local volume (its GUID path and the disks
// under it, when known), a network share, or a place the system could not
// name.
struct StorageIdentity {
  enum class Kind : std::uint8_t { localVolume, network, undetermined };
  Kind kind = Kind::undetermined;
  std::u16string volume;  // "\\?\Volume{GUID}\", localVolume only
  std::optional<std::vector<std::uint32_t>> disks;
  // The drive letter the path is on once SUBST drives are followed.
  std::optional<char16_t> letter;
};

StorageIdentity identifyStorage(std::u16string_view path, StorageQueries& queries);

// What is being read: a drive letter's volume, or a physical disk. An image
// file or a virtual disk is read from a file, which no output folder can
// overwrite: nothing to protect.
struct ProtectedSource {
  std::optional<char16_t> letter;
  std::optional<std::u16string> volume;
  std::vector<std::uint32_t> disks;
};

ProtectedSource driveLetterSource(char16_t letter, StorageQueries& queries);
ProtectedSource physicalDiskSource(std::uint32_t diskNumber);

enum class TargetVerdict : std::uint8_t {
  allowed,
  sameVolume,    // the folder lies on the volume being recovered
  sameDisk,      // on another volume of the same physical disk
  undetermined,  // the system could not say where the folder lies (or on which disks): refused, as it may be either
};

// Refuses (anything but allowed) a folder on the source's drive letter (also
// when the system answers nothing else), on its volume, or on a disk it
// lies on; a folder whose disks are unknown when the source's are known is
// undetermined. A network share is allowed.

TargetVerdict judgeOutputTarget(const ProtectedSource& source, std::u16string_view folder, StorageQueries& queries);

}  // namespace orvicel
