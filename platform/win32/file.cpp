/*
 * Implements File on Windows over a raw HANDLE stored as a NativeHandle. createNew and open turn
 * modes and options into CreateFileW access, disposition and sharing, then wrap the handle. Reads
 * and writes are positioned: each call carries its offset in an OVERLAPPED on a synchronous
 * handle. transferAll repeats the call until the whole span has moved and turns end of file or a
 * zero-byte move into a status that depends on the direction. Size, times, flush and close forward
 * to the matching Win32 calls and report failures through the last system error.
 */
#include "platform/file.h"

#include <windows.h>

#include <limits>
#include <utility>

#include "platform/win32/file_time.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace orvicel::platform {
namespace {

// Turns the stored NativeHandle back into the HANDLE it was made from.
HANDLE systemHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

struct OpenParameters {
  DWORD access;
  DWORD disposition;
};

// Access and creation disposition for each mode; readWriteExisting and readWriteExclusive share
// them and differ only in the sharing open chooses, and the final return covers a value outside
// the enum.
OpenParameters openParameters(FileOpenMode mode) {
  constexpr DWORD readWrite = GENERIC_READ | GENERIC_WRITE;
  switch (mode) {
    case FileOpenMode::readExisting:
      return {GENERIC_READ, OPEN_EXISTING};
    case FileOpenMode::readWriteExisting:
    case FileOpenMode::readWriteExclusive:
      return {readWrite, OPEN_EXISTING};
    case FileOpenMode::createNew:
      return {readWrite, CREATE_NEW};
    case FileOpenMode::createOrTruncate:
      return {readWrite, CREATE_ALWAYS};
    case FileOpenMode::openOrCreate:
      return {readWrite, OPEN_ALWAYS};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

// The offset of a positioned transfer on a synchronous handle.
OVERLAPPED at(uint64_t offset) {
  OVERLAPPED position{};
  // Splits the 64-bit offset into halves, e.g. 0x100000200 gives Offset 0x200 and OffsetHigh 1.
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

// Moves the whole span unless an error or the end of the file stops it; a
// call that moves less than asked is repeated for the rest. `step` makes one
// call and reports what it moved.
template <typename Step>
IoStatus transferAll(size_t size, Step step, uint32_t errorWhenNothingMoves) {
  // The count is kept in 32 bits, so a span larger than a DWORD can hold is refused before any
  // transfer instead of wrapping done.
  if (size > std::numeric_limits<DWORD>::max()) return {0, ERROR_INVALID_PARAMETER};
  uint32_t done = 0;
  while (done < size) {
    DWORD moved = 0;
    if (!step(done, moved)) {
      // A positioned read past the end fails with ERROR_HANDLE_EOF.
      const uint32_t error = win32::lastError();
      // done reports what moved before the failure, so the caller can still use a partial
      // transfer.
      return {done, error == ERROR_HANDLE_EOF ? errorWhenNothingMoves : error};
    }
    // A call that succeeds yet moves nothing would otherwise repeat forever.
    if (moved == 0) return {done, errorWhenNothingMoves};
    done += moved;
  }
  return {done, 0};
}

// The "\\?\" form of an absolute drive or server path, for which the
// system neither parses the path nor limits it to MAX_PATH. Since it also
// stops resolving "." and ".." and "/", a path that needs that keeps its
// own form.
std::u16string longPathFormOf(std::u16string_view path) {
  // Forward slashes become backslashes because the prefixed form no longer treats them as
  // separators.
  std::u16string text(path);
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  // e.g. C:/data/x.bin becomes \\?\C:\data\x.bin.
  const bool drivePath = text.size() >= 3 && text[1] == u':' && text[2] == u'\\';
  // e.g. \\server\share\f becomes \\?\UNC\server\share\f; text beginning \\? or \\. is already a
  // prefixed or device path and is left as it is.
  const bool serverPath = text.size() >= 3 && text.starts_with(u"\\\\") && text[2] != u'?' && text[2] != u'.';
  // A backslash is appended so that a trailing component, as in C:\a\.., is also found.
  const bool dotComponent = (text + u'\\').find(u"\\.\\") != std::u16string::npos ||
                            (text + u'\\').find(u"\\..\\") != std::u16string::npos;
  // The caller's text comes back unchanged here, slashes included.
  if (dotComponent) return std::u16string(path);
  if (drivePath) return u"\\\\?\\" + text;
  if (serverPath) return u"\\\\?\\UNC\\" + text.substr(2);
  return std::u16string(path);
}

}  // namespace

// Creates a file that must not exist yet. Only the read-only, hidden, system and archive bits of
// options.attributes are kept, and when none is set FILE_ATTRIBUTE_NORMAL is used.
SystemResult<File> File::createNew(std::u16string_view path, const NewFileOptions& options) {
  const std::u16string systemPath = options.longPathForm ? longPathFormOf(path) : std::u16string(path);
  const auto wide = win32::widePath(systemPath);
  if (!wide.ok()) return wide.status();
  constexpr uint32_t settableAttributes =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  const DWORD attributes = options.attributes & settableAttributes;
  // With exclusive set, no other open may share the file while this handle lives.
  const DWORD sharing = options.exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE handle = CreateFileW(wide.value().c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, CREATE_NEW,
                                    attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return win32::lastErrorStatus();
  return File(reinterpret_cast<NativeHandle>(handle));
}

// Opens with the mode's access and disposition; only readWriteExclusive denies sharing to other
// opens.
SystemResult<File> File::open(std::u16string_view path, FileOpenMode mode) {
  const auto wide = win32::widePath(path);
  if (!wide.ok()) return wide.status();
  const OpenParameters parameters = openParameters(mode);
  const DWORD sharing = mode == FileOpenMode::readWriteExclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE handle = CreateFileW(wide.value().c_str(), parameters.access, sharing, nullptr, parameters.disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return win32::lastErrorStatus();
  return File(reinterpret_cast<NativeHandle>(handle));
}

// Fills the buffer unless the end of the file comes first; a short count can come back with a zero
// error, so callers must check the count.
IoStatus File::readAt(uint64_t offset, std::span<std::byte> buffer) {
  // Reaching the end of the file is not an error.
  constexpr uint32_t endOfFile = ERROR_SUCCESS;
  return transferAll(
      buffer.size(),
      [&](uint32_t done, DWORD& moved) {
        // Each repeat starts past the bytes that earlier calls already read.
        OVERLAPPED position = at(offset + done);
        return ReadFile(systemHandle(handle_), buffer.data() + done, static_cast<DWORD>(buffer.size() - done), &moved,
                        &position);
      },
      endOfFile);
}

// Uncached reads are not set up on this platform; returning false tells the caller the request was
// not applied.
bool File::setUncachedReads(bool) { return false; }

bool File::cancelPendingIo() {
  if (!isOpen()) return false;
  // CancelIoEx reaches the reads of other threads; the systems without it
  // only have CancelIo, which ends the calling thread's own requests.
  using CancelIoExRoutine = BOOL(WINAPI*)(HANDLE, LPOVERLAPPED);
  // Looked up on the first call and kept for the rest of the process.
  static const auto cancelIoEx = reinterpret_cast<CancelIoExRoutine>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CancelIoEx")));
  // A null OVERLAPPED cancels every pending request on the handle, not one in particular.
  if (cancelIoEx != nullptr) return cancelIoEx(systemHandle(handle_), nullptr) != 0;
  return CancelIo(systemHandle(handle_)) != 0;
}

// A write that moves nothing, or one failing with ERROR_HANDLE_EOF, is reported as
// ERROR_DISK_FULL.
IoStatus File::writeAt(uint64_t offset, std::span<const std::byte> data) {
  return transferAll(
      data.size(),
      [&](uint32_t done, DWORD& moved) {
        OVERLAPPED position = at(offset + done);
        return WriteFile(systemHandle(handle_), data.data() + done, static_cast<DWORD>(data.size() - done), &moved,
                         &position);
      },
      ERROR_DISK_FULL);
}

SystemResult<uint64_t> File::size() const {
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(systemHandle(handle_), &bytes)) return win32::lastErrorStatus();
  return static_cast<uint64_t>(bytes.QuadPart);
}

SystemStatus File::setSize(uint64_t bytes) {
  // The end-of-file field is a signed 64-bit value, so any larger size is refused rather than
  // turned negative.
  if (bytes > static_cast<uint64_t>(std::numeric_limits<LONGLONG>::max())) return {ERROR_INVALID_PARAMETER};
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(bytes);
  // Sets the end of file directly, without moving the file pointer.
  if (!SetFileInformationByHandle(systemHandle(handle_), FileEndOfFileInfo, &end, sizeof end)) {
    return win32::lastErrorStatus();
  }
  return {};
}

SystemStatus File::flush() {
  if (!FlushFileBuffers(systemHandle(handle_))) return win32::lastErrorStatus();
  return {};
}

SystemResult<FileTimes> File::times() const {
  FILETIME creation{}, lastAccess{}, lastWrite{};
  if (!GetFileTime(systemHandle(handle_), &creation, &lastAccess, &lastWrite)) return win32::lastErrorStatus();
  // Each FILETIME is passed on as its raw tick count, with no change of epoch or unit.
  return FileTimes{win32::ticksFromFileTime(creation), win32::ticksFromFileTime(lastAccess),
                   win32::ticksFromFileTime(lastWrite)};
}

SystemStatus File::setTimes(const FileTimes& times) {
  // SetFileTime leaves a time alone when its pointer is null.
  const auto converted = [](const std::optional<uint64_t>& ticks) -> std::optional<FILETIME> {
    if (!ticks) return std::nullopt;
    return win32::fileTimeFromTicks(*ticks);
  };
  const auto creation = converted(times.creation);
  const auto lastAccess = converted(times.lastAccess);
  const auto lastWrite = converted(times.lastWrite);
  // The pointers point into the optionals above, which live until SetFileTime returns.
  const auto pointerTo = [](const std::optional<FILETIME>& time) { return time ? &*time : nullptr; };
  if (!SetFileTime(systemHandle(handle_), pointerTo(creation), pointerTo(lastAccess), pointerTo(lastWrite))) {
    return win32::lastErrorStatus();
  }
  return {};
}

SystemStatus File::close() {
  if (!isOpen()) return {};
  // The handle is swapped out before CloseHandle, so even a failed close leaves the File closed
  // and a later close returns at once.
  if (!CloseHandle(systemHandle(std::exchange(handle_, closedHandle)))) return win32::lastErrorStatus();
  return {};
}

}  // namespace orvicel::platform
