// The public calls: library state, handle bookkeeping and argument checks
// around VirtualDisk.
//
// Handles are numbers, not object addresses: a handle used after Close (or
// twice closed) is simply not found and fails, where an address might by
// then belong to a newer disk. A call holds its own reference to the disk,
// so a Close racing with a Read on another thread cannot pull the disk away
// mid-read.
#include "vixdisk/vixdisk.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "vixdisk/disk.h"
#include "vixdisk/platform_files.h"
#include "vixdisk/text.h"

namespace orvicel {
namespace {

using vixdisk::Status;
using vixdisk::VirtualDisk;

struct OpenDisk {
  std::mutex mutex;  // the disk's caches are not safe for concurrent use
  std::unique_ptr<VirtualDisk> disk;
};

struct Library {
  std::mutex mutex;
  bool initialized = false;
  VixDiskLogFunction log = nullptr;
  VixDiskLogFunction warning = nullptr;
  VixDiskPathDecoder decoder = nullptr;
  std::uintptr_t nextHandle = 1;
  std::map<std::uintptr_t, bool> connections;
  std::map<std::uintptr_t, std::shared_ptr<OpenDisk>> disks;
  vixdisk::PlatformFiles files;
};

Library& library() {
  static Library instance;
  return instance;
}

// A plain array, not a string: the library is shut down from the
// destructors of static objects, which run after this thread's thread_local
// objects are destroyed, and a destroyed string must not be written then.
// Longer details are cut.
thread_local std::array<char, 512> lastFailure{};

void keepLastFailure(std::string_view detail) {
  const std::size_t length = std::min(detail.size(), lastFailure.size() - 1);
  std::copy_n(detail.begin(), length, lastFailure.begin());
  lastFailure[length] = '\0';
}

VixDiskError finish(Status status, VixDiskLogFunction report = nullptr) {
  if (status.ok()) {
    keepLastFailure({});
    return vixDiskOk;
  }
  keepLastFailure(status.detail);
  if (report != nullptr && !status.detail.empty()) report(status.detail.c_str());
  return status.error;
}

VixDiskError failCall(VixDiskError code, std::string detail) {
  return finish(vixdisk::failure(code, std::move(detail)));
}

std::uintptr_t keyOf(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

std::optional<std::u16string> defaultPathDecoder(std::string_view path) {
#ifdef _WIN32
  return vixdisk::utf16FromWindows1250(path);
#else
  return vixdisk::utf16FromUtf8(path);
#endif
}

// The disk behind a handle, kept alive for the length of the call.
std::shared_ptr<OpenDisk> findDisk(VixDiskHandle handle, VixDiskLogFunction* warning) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialized) return nullptr;
  const auto found = lib.disks.find(keyOf(handle));
  if (found == lib.disks.end()) return nullptr;
  if (warning != nullptr) *warning = lib.warning;
  return found->second;
}

// Checks a transfer's range against the disk; the byte count must fit the
// address space (it does not on a 32-bit build for a huge sector count).
Status checkRange(const VirtualDisk& disk, std::uint64_t start, std::uint64_t count) {
  const std::uint64_t capacity = disk.capacity();
  if (start > capacity || count > capacity - start) {
    return vixdisk::failure(vixDiskErrorOutOfRange, "sectors " + std::to_string(start) + " + " +
                                                        std::to_string(count) + " lie beyond the disk's " +
                                                        std::to_string(capacity));
  }
  if (count > SIZE_MAX / vixdisk::sectorSize) {
    return vixdisk::failure(vixDiskErrorInvalidArgument, "too many sectors for one transfer");
  }
  return vixdisk::success();
}

}  // namespace

const char* vixDiskErrorText(VixDiskError error) {
  switch (vixDiskErrorCode(error)) {
    case vixDiskOk: return "success";
    case vixDiskErrorFailed: return "the operation failed";
    case vixDiskErrorOutOfMemory: return "out of memory";
    case vixDiskErrorInvalidArgument: return "invalid argument";
    case vixDiskErrorNotInitialized: return "the virtual disk library is not initialized";
    case vixDiskErrorFileNotFound: return "a file of the virtual disk was not found";
    case vixDiskErrorFileOpen: return "a file of the virtual disk could not be opened";
    case vixDiskErrorRead: return "reading a file of the virtual disk failed";
    case vixDiskErrorWrite: return "writing a file of the virtual disk failed";
    case vixDiskErrorNotVmdk: return "the file is not a VMDK virtual disk";
    case vixDiskErrorCorrupt: return "the virtual disk is damaged";
    case vixDiskErrorNotSupported: return "this kind of virtual disk is not supported";
    case vixDiskErrorReadOnly: return "the virtual disk cannot be written";
    case vixDiskErrorOutOfRange: return "the sectors lie beyond the end of the virtual disk";
    case vixDiskErrorNoAccess: return "the sectors lie in an extent marked NOACCESS";
    case vixDiskErrorParentMismatch: return "the parent disk changed after this delta disk was made";
    default: return "unknown error";
  }
}

