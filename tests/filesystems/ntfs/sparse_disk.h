// A large disk that holds only the sectors a test writes (zeros elsewhere),
// opened as the physical drive for the life of the object.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "disk/disk_source.h"
#include "tests/support/test_disk.h"
#include "platform/sector_device.h"

namespace orvicel::test {

// The shared state holds the disk size and the written sectors; every device opened while the
// object lives reads from it, whatever path the caller names.
class SparseDisk {
 public:
  explicit SparseDisk(std::uint64_t sectors) : state_(std::make_shared<State>()) {
    state_->sectors = sectors;
    auto state = state_;
    // The opener captures the shared state rather than this, so a device opened through it stays
    // valid after the SparseDisk is destroyed. The previous opener is kept so the destructor can
    // put it back.
    previous_ = testDisk().source.setSectorDeviceOpener([state](std::u16string_view, platform::DeviceAccess access)
                                          -> platform::SystemResult<std::unique_ptr<platform::SectorDevice>> {
      return std::unique_ptr<platform::SectorDevice>(new Device(state, access));
    });
  }
  ~SparseDisk() { testDisk().source.setSectorDeviceOpener(previous_); }
  // Copies are refused so that only one destructor restores the opener.
  SparseDisk(const SparseDisk&) = delete;
  SparseDisk& operator=(const SparseDisk&) = delete;

  // Writes whole 512-byte sectors from `sector` on.
  void put(std::uint64_t sector, std::span<const std::uint8_t> bytes) {
    // A short final piece is padded with zeros to a full sector, and writing a sector again
    // replaces it.
    for (std::size_t at = 0; at < bytes.size(); at += 512, ++sector) {
      auto& stored = state_->written[sector];
      stored.assign(512, 0);
      std::memcpy(stored.data(), bytes.data() + at, std::min<std::size_t>(512, bytes.size() - at));
    }
  }

 private:
  struct State {
    std::uint64_t sectors = 0;
    std::map<std::uint64_t, std::vector<std::uint8_t>> written;
  };

  class Device final : public platform::SectorDevice {
   public:
    Device(std::shared_ptr<State> state, platform::DeviceAccess access) : state_(std::move(state)), access_(access) {}
    platform::IoStatus readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
      const std::uint64_t size = state_->sectors * 512;
      // Reads starting past the end return no bytes, and reads running over the end are cut to the
      // disk size.
      if (offset >= size) return {0, 0};
      const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
      // Sectors never written read as zeros: the buffer is zeroed first and the written sectors
      // are laid over it.
      std::memset(buffer.data(), 0, length);
      // Only stored sectors from the one holding offset up to the read's end are visited, and
      // from/to clip each to the read. For example, offset 700 with length 1000 copies bytes
      // 188..511 of sector 1 into buffer bytes 0..323.
      for (auto it = state_->written.lower_bound(offset / 512); it != state_->written.end() && it->first * 512 < offset + length; ++it) {
        const std::uint64_t start = it->first * 512;
        const std::uint64_t from = std::max(start, offset);
        const std::uint64_t to = std::min(start + 512, offset + length);
        std::memcpy(buffer.data() + (from - offset), it->second.data() + (from - start), static_cast<std::size_t>(to - from));
      }
      return {static_cast<std::uint32_t>(length), 0};
    }
    // Writes move no bytes and report a nonzero second status value.
    platform::IoStatus writeAt(std::uint64_t, std::span<const std::byte>) override { return {0, 1}; }
    std::optional<std::uint64_t> sizeInBytes() const override { return state_->sectors * 512; }
    std::uint32_t bytesPerSector() const override { return 512; }
    platform::DeviceKind kind() const override { return platform::DeviceKind::physicalDrive; }
    platform::DeviceAccess access() const override { return access_; }

   private:
    std::shared_ptr<State> state_;
    platform::DeviceAccess access_;
  };

  std::shared_ptr<State> state_;
  SectorDeviceOpener previous_;
};

}  // namespace orvicel::test
