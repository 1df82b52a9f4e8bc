// A plain file, opened by its UTF-16 path. Every call reports the system's
// error code; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/io_status.h"
#include "platform/system_result.h"

namespace orvicel::platform {

enum class FileOpenMode {
  readExisting,       // read only; the file must exist
  readWriteExisting,  // the file must exist
  // The file must exist, and no other handle may have it open or open it
  // while this one is open (posix: an exclusive lock that every opener of
  // this kind honours).
  readWriteExclusive,
  createNew,          // read-write; fails when the name is taken
  createOrTruncate,   // read-write; an existing file is emptied
  openOrCreate,       // read-write; an existing file keeps its content
};

// File times as Windows FILETIME ticks: 100 ns units since 1601-01-01 UTC.
// When setting, an absent time is left as it is; when querying, it is one
// the system does not keep (posix keeps no creation time).
struct FileTimes {
  std::optional<uint64_t> creation;
  std::optional<uint64_t> lastAccess;
  std::optional<uint64_t> lastWrite;
};

// How File::createNew makes a file.
struct NewFileOptions {
  // Windows file attributes to create the file with: read-only 0x01, hidden
  // 0x02, system 0x04, archive 0x20; other bits are dropped. posix keeps
  // read-only only, as a mode without write permission (the new handle can
  // still write).
  uint32_t attributes = 0;
  // No other handle may open the file while this one is open (Windows; posix
  // has no such lock).
  bool exclusive = false;
  // Windows: an absolute path is opened in its "\\?\" form, which lifts the
  // MAX_PATH limit; a path with "." or ".." components or a relative one is
  // opened as it stands.
  bool longPathForm = false;
};

// The system's handle: a HANDLE on Windows, a descriptor on posix.
using NativeHandle = std::intptr_t;

class File {
 public:
  // Opened for shared reading and writing: other programs (and other handles
  // of ours) may keep the file open too.
  static SystemResult<File> open(std::u16string_view path, FileOpenMode mode);
  // Creates a file for writing; fails when the name is taken (never
  // replaces a file).
  static SystemResult<File> createNew(std::u16string_view path, const NewFileOptions& options);

  File() = default;  // not open
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool isOpen() const { return handle_ != closedHandle; }

  // Positioned transfers leave the sequential position alone. At most
  // 4 GiB - 1 bytes per call.
  IoStatus readAt(uint64_t offset, std::span<std::byte> buffer);
  IoStatus writeAt(uint64_t offset, std::span<const std::byte> data);
  // Asks the system to end the reads and writes other threads have pending
  // on this handle, so that a thread blocked on a device that stopped
  // answering returns (with an error). False when nothing could be asked:
  // posix reads of files and disks end on their own.
  bool cancelPendingIo();
  // Reads from now on bypass the system's cache (or use it again): the
  // system then reads exactly the sectors asked for, so a bad sector does
  // not fail the cache page around it, and a copy of a whole disk does not
  // pass every byte through the cache. Needs offsets, lengths and buffers
  // aligned to the device's sectors. False where the system or the file
  // system cannot (Windows fixes it when a handle is opened; raw disks are
  // read uncached there anyway).
  bool setUncachedReads(bool on);

  // Sequential transfers start at 0 and advance by what was transferred.
  IoStatus read(std::span<std::byte> buffer);
  IoStatus write(std::span<const std::byte> data);

  SystemResult<uint64_t> size() const;
  // Grows with zeros or cuts the file; the sequential position stays.
  SystemStatus setSize(uint64_t bytes);
  // Forces written data to the medium.
  SystemStatus flush();
  SystemResult<FileTimes> times() const;
  // Needs a file opened for writing.
  SystemStatus setTimes(const FileTimes& times);
  // Reports an error that only the final close reveals (a deferred write).
  SystemStatus close();

  // For the platform layer's own device queries.
  NativeHandle nativeHandle() const { return handle_; }

 private:
  static constexpr NativeHandle closedHandle = -1;  // INVALID_HANDLE_VALUE and -1 alike

  explicit File(NativeHandle handle) : handle_(handle) {}

  NativeHandle handle_ = closedHandle;
  uint64_t position_ = 0;
};

}  // namespace orvicel::platform
