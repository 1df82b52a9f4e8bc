// The virtual-disk calls the program makes to read (and, for a partition
// repair, write) VMware VMDK disks. They keep the names and the calling
// pattern the program uses (init, connect, open, get info, read/write,
// close, disconnect, exit), but everything behind them is ours, written from
// the VMDK format: local files only, no remote hosts. A delta disk (a
// snapshot) opens with its chain of parent disks and reads through it.
//
// Every call returns 0 on success. A failure's low 16 bits say what went
// wrong (vixDiskError* below); the high 32 bits carry the system's error
// code when a file operation failed (GetLastError() on Windows, errno on
// posix), so a message box can show the system's own words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvicel {

using VixDiskError = std::uint64_t;

inline constexpr VixDiskError vixDiskOk = 0;
inline constexpr VixDiskError vixDiskErrorFailed = 1;           // nothing more specific fits
inline constexpr VixDiskError vixDiskErrorOutOfMemory = 2;
inline constexpr VixDiskError vixDiskErrorInvalidArgument = 3;  // a null pointer, an unknown flag, a stale handle
inline constexpr VixDiskError vixDiskErrorNotInitialized = 4;   // no Init, or a call after Exit
inline constexpr VixDiskError vixDiskErrorFileNotFound = 5;     // the descriptor or an extent file is missing
inline constexpr VixDiskError vixDiskErrorFileOpen = 6;         // a file exists but could not be opened
inline constexpr VixDiskError vixDiskErrorRead = 7;             // the system failed a read
inline constexpr VixDiskError vixDiskErrorWrite = 8;            // the system failed a write
inline constexpr VixDiskError vixDiskErrorNotVmdk = 9;          // the file is neither a VMDK descriptor nor a sparse extent
inline constexpr VixDiskError vixDiskErrorCorrupt = 10;         // metadata or a grain is damaged, or a file is too short
inline constexpr VixDiskError vixDiskErrorNotSupported = 11;    // a valid VMDK feature we do not handle (devices, ESX deltas, ...)
inline constexpr VixDiskError vixDiskErrorReadOnly = 12;        // a write to a read-only disk, extent or compressed disk
inline constexpr VixDiskError vixDiskErrorOutOfRange = 13;      // sectors beyond the disk's capacity
inline constexpr VixDiskError vixDiskErrorNoAccess = 14;        // the sectors lie in a NOACCESS extent
inline constexpr VixDiskError vixDiskErrorParentMismatch = 15;  // a delta's parent changed since the delta was made

// The kind of failure: one of the vixDiskError* values (0 for success).
constexpr VixDiskError vixDiskErrorCode(VixDiskError error) { return error & 0xFFFF; }
// The system's error code behind a failed file operation, 0 when none.
constexpr std::uint32_t vixDiskSystemError(VixDiskError error) { return static_cast<std::uint32_t>(error >> 32); }

// A short English name of the failure kind, for logs.
const char* vixDiskErrorText(VixDiskError error);
// What exactly failed in this thread's last failed call (which file, which
// value), for logs; empty when the last call succeeded.
const char* vixDiskLastFailureDetail();

// Receives one finished line of text; it is never a format string.
using VixDiskLogFunction = void (*)(const char* message);

// Only local disks exist here: a connection's parameters are all empty. A
// server, a virtual machine or a port is refused as not supported.
struct VixDiskConnectParams {
  const char* virtualMachine = nullptr;  // a VM on a host, for a remote connection
  const char* server = nullptr;          // a remote host
  std::uint32_t port = 0;
};

struct VixDiskConnectionObject;  // opaque
struct VixDiskHandleObject;      // opaque
using VixDiskConnection = VixDiskConnectionObject*;
using VixDiskHandle = VixDiskHandleObject*;

// Open flags.
// Asks the host not to cache the files; accepted, and the files are read
// through the system's cache all the same (a VMDK is a file, not a device).
inline constexpr std::uint32_t vixDiskOpenUnbuffered = 1;
// Refuses every write for the life of the handle. Without it the files are
// still opened for reading only, and opened for writing at the first write.
inline constexpr std::uint32_t vixDiskOpenReadOnly = 4;

