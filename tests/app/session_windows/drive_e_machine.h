// A machine where every path lies on drive E:, which the system says
// nothing more about: enough for the overwrite protection to recognise a
// session file aimed at the drive being recovered.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/drives/output_target.h"

namespace orvicel::test {

class DriveEOnly final : public StorageQueries {
 public:
  std::optional<std::u16string> absolutePath(std::u16string_view path) override { return std::u16string(path); }
  std::optional<std::u16string> dosDeviceTarget(char16_t) override { return std::nullopt; }
  std::optional<std::u16string> volumeMountPoint(std::u16string_view) override { return std::nullopt; }
  std::optional<std::u16string> volumeGuidPath(std::u16string_view) override { return std::nullopt; }
  std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view) override { return std::nullopt; }
  bool isRemoteRoot(std::u16string_view) override { return false; }
};

}  // namespace orvicel::test