const char* vixDiskLastFailureDetail() { return lastFailure.data(); }

VixDiskError VixDiskLib_Init(std::uint32_t majorVersion, std::uint32_t /*minorVersion*/, VixDiskLogFunction log,
                             VixDiskLogFunction warning, VixDiskLogFunction /*panic*/, const char* /*libraryFolder*/) {
  // Nothing here ever panics: damage is reported through errors.
  if (majorVersion != 1) return failCall(vixDiskErrorNotSupported, "library version " + std::to_string(majorVersion));
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialized) {
    lib.initialized = true;
    lib.log = log;
    lib.warning = warning;
  }
  return finish(vixdisk::success());
}

void VixDiskLib_Exit() {
  Library& lib = library();
  std::map<std::uintptr_t, std::shared_ptr<OpenDisk>> closing;
  {
    std::lock_guard lock(lib.mutex);
    lib.initialized = false;
    lib.log = nullptr;
    lib.warning = nullptr;
    lib.connections.clear();
    closing.swap(lib.disks);
  }
  // The disks close here, outside the lock (a call still running keeps its
  // own reference and closes the disk when it returns).
}

VixDiskError VixDiskLib_Connect(const VixDiskConnectParams* params, VixDiskConnection* connection) {
  if (params == nullptr || connection == nullptr) return failCall(vixDiskErrorInvalidArgument, "Connect: null argument");
  *connection = nullptr;
  const auto given = [](const char* text) { return text != nullptr && text[0] != '\0'; };
  if (given(params->virtualMachine) || given(params->server) || params->port != 0) {
    return failCall(vixDiskErrorNotSupported, "only local virtual disk files can be opened");
  }
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialized) return failCall(vixDiskErrorNotInitialized, "Connect before Init");
  const std::uintptr_t key = lib.nextHandle++;
  lib.connections[key] = true;
  *connection = reinterpret_cast<VixDiskConnection>(key);
  return finish(vixdisk::success());
}

VixDiskError VixDiskLib_Disconnect(VixDiskConnection connection) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialized) return failCall(vixDiskErrorNotInitialized, "Disconnect after Exit");
  if (lib.connections.erase(keyOf(connection)) == 0) return failCall(vixDiskErrorInvalidArgument, "unknown connection");
  // Disks opened through the connection stay usable until they are closed.
  return finish(vixdisk::success());
}

VixDiskError VixDiskLib_Open(VixDiskConnection connection, const char* path, std::uint32_t flags,
                             VixDiskHandle* disk) {
  if (path == nullptr || disk == nullptr) return failCall(vixDiskErrorInvalidArgument, "Open: null argument");
  *disk = nullptr;
  if ((flags & ~(vixDiskOpenUnbuffered | vixDiskOpenReadOnly)) != 0) {
    return failCall(vixDiskErrorInvalidArgument, "Open: unknown flags " + std::to_string(flags));
  }
  Library& lib = library();
  VixDiskPathDecoder decoder = nullptr;
  VixDiskLogFunction log = nullptr;
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.initialized) return failCall(vixDiskErrorNotInitialized, "Open before Init");
    if (lib.connections.count(keyOf(connection)) == 0) return failCall(vixDiskErrorInvalidArgument, "unknown connection");
    decoder = lib.decoder;
    log = lib.log;
  }

  const std::string_view text(path);
  std::optional<std::u16string> widePath;
  if (!text.empty()) widePath = decoder != nullptr ? decoder(text) : defaultPathDecoder(text);
  if (!widePath || widePath->empty()) return failCall(vixDiskErrorInvalidArgument, "Open: the path cannot be decoded");

  // Opening reads metadata only, without the library lock: a slow network
  // file must not stall the other disks.
  VirtualDisk::Opened opened;
  try {
    opened = VirtualDisk::open(lib.files, std::move(*widePath), (flags & vixDiskOpenReadOnly) != 0);
  } catch (const std::bad_alloc&) {
    return failCall(vixDiskErrorOutOfMemory, "Open: out of memory");
  }
  // Open failures go to the log, not the warnings: the program probes every
  // image file the user picks by trying to open it.
  if (!opened.status.ok()) return finish(std::move(opened.status), log);

  auto entry = std::make_shared<OpenDisk>();
  const std::uint64_t capacity = opened.disk->capacity();
  entry->disk = std::move(opened.disk);
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.initialized) return failCall(vixDiskErrorNotInitialized, "Exit during Open");
    const std::uintptr_t key = lib.nextHandle++;
    lib.disks[key] = std::move(entry);
    *disk = reinterpret_cast<VixDiskHandle>(key);
  }
  if (log != nullptr) {
    const std::string line = "opened " + std::string(text) + ": " + std::to_string(capacity) + " sectors";
    log(line.c_str());
  }
  return finish(vixdisk::success());
}

