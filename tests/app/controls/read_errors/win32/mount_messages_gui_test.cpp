// What the program's disk events make of a mount: the failures the user is
// told in a message box, and the recovery's blocking of duplicates switched
// by the file system found.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/controls/read_errors/win32/read_error_dialogs.h"
#include "app/language/ui_string_table.h"
#include "disk/drive_settings.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "tests/gui/harness/message_box_closer.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using test::fixtureImage;
using test::toUtf16;

// Widens UTF-16 unit by unit, to compare with the wide texts a message box showed.
std::wstring wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// A drive letter the machine does not have.
char16_t absentDriveLetter() {
  // Bit n of the mask stands for drive letter 'A' + n.
  const DWORD present = GetLogicalDrives();
  // Tries Y down to E only; 0 means every letter in that range is taken, which the test turns into
  // a skip.
  for (char16_t letter = u'Y'; letter > u'D'; --letter) {
    if ((present & (1u << (letter - u'A'))) == 0) return letter;
  }
  return 0;
}

class MountMessages : public testing::Test {
 protected:
  void SetUp() override {
    // Sector buffers have to exist before any mount reads a volume.
    ASSERT_EQ(opened_.source.allocSectorBuffers(), BufferAllocation::allocated);
    // Hands the disk events the source and the flag that the mount sets; the third test reads that
    // flag back.
    installWindowDiskEvents(&opened_.source, &blocksDuplicates_);
    // The settings are tied to the volume, so a case can force a file system by changing
    // settings_.
    setCurrentDriveSettings(opened_.volume, &settings_);
  }
  void TearDown() override {
    opened_.source.closeSource();
    // Uninstalls the events so nothing still holds pointers into this fixture once it is gone.
    installWindowDiskEvents(nullptr);
  }

  bool mountImage(const std::filesystem::path& image) {
    // Loading tables with errors shown makes each failure end in a message box.
    MountRequest request{.load = MountLoad::tables, .showErrors = true};
    request.where.imagePath = toUtf16(image);
    return mountVolume(opened_.volume, request).mounted;
  }

  SourceWithVolume opened_;
  DriveSettings settings_;
  bool blocksDuplicates_ = false;
};

TEST_F(MountMessages, EachFailureIsToldInABox) {
  const test::ScratchFolder folder("mount-messages");
  const std::filesystem::path zeros = folder / "zeros.img";
  std::ofstream(zeros).close();
  // 2 MiB of zero bytes: big enough to be read, yet holding no file system.
  std::filesystem::resize_file(zeros, 2 * 1024 * 1024);
  const std::filesystem::path empty = folder / "empty.img";
  std::ofstream(empty).close();
  // Never created, so opening it fails.
  const std::filesystem::path missing = folder / "missing.img";

  struct Case {
    std::u16string expectedText;
    std::wstring expectedCaption;
    std::function<bool()> mount;
  };
  const std::vector<Case> cases = {
      {uiStrings.szCantOpenImageFile.data(), missing.wstring(), [&] { return mountImage(missing); }},
      {uiStrings.szCantOpenImageFile.data(), empty.wstring(), [&] { return mountImage(empty); }},
      {uiStrings.szCantLocalizeFAT32.data(), L"Orvicel",
       [&] {
         // Forcing index 1 on the zero image yields the FAT32 message and index 0 the FAT16 one,
         // as the expected texts show.
         settings_.overrideFileSystem = 1;
         settings_.fileSystemIndex = 1;
         return mountImage(zeros);
       }},
      {uiStrings.szCantLocalizeFAT16.data(), L"Orvicel",
       [&] {
         settings_.overrideFileSystem = 1;
         settings_.fileSystemIndex = 0;
         return mountImage(zeros);
       }},
  };
  for (const Case& c : cases) {
    // Reset for each case so a forced file system cannot carry over into the next one; the first
    // two cases rely on none being forced.
    settings_ = {};
    // Armed before the mount, because the box is modal and shows inside mountVolume.
    auto box = test::gui::closeNextMessageBox();
    c.mount();
    const test::gui::MessageBoxSeen seen = box.get();
    EXPECT_EQ(seen.text, wide(c.expectedText));
    EXPECT_EQ(seen.caption, c.expectedCaption) << wide(c.expectedText);
  }
}

TEST_F(MountMessages, ADriveLetterThatDoesNotOpenIsToldWithTheRightsToCheck) {
  const char16_t letter = absentDriveLetter();
  if (letter == 0) GTEST_SKIP() << "every drive letter is in use";
  auto box = test::gui::closeNextMessageBox();
  MountRequest request{.load = MountLoad::kindOnly, .showErrors = true};
  request.where.driveLetter = letter;
  EXPECT_FALSE(mountVolume(opened_.volume, request).mounted);
  const test::gui::MessageBoxSeen seen = box.get();
  EXPECT_EQ(seen.text, wide(uiStrings.szCantOpenThisDrive.data()));
  EXPECT_EQ(seen.caption, L"Orvicel");
}

// The output folder dialog starts with its check set; the mount switches it
// off where files of one name are all to be saved.
TEST_F(MountMessages, TheMountSwitchesTheBlockingOfDuplicatesByFileSystem) {
  const struct {
    const char* fixture;
    bool blocks;
  } cases[] = {{"fat32", false}, {"exfat", false}, {"fat16", false}, {"ntfs", true}, {"fat12", false}};
  for (const auto& c : cases) {
    // Starts from the opposite of the expected value, so a case passes only if the mount actually
    // wrote the flag. Of these, only NTFS blocks duplicates.
    blocksDuplicates_ = !c.blocks;
    ASSERT_TRUE(mountImage(fixtureImage(c.fixture))) << c.fixture;
    EXPECT_EQ(blocksDuplicates_, c.blocks) << c.fixture;
  }
}

}  // namespace
}  // namespace orvicel::win32
