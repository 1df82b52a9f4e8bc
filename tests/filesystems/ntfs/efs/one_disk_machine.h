// The system's storage answers for a machine whose every path lies on one
// volume of one disk: a temporary folder there is judged against the
// source being read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/drives/output_target.h"

namespace orvicel::test {

class OneDiskMachine final : public StorageQueries {
 public:
  explicit OneDiskMachine(std::uint32_t disk) : disk_(disk) {}
  std::optional<std::u16string> absolutePath(std::u16string_view path) override { return std::u16string(path); }
  std::optional<std::u16string> dosDeviceTarget(char16_t) override { return std::nullopt; }
  std::optional<std::u16string> volumeMountPoint(std::u16string_view) override { return u"T:\\"; }
  std::optional<std::u16string> volumeGuidPath(std::u16string_view) override { return u"\\\\?\\Volume{T}\\"; }
  std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view) override {
    return std::vector<std::uint32_t>{disk_};
  }
  bool isRemoteRoot(std::u16string_view) override { return false; }

 private:
  std::uint32_t disk_;
};

}  // namespace orvicel::test
