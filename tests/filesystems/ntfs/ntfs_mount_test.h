// Tests that mount NTFS images through the disk layer with the readers'
// structure searches installed, as the program composes them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

inline constexpr std::uint64_t rootRecord = 5;

class NtfsMountTest : public ::testing::Test {
 protected:
  void TearDown() override { testDisk().source.closeSource(); }

  static bool mountFile(const std::filesystem::path& image, std::uint64_t base = 0, std::uint64_t sectors = noSector) {
    return mountVolume(testDisk().volume, {.where = {.startSector = base, .sectorCount = sectors, .imagePath = toUtf16(image)}, .showErrors = true}).mounted;
  }
  static bool mount(std::string_view fixture, std::uint64_t base = 0, std::uint64_t sectors = noSector) {
    return mountFile(fixtureImage(fixture), base, sectors);
  }

};

}  // namespace orvicel::test
