#include "platform/sector_device.h"

#include <atomic>
#include <utility>

#include "platform/device_geometry.h"
#include "platform/file.h"

namespace orvicel::platform {
namespace {

// Every kind of device is a file handle to the system; what differs is how
// its size and sector size are found. The size is taken once: a device does
// not change size under us, and an image file must not grow through a
// device write.
class OpenedDevice final : public SectorDevice {
 public:
  OpenedDevice(File file, DeviceKind kind, DeviceAccess access, DeviceGeometry geometry)
      : file_(std::move(file)), kind_(kind), access_(access), geometry_(geometry) {}

  IoStatus readAt(uint64_t offset, std::span<std::byte> buffer) override {
    if (geometry_.sizeInBytes) {
      // Windows fails a device read that crosses the end; make every kind
      // end the way a file does.
      const uint64_t size = *geometry_.sizeInBytes;
      const uint64_t available = offset < size ? size - offset : 0;
      if (buffer.size() > available) buffer = buffer.first(static_cast<size_t>(available));
    }
    IoStatus status = file_.readAt(offset, buffer);
    if (uncached_.load() && status.systemError == invalidArgumentError()) {
      // The file system wants coarser alignment than the device's sectors:
      // read through the cache after all.
      uncached_.store(false);
      file_.setUncachedReads(false);
      status = file_.readAt(offset, buffer);
    }
    return status;
  }

  IoStatus writeAt(uint64_t offset, std::span<const std::byte> data) override {
    if (geometry_.sizeInBytes) {
      const uint64_t size = *geometry_.sizeInBytes;
      if (offset > size || data.size() > size - offset) return {0, invalidArgumentError()};
    }
    return file_.writeAt(offset, data);
  }

  std::optional<uint64_t> sizeInBytes() const override { return geometry_.sizeInBytes; }
  uint32_t presenceError() const override { return devicePresenceError(file_, kind_, geometry_); }
  uint32_t bytesPerSector() const override { return geometry_.bytesPerSector; }
  DeviceKind kind() const override { return kind_; }
  DeviceAccess access() const override { return access_; }
  bool cancelPendingReads() override { return file_.cancelPendingIo(); }
  void preferUncachedReads(bool on) override { uncached_.store(file_.setUncachedReads(on) && on); }

 private:
  File file_;
  DeviceKind kind_;
  DeviceAccess access_;
  DeviceGeometry geometry_;
  std::atomic<bool> uncached_{false};  // several threads may read at once
};

}  // namespace

SystemResult<std::unique_ptr<SectorDevice>> openSectorDevice(std::u16string_view path, DeviceAccess access) {
  const DeviceKind kind = classifyDevicePath(path);
  auto opened = File::open(path, access == DeviceAccess::readWrite ? FileOpenMode::readWriteExclusive
                                                                    : FileOpenMode::readExisting);
  if (!opened.ok()) return opened.status();
  File file = std::move(opened).value();
  const DeviceGeometry geometry = prepareDevice(file, kind);
  return std::unique_ptr<SectorDevice>(std::make_unique<OpenedDevice>(std::move(file), kind, access, geometry));
}

}  // namespace orvicel::platform
