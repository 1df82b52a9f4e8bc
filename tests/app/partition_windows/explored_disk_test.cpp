// Which disk the repair beside the explorer opens: the explored source's own
// whole disk from the start window's rows, never another disk's, an image's
// for a physical drive or the reverse, and none for a drive letter.
#include "app/partition_windows/explored_disk.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/start_window/drive_tables.h"

namespace orvicel {
namespace {

VolumeRecord volumeRow(std::uint32_t disk, bool whole, std::u16string_view image, std::u16string_view label) {
  VolumeRecord record{};
  record.diskIndex.set(disk);
  record.wholeDisk.set(whole ? 1 : 0);
  record.imagePath.set(image);
  record.displayLabel.set(label);
  return record;
}

TEST(DiskOfExploredSource, IsTheWholeDiskRowOfTheSameDriveOrImage) {
  const std::vector<VolumeRecord> rows{
      volumeRow(0, true, u"", u"disk 0"),           volumeRow(0, false, u"", u"C:"),
      volumeRow(1, true, u"", u"disk 1"),           volumeRow(1, false, u"", u"E:"),
      volumeRow(2, true, u"D:\\a.img", u"a.img"),   volumeRow(2, false, u"D:\\a.img", u"a.img part"),
      volumeRow(3, true, u"D:\\b.img", u"b.img"),
  };
  struct Case {
    const char* what;
    VolumeRecord explored;
    const char16_t* disk;  // the label of the row offered, or none
  };
  const Case cases[] = {
      {"a partition of disk 1", volumeRow(1, false, u"", u"found"), u"disk 1"},
      {"a partition of disk 0", volumeRow(0, false, u"", u"found"), u"disk 0"},
      {"a whole disk is its own", volumeRow(1, true, u"", u"disk 1 itself"), u"disk 1 itself"},
      {"a partition of an image", volumeRow(2, false, u"D:\\a.img", u"found"), u"a.img"},
      {"an image whose slot number another image had", volumeRow(3, false, u"D:\\a.img", u"found"), u"a.img"},
      {"an image the rows do not list", volumeRow(2, false, u"D:\\c.img", u"found"), nullptr},
      {"a drive the rows do not list", volumeRow(5, false, u"", u"found"), nullptr},
      {"a drive whose number only images' rows carry", volumeRow(2, false, u"", u"found"), nullptr},
      {"a drive letter", volumeRow(letterDiskIndex, false, u"", u"E:"), nullptr},
      {"a drive letter's whole volume", volumeRow(letterDiskIndex, true, u"", u"E:"), nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<VolumeRecord> disk = diskOfExploredSource(c.explored, rows);
    ASSERT_EQ(disk.has_value(), c.disk != nullptr) << c.what;
    if (disk) {
      EXPECT_EQ(disk->displayLabel.get(), c.disk) << c.what;
    }
  }
}

}  // namespace
}  // namespace orvicel
