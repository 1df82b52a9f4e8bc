// What opening a source asks of the system besides its device: the VMDK
// library virtual disks open through, and the size a drive letter's file
// system reports. The program's come from its wiring, which owns them;
// tests hand their own. Without them no file is a virtual disk and a drive
// letter's size is the device's alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvicel {

class StartedVmdkLibrary;

// How a drive letter's file system reports its total size (the system's
// free-space query on "X:\"); 0 when it cannot.
using FileSystemSizeQuery = std::uint64_t (*)(std::u16string_view rootPath);

struct SourceServices {
  const StartedVmdkLibrary* vmdk = nullptr;
  FileSystemSizeQuery fileSystemSize = nullptr;
};

}  // namespace orvicel
