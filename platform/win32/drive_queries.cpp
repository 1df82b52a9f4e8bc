/*
 * Gathers what Windows reports about a physical drive or CD-ROM, and about the disk and partition
 * behind a drive letter. askPhysicalDrive opens the device by number and sends DeviceIoControl
 * queries for geometry, length, the storage descriptor and the device number. It then uses that
 * number to find the matching disk interface through SetupAPI and walks the node's parents through
 * Configuration Manager. For each node it records the lowercase hardware ID, description and
 * service. A query that fails only leaves its own field empty, so callers get partial answers
 * rather than an error.
 */
#include "platform/drive_queries.h"

#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>
#include <winioctl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <string>

#include "platform/utf.h"
#include "platform/win32/wide_text.h"

namespace orvicel::platform {
namespace {

// GUID_DEVINTERFACE_DISK, spelled out so no GUID library need be linked.
constexpr GUID diskInterface{0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
// Room given to the storage device descriptor; deviceDescriptor never returns more bytes than
// this.
constexpr DWORD descriptorBytes = 1024;
// Byte size of one node property buffer; nodeProperty's wchar_t array holds half as many
// characters, 1024 with Windows' 2-byte wchar_t.
constexpr DWORD nodePropertyBytes = 2048;
// A node chain deeper than this is not a real device tree.
constexpr int maxNodeDepth = 32;

// Opens a device path asking no read or write access, sharing read and write, and closes the
// handle when it leaves scope; copying is deleted so the handle is closed exactly once.
class DeviceHandle {
 public:
  explicit DeviceHandle(const std::wstring& path)
      : handle_(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~DeviceHandle() {
    // A failed open leaves INVALID_HANDLE_VALUE, which must not be passed to CloseHandle.
    if (valid()) CloseHandle(handle_);
  }
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Sends a control code that takes no input and fills one fixed-size structure; a failed call, or
// one that returns fewer bytes than the whole structure, yields nothing, so a partly filled answer
// is never used.
template <typename Answer>
std::optional<Answer> ask(HANDLE device, DWORD code) {
  Answer answer{};
  DWORD returned = 0;
  if (!DeviceIoControl(device, code, nullptr, 0, &answer, sizeof answer, &returned, nullptr) || returned < sizeof answer)
    return std::nullopt;
  return answer;
}

// Reads the standard storage device property into a byte buffer cut to the bytes the device
// returned, or empty on failure; the bytes are left for the caller to interpret.
std::vector<std::uint8_t> deviceDescriptor(HANDLE device) {
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  std::vector<std::uint8_t> answer(descriptorBytes);
  DWORD returned = 0;
  if (!DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, answer.data(), descriptorBytes,
                       &returned, nullptr))
    return {};
  // The min keeps the vector from growing past the buffer the call was given, whatever count comes
  // back.
  answer.resize(std::min<DWORD>(returned, descriptorBytes));
  return answer;
}

// Converts to UTF-8 and lowercases byte by byte; under the default C locale only ASCII letters
// change, so multibyte sequences pass through untouched.
std::string lowerUtf8(const wchar_t* text) {
  std::string utf8 = utf16ToUtf8(win32::fromWide(text));
  std::transform(utf8.begin(), utf8.end(), utf8.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return utf8;
}

// One registry property of a device node as lowercase text. The size passed in leaves the last
// wchar_t zeroed, so the array is terminated even when the property fills it. A failed call,
// including one for a property too large, gives an empty string.
std::string nodeProperty(DEVINST node, ULONG property) {
  std::array<wchar_t, nodePropertyBytes / sizeof(wchar_t)> value{};
  ULONG bytes = nodePropertyBytes - sizeof(wchar_t);  // always room for a closing zero
  if (CM_Get_DevNode_Registry_PropertyW(node, property, nullptr, value.data(), &bytes, 0) != CR_SUCCESS) return {};
  return lowerUtf8(value.data());  // a multi-string's first
}

// Strings of the disk node and then each ancestor, nearest first. The walk stops when
// CM_Get_Parent fails at the root or after maxNodeDepth nodes, and the disk itself is always the
// first entry.
std::vector<DeviceNodeStrings> nodeChain(DEVINST disk) {
  std::vector<DeviceNodeStrings> nodes;
  DEVINST node = disk;
  for (int depth = 0; depth < maxNodeDepth; ++depth) {
    nodes.push_back({nodeProperty(node, CM_DRP_HARDWAREID), nodeProperty(node, CM_DRP_DEVICEDESC),
                     nodeProperty(node, CM_DRP_SERVICE)});
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS) break;
    node = parent;
  }
  return nodes;
}

// The present disk interface whose device number is `number` (partition 0).
std::optional<DEVINST> diskNode(const STORAGE_DEVICE_NUMBER& number) {
  // The set must be destroyed on every path once this succeeds, which is why the loop below skips
  // with continue instead of returning early.
  const HDEVINFO set = SetupDiGetClassDevsW(&diskInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<DEVINST> found;
  SP_DEVICE_INTERFACE_DATA interfaceData{};
  interfaceData.cbSize = sizeof interfaceData;
  for (DWORD i = 0; !found && SetupDiEnumDeviceInterfaces(set, nullptr, &diskInterface, i, &interfaceData); ++i) {
    DWORD needed = 0;
    // This first call only reports the size the detail structure needs and is expected to fail.
    SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &needed, nullptr);
    // A reported size below the fixed header means the size query failed, so this interface is
    // skipped.
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
    std::vector<std::byte> buffer(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // cbSize must be the fixed header size, not the buffer size, for the variable-length detail
    // structure.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, needed, nullptr, &info)) continue;
    const DeviceHandle device(detail->DevicePath);
    if (!device.valid()) continue;
    // The interface is the drive's own disk when its type and number agree; partition 0 marks the
    // whole disk rather than one partition on it.
    const auto other = ask<STORAGE_DEVICE_NUMBER>(device.get(), IOCTL_STORAGE_GET_DEVICE_NUMBER);
    if (other && other->DeviceType == number.DeviceType && other->DeviceNumber == number.DeviceNumber &&
        other->PartitionNumber == 0)
      found = info.DevInst;
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

// Device path of the volume on a drive letter, e.g. 'C' gives \\.\C:.
std::wstring volumePath(char letter) { return std::wstring(L"\\\\.\\") + static_cast<wchar_t>(letter) + L":"; }

}  // namespace

PhysicalDriveAnswers askPhysicalDrive(int driveNumber, bool optical) {
  // e.g. driveNumber 2 gives \\.\PhysicalDrive2, or \\.\CDRom2 when optical is set.
  const std::wstring path = (optical ? L"\\\\.\\CDRom" : L"\\\\.\\PhysicalDrive") + std::to_wstring(driveNumber);
  const DeviceHandle device(path);
  PhysicalDriveAnswers answers;
  if (!device.valid()) return answers;
  // Set so callers can tell a device that could not be opened from one that answered none of the
  // queries.
  answers.opened = true;
  if (const auto geometry = ask<DISK_GEOMETRY>(device.get(), IOCTL_DISK_GET_DRIVE_GEOMETRY))
    answers.geometry = DriveGeometryFacts{static_cast<std::uint64_t>(geometry->Cylinders.QuadPart),
                                          geometry->TracksPerCylinder, geometry->SectorsPerTrack,
                                          geometry->BytesPerSector};
  if (const auto length = ask<GET_LENGTH_INFORMATION>(device.get(), IOCTL_DISK_GET_LENGTH_INFO))
    answers.length = static_cast<std::uint64_t>(length->Length.QuadPart);
  answers.descriptor = deviceDescriptor(device.get());
  // deviceNumberKnown is set even when no matching disk node is found, so nodes may still come
  // back empty.
  if (const auto number = ask<STORAGE_DEVICE_NUMBER>(device.get(), IOCTL_STORAGE_GET_DEVICE_NUMBER)) {
    answers.deviceNumberKnown = true;
    if (const auto node = diskNode(*number)) answers.nodes = nodeChain(*node);
  }
  return answers;
}

// Disk number of the volume on a drive letter, or nothing when the volume cannot be opened or the
// query fails.
std::optional<int> diskNumberOfVolume(char letter) {
  const DeviceHandle volume(volumePath(letter));
  if (!volume.valid()) return std::nullopt;
  const auto number = ask<STORAGE_DEVICE_NUMBER>(volume.get(), IOCTL_STORAGE_GET_DEVICE_NUMBER);
  if (!number) return std::nullopt;
  return static_cast<int>(number->DeviceNumber);
}

// Starting byte offset of the volume's partition, or nothing when the volume cannot be opened or
// the query fails.
std::optional<std::uint64_t> volumePartitionOffset(char letter) {
  const DeviceHandle volume(volumePath(letter));
  if (!volume.valid()) return std::nullopt;
  const auto partition = ask<PARTITION_INFORMATION_EX>(volume.get(), IOCTL_DISK_GET_PARTITION_INFO_EX);
  if (!partition) return std::nullopt;
  return static_cast<std::uint64_t>(partition->StartingOffset.QuadPart);
}

}  // namespace orvicel::platform
