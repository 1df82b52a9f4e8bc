#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/posix/last_error.h"
#include "platform/posix/native_path.h"
#include "platform/posix/unix_time.h"

namespace orvicel::platform {
namespace {

int descriptor(NativeHandle handle) { return static_cast<int>(handle); }

int openFlags(FileOpenMode mode) {
  switch (mode) {
    case FileOpenMode::readExisting:
      return O_RDONLY;
    case FileOpenMode::readWriteExisting:
    case FileOpenMode::readWriteExclusive:
      return O_RDWR;
    case FileOpenMode::createNew:
      return O_RDWR | O_CREAT | O_EXCL;
    case FileOpenMode::createOrTruncate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case FileOpenMode::openOrCreate:
      return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

// Moves the whole span unless an error or the end of the file stops it. A
// system call may move less than asked (a signal, a pipe, a network file);
// that is not an error, so keep going. `step` returns what one call moved.
template <typename Step>
IoStatus transferAll(size_t size, Step step, uint32_t errorWhenNothingMoves) {
  if (size > std::numeric_limits<uint32_t>::max()) return {0, EINVAL};
  uint32_t done = 0;
  while (done < size) {
    const ssize_t moved = step(done);
    if (moved < 0) {
      if (errno == EINTR) continue;
      return {done, posix::lastError()};
    }
    if (moved == 0) return {done, errorWhenNothingMoves};
    done += static_cast<uint32_t>(moved);
  }
  return {done, 0};
}

// The descriptor of a file (never a folder), or the error.
SystemResult<int> openDescriptor(std::u16string_view path, int flags, mode_t permissions) {
  const auto native = posix::nativePath(path);
  if (!native.ok()) return native.status();
  int fd;
  do {
    fd = ::open(native.value().c_str(), flags | O_CLOEXEC, permissions);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return posix::lastErrorStatus();
  // A file this call created is no folder: the check below would cost every
  // recovered file a system call.
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) return fd;
  // Windows will not open a folder as a file; neither do we.
  struct stat info {};
  const bool statted = fstat(fd, &info) == 0;
  const uint32_t error = !statted ? posix::lastError() : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error != 0) {
    ::close(fd);
    return SystemStatus{error};
  }
  return fd;
}

}  // namespace

SystemResult<File> File::open(std::u16string_view path, FileOpenMode mode) {
  const auto fd = openDescriptor(path, openFlags(mode), 0666);
  if (!fd.ok()) return fd.status();
  File file(fd.value());
  if (mode == FileOpenMode::readWriteExclusive && ::flock(fd.value(), LOCK_EX | LOCK_NB) != 0) {
    return posix::lastErrorStatus();
  }
  return file;
}

SystemResult<File> File::createNew(std::u16string_view path, const NewFileOptions& options) {
  constexpr uint32_t readOnlyAttribute = 0x01;
  const mode_t permissions = (options.attributes & readOnlyAttribute) != 0 ? 0444 : 0666;
  const auto fd = openDescriptor(path, O_RDWR | O_CREAT | O_EXCL, permissions);
  if (!fd.ok()) return fd.status();
  return File(fd.value());
}

IoStatus File::readAt(uint64_t offset, std::span<std::byte> buffer) {
  // Reaching the end of the file is not an error.
  constexpr uint32_t endOfFile = 0;
  return transferAll(
      buffer.size(),
      [&](uint32_t done) {
        return ::pread(descriptor(handle_), buffer.data() + done, buffer.size() - done,
                       static_cast<off_t>(offset + done));
      },
      endOfFile);
}

bool File::cancelPendingIo() { return false; }

bool File::setUncachedReads(bool on) {
  const int fd = descriptor(handle_);
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1) return false;
  return fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

IoStatus File::writeAt(uint64_t offset, std::span<const std::byte> data) {
  // A write that moves nothing would loop for ever; the medium is full.
  return transferAll(
      data.size(),
      [&](uint32_t done) {
        return ::pwrite(descriptor(handle_), data.data() + done, data.size() - done,
                        static_cast<off_t>(offset + done));
      },
      ENOSPC);
}

SystemResult<uint64_t> File::size() const {
  struct stat info {};
  if (fstat(descriptor(handle_), &info) != 0) return posix::lastErrorStatus();
  return static_cast<uint64_t>(info.st_size);
}

SystemStatus File::setSize(uint64_t bytes) {
  if (bytes > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return {EFBIG};
  while (ftruncate(descriptor(handle_), static_cast<off_t>(bytes)) != 0) {
    if (errno != EINTR) return posix::lastErrorStatus();
  }
  return {};
}

SystemStatus File::flush() {
  if (fsync(descriptor(handle_)) != 0) return posix::lastErrorStatus();
  return {};
}

SystemResult<FileTimes> File::times() const {
  struct stat info {};
  if (fstat(descriptor(handle_), &info) != 0) return posix::lastErrorStatus();
  FileTimes times;
  times.lastAccess = posix::ticksFromTimespec(info.st_atim);
  times.lastWrite = posix::ticksFromTimespec(info.st_mtim);
  return times;
}

SystemStatus File::setTimes(const FileTimes& times) {
  // posix keeps no creation time to set.
  const auto toTimespec = [](const std::optional<uint64_t>& ticks) -> std::optional<timespec> {
    if (!ticks) return timespec{0, UTIME_OMIT};
    return posix::timespecFromTicks(*ticks);
  };
  const auto lastAccess = toTimespec(times.lastAccess);
  const auto lastWrite = toTimespec(times.lastWrite);
  if (!lastAccess || !lastWrite) return {EOVERFLOW};
  const timespec accessAndWrite[2] = {*lastAccess, *lastWrite};
  if (futimens(descriptor(handle_), accessAndWrite) != 0) return posix::lastErrorStatus();
  return {};
}

SystemStatus File::close() {
  if (!isOpen()) return {};
  const int fd = descriptor(std::exchange(handle_, closedHandle));
  // Linux releases the descriptor even when close fails; retrying could close
  // one that another thread has just been given.
  if (::close(fd) != 0 && errno != EINTR) return posix::lastErrorStatus();
  return {};
}

}  // namespace orvicel::platform
