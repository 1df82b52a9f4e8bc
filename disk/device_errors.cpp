#include "disk/device_errors.h"

#ifndef _WIN32
#include <cerrno>
#endif

namespace orvicel {

#ifdef _WIN32
// The Windows codes, by number: this layer does not include <windows.h>.
namespace {
constexpr std::uint32_t invalidFunction = 1;         // ERROR_INVALID_FUNCTION
constexpr std::uint32_t fileNotFound = 2;            // ERROR_FILE_NOT_FOUND
constexpr std::uint32_t notReady = 21;               // ERROR_NOT_READY
constexpr std::uint32_t crc = 23;                    // ERROR_CRC
constexpr std::uint32_t notSupported = 50;           // ERROR_NOT_SUPPORTED
constexpr std::uint32_t devNotExist = 55;            // ERROR_DEV_NOT_EXIST
constexpr std::uint32_t noSuchDevice = 433;          // ERROR_NO_SUCH_DEVICE
constexpr std::uint32_t deviceNotConnected = 1167;   // ERROR_DEVICE_NOT_CONNECTED
constexpr std::uint32_t requestAborted = 1235;       // ERROR_REQUEST_ABORTED
constexpr std::uint32_t badNetPath = 53;             // ERROR_BAD_NETPATH
constexpr std::uint32_t unexpectedNetError = 59;     // ERROR_UNEXP_NET_ERR
constexpr std::uint32_t netNameDeleted = 64;         // ERROR_NETNAME_DELETED
constexpr std::uint32_t noMediaInDrive = 1112;       // ERROR_NO_MEDIA_IN_DRIVE
constexpr std::uint32_t networkUnreachable = 1231;   // ERROR_NETWORK_UNREACHABLE
constexpr std::uint32_t connectionAborted = 1236;    // ERROR_CONNECTION_ABORTED
constexpr std::uint32_t deviceRemoved = 1617;        // ERROR_DEVICE_REMOVED
}  // namespace

bool isDeviceGoneError(std::uint32_t systemError) {
  switch (systemError) {
    case fileNotFound:
    case notReady:
    case devNotExist:
    case noSuchDevice:
    case deviceNotConnected:
    case requestAborted:
    // A network or virtual disk whose server went away.
    case badNetPath:
    case unexpectedNetError:
    case netNameDeleted:
    case noMediaInDrive:
    case networkUnreachable:
    case connectionAborted:
    case deviceRemoved:
      return true;
    default:
      return false;
  }
}

bool isReadRefusedError(std::uint32_t systemError) {
  return systemError == invalidFunction || systemError == notSupported;
}

std::uint32_t deviceGoneErrorCode() { return devNotExist; }
std::uint32_t badSectorErrorCode() { return crc; }
#else
bool isDeviceGoneError(std::uint32_t systemError) {
  switch (systemError) {
    case ENODEV:
    case ENXIO:
    case ENOENT:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    // A file behind a FUSE or network mount whose server went away (a
    // disk served by nbdfuse, sshfs, NFS or SMB).
    case ENOTCONN:
    case ESHUTDOWN:
    case ECONNRESET:
    case ECONNABORTED:
    case ECONNREFUSED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ESTALE:
      return true;
    default:
      return false;
  }
}

bool isReadRefusedError(std::uint32_t systemError) {
  return systemError == EOPNOTSUPP || systemError == ENOSYS;
}

std::uint32_t deviceGoneErrorCode() { return ENODEV; }
std::uint32_t badSectorErrorCode() { return EIO; }
#endif

}  // namespace orvicel