struct VixDiskGeometry {
  std::uint32_t cylinders = 0;
  std::uint32_t heads = 0;
  std::uint32_t sectors = 0;
};

enum class VixDiskAdapter : std::uint32_t {
  ide = 1,
  busLogic = 2,
  lsiLogic = 3,
  legacyEsx = 4,
  lsiLogicSas = 5,
  paravirtualScsi = 6,
  sata = 7,
  nvme = 8,
  unknown = 256,
};

struct VixDiskInfo {
  VixDiskGeometry biosGeometry;      // the descriptor's BIOS geometry, else the physical one
  VixDiskGeometry physicalGeometry;  // the descriptor's geometry, else derived from the capacity
  std::uint64_t capacity = 0;        // 512-byte sectors
  VixDiskAdapter adapterType = VixDiskAdapter::ide;
  std::int32_t linkCount = 1;        // the disks of the chain: 1 for a base disk, 2 for a delta over it, ...
  char* parentHint = nullptr;        // a delta's parent as its descriptor names it; null for a base disk
};

// majorVersion must be 1. The callbacks may be null; libraryFolder is ignored.
// A second Init while initialized succeeds and changes nothing.
VixDiskError VixDiskLib_Init(std::uint32_t majorVersion, std::uint32_t minorVersion, VixDiskLogFunction log,
                             VixDiskLogFunction warning, VixDiskLogFunction panic, const char* libraryFolder);
// Closes whatever disks and connections are still open.
void VixDiskLib_Exit();

VixDiskError VixDiskLib_Connect(const VixDiskConnectParams* params, VixDiskConnection* connection);
VixDiskError VixDiskLib_Disconnect(VixDiskConnection connection);

// path: the descriptor file or a monolithic sparse file, as 8-bit text:
// UTF-8 on posix; on Windows the ANSI code page (see vixDiskSetPathDecoder).
// Extent files named by a descriptor must lie in the descriptor's own folder.
// A delta disk's parents are opened read-only, each found through its
// child's parentFileNameHint (relative to the child's folder, or absolute);
// writes go to the delta alone. A missing parent fails with
// vixDiskErrorFileNotFound, a parent changed since the delta was made with
// vixDiskErrorParentMismatch, a chain that loops with vixDiskErrorCorrupt,
// one deeper than 32 disks with vixDiskErrorNotSupported.
VixDiskError VixDiskLib_Open(VixDiskConnection connection, const char* path, std::uint32_t flags,
                             VixDiskHandle* disk);
VixDiskError VixDiskLib_Close(VixDiskHandle disk);

// The record is the caller's to release with VixDiskLib_FreeInfo.
VixDiskError VixDiskLib_GetInfo(VixDiskHandle disk, VixDiskInfo** info);
void VixDiskLib_FreeInfo(VixDiskInfo* info);

// Sectors are 512 bytes. A range that does not lie wholly inside the disk
// fails without transferring anything. A failed read leaves the buffer's
// content undefined: never take it for data.
VixDiskError VixDiskLib_Read(VixDiskHandle disk, std::uint64_t startSector, std::uint64_t sectorCount,
                             std::uint8_t* buffer);
VixDiskError VixDiskLib_Write(VixDiskHandle disk, std::uint64_t startSector, std::uint64_t sectorCount,
                              const std::uint8_t* buffer);

// Turns the 8-bit path given to VixDiskLib_Open into UTF-16. The Windows
// side installs the ANSI code page's conversion here. Without one, posix
// takes UTF-8 and Windows takes windows-1250, the program's default for
// undeclared 8-bit text. An empty result means the text cannot be converted.
using VixDiskPathDecoder = std::optional<std::u16string> (*)(std::string_view path);
void vixDiskSetPathDecoder(VixDiskPathDecoder decoder);

}  // namespace orvicel
