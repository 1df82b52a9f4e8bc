/*
 * Adapts the vixdisk layer to VmdkLibrary. One process-wide VixLibrary counts its starts,
 * connecting on the first and disconnecting on the last. It opens each file as a VixVmdkDisk that
 * owns its handle. Paths go to VixDiskLib_Open as UTF-8 and come back as UTF-16 through the
 * decoder installed at connect. open uses the connection that a successful init made.
 */
#include "disk/vixdisk_library.h"

#include <mutex>
#include <optional>
#include <string>

#include "platform/utf.h"
#include "vixdisk/vixdisk.h"

namespace orvicel {
namespace {

// Paths cross VixDiskLib_Open as 8-bit text. UTF-8 on both sides keeps
// every name intact, where an ANSI code page would lose the characters it
// lacks.
std::optional<std::u16string> decodeUtf8Path(std::string_view path) { return platform::utf8ToUtf16(path); }

VmdkGeometry geometryOf(const VixDiskGeometry& geometry) {
  return {geometry.cylinders, geometry.heads, geometry.sectors};
}

class VixVmdkDisk final : public VmdkDisk {
 public:
  VixVmdkDisk(VixDiskHandle handle, const VmdkInfo& info) : handle_(handle), info_(info) {}
  // Each disk closes its handle once, here; copying is deleted so no two objects close the same
  // one.
  ~VixVmdkDisk() override { VixDiskLib_Close(handle_); }
  VixVmdkDisk(const VixVmdkDisk&) = delete;
  VixVmdkDisk& operator=(const VixVmdkDisk&) = delete;

  VmdkInfo info() const override { return info_; }

  bool read(std::uint64_t firstSector, std::uint64_t sectorCount, std::byte* buffer) override {
    return VixDiskLib_Read(handle_, firstSector, sectorCount, reinterpret_cast<std::uint8_t*>(buffer)) == vixDiskOk;
  }

  bool write(std::uint64_t firstSector, std::uint64_t sectorCount, const std::byte* buffer) override {
    return VixDiskLib_Write(handle_, firstSector, sectorCount, reinterpret_cast<const std::uint8_t*>(buffer)) ==
           vixDiskOk;
  }

 private:
  VixDiskHandle handle_;
  VmdkInfo info_;
};

// VixDiskLib is one per process: every owner that starts this library
// shares one initialisation and connection, which the last to shut down
// ends (a test's wiring may live beside another's).
class VixLibrary final : public VmdkLibrary {
 public:
  bool init() override {
    const std::lock_guard guard(lock_);
    // Only the first start connects; a failed connect leaves the count at 0, so the next init
    // tries again.
    if (starts_ == 0 && !connect()) return false;
    ++starts_;
    return true;
  }

  void shutdown() override {
    const std::lock_guard guard(lock_);
    // A shutdown without a matching start is ignored; only the one that brings the count to 0
    // disconnects and exits.
    if (starts_ == 0 || --starts_ != 0) return;
    VixDiskLib_Disconnect(connection_);
    connection_ = nullptr;
    VixDiskLib_Exit();
  }

  std::unique_ptr<VmdkDisk> open(std::u16string_view path, bool forWriting) override {
    const std::string text = platform::utf16ToUtf8(path);
    // Opens are always unbuffered; read-only is added unless writing was asked for.
    const std::uint32_t flags = vixDiskOpenUnbuffered | (forWriting ? 0u : vixDiskOpenReadOnly);
    VixDiskHandle handle = nullptr;
    if (VixDiskLib_Open(connection_, text.c_str(), flags, &handle) != vixDiskOk) return nullptr;
    VixDiskInfo* found = nullptr;
    if (VixDiskLib_GetInfo(handle, &found) != vixDiskOk || found == nullptr) {
      // The handle opened above is closed here, so a failed info query leaves nothing open.
      VixDiskLib_Close(handle);
      return nullptr;
    }
    VmdkInfo info;
    info.biosGeometry = geometryOf(found->biosGeometry);
    info.physicalGeometry = geometryOf(found->physicalGeometry);
    info.capacitySectors = found->capacity;
    info.adapterType = static_cast<std::uint32_t>(found->adapterType);
    info.linkCount = found->linkCount;
    // The library's info block is freed once its fields are copied into info.
    VixDiskLib_FreeInfo(found);
    return std::make_unique<VixVmdkDisk>(handle, info);
  }

 private:
  bool connect() {
    if (VixDiskLib_Init(1, 0, nullptr, nullptr, nullptr, nullptr) != vixDiskOk) return false;
    vixDiskSetPathDecoder(decodeUtf8Path);
    // Zeroed connection parameters; a failed connect is followed by Exit, undoing the Init above
    // so a later start begins from scratch.
    const VixDiskConnectParams local{};
    if (VixDiskLib_Connect(&local, &connection_) != vixDiskOk) {
      VixDiskLib_Exit();
      return false;
    }
    return true;
  }

  std::mutex lock_;
  int starts_ = 0;
  VixDiskConnection connection_ = nullptr;
};

}  // namespace

VmdkLibrary& vixDiskLibrary() {
  static VixLibrary library;
  return library;
}

}  // namespace orvicel