VixDiskError VixDiskLib_Close(VixDiskHandle disk) {
  Library& lib = library();
  std::shared_ptr<OpenDisk> closing;
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.initialized) return failCall(vixDiskErrorNotInitialized, "Close after Exit");
    const auto found = lib.disks.find(keyOf(disk));
    if (found == lib.disks.end()) return failCall(vixDiskErrorInvalidArgument, "Close: unknown disk handle");
    closing = std::move(found->second);
    lib.disks.erase(found);
  }
  return finish(vixdisk::success());
}

VixDiskError VixDiskLib_GetInfo(VixDiskHandle disk, VixDiskInfo** info) {
  if (info == nullptr) return failCall(vixDiskErrorInvalidArgument, "GetInfo: null argument");
  *info = nullptr;
  const std::shared_ptr<OpenDisk> open = findDisk(disk, nullptr);
  if (!open) return failCall(vixDiskErrorInvalidArgument, "GetInfo: unknown disk handle");
  std::lock_guard lock(open->mutex);
  VixDiskInfo answer = open->disk->info();
  const std::string& hint = open->disk->parentHint();
  if (!hint.empty()) {
    answer.parentHint = new (std::nothrow) char[hint.size() + 1];
    if (answer.parentHint == nullptr) return failCall(vixDiskErrorOutOfMemory, "GetInfo: out of memory");
    std::memcpy(answer.parentHint, hint.c_str(), hint.size() + 1);
  }
  *info = new (std::nothrow) VixDiskInfo(answer);
  if (*info == nullptr) {
    delete[] answer.parentHint;
    return failCall(vixDiskErrorOutOfMemory, "GetInfo: out of memory");
  }
  return finish(vixdisk::success());
}

void VixDiskLib_FreeInfo(VixDiskInfo* info) {
  if (info == nullptr) return;
  delete[] info->parentHint;
  delete info;
}

namespace {

// The report to the warning callback happens after the disk's lock is
// released, so a callback that reads the disk again cannot deadlock.
template <typename Transfer>
VixDiskError transferSectors(VixDiskHandle disk, std::uint64_t start, std::uint64_t count, bool bufferGiven,
                      const char* what, Transfer run) {
  VixDiskLogFunction warning = nullptr;
  const std::shared_ptr<OpenDisk> open = findDisk(disk, &warning);
  if (!open) return failCall(vixDiskErrorInvalidArgument, std::string(what) + ": unknown disk handle");
  if (!bufferGiven) return failCall(vixDiskErrorInvalidArgument, std::string(what) + ": null buffer");
  Status status;
  {
    std::lock_guard lock(open->mutex);
    status = checkRange(*open->disk, start, count);
    if (!status.ok()) return finish(std::move(status));
    try {
      status = run(*open->disk);
    } catch (const std::bad_alloc&) {
      status = vixdisk::failure(vixDiskErrorOutOfMemory, std::string(what) + ": out of memory");
    }
  }
  return finish(std::move(status), warning);
}

}  // namespace

VixDiskError VixDiskLib_Read(VixDiskHandle disk, std::uint64_t startSector, std::uint64_t sectorCount,
                             std::uint8_t* buffer) {
  return transferSectors(disk, startSector, sectorCount, buffer != nullptr, "Read", [&](VirtualDisk& d) {
    return d.read(startSector, sectorCount, reinterpret_cast<std::byte*>(buffer));
  });
}

VixDiskError VixDiskLib_Write(VixDiskHandle disk, std::uint64_t startSector, std::uint64_t sectorCount,
                              const std::uint8_t* buffer) {
  return transferSectors(disk, startSector, sectorCount, buffer != nullptr, "Write", [&](VirtualDisk& d) {
    return d.write(startSector, sectorCount, reinterpret_cast<const std::byte*>(buffer));
  });
}

void vixDiskSetPathDecoder(VixDiskPathDecoder decoder) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  lib.decoder = decoder;
}

}  // namespace orvicel
