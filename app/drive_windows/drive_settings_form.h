// What the drive settings dialog shows and edits of one drive's
// DriveSettings. Its four file-system buttons are two pairs: "untouched" and
// "another system" exclude each other, and so do "damaged" and "reverse
// mode"; a click clears only the other button of its pair. The kind, cluster
// size and FAT copy choices are live only while "another system" is checked.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "disk/drive_settings.h"

namespace orvicel {

enum class FileSystemButton : std::uint8_t { untouched, anotherSystem, damaged, reverseMode };

// The choices of the three lists, in the order the record numbers them.
inline constexpr std::array<std::u16string_view, 4> fileSystemChoices = {u"FAT16", u"FAT32", u"NTFS", u"EXFAT"};
inline constexpr std::array<std::u16string_view, 18> clusterSizeChoices = {
    u"AUTO",   u"512 B",  u"1 kB",   u"2 kB",  u"4 kB",  u"8 kB",  u"16 kB", u"32 kB", u"64 kB",
    u"128 kB", u"256 kB", u"512 kB", u"1 MB",  u"2 MB",  u"4 MB",  u"8 MB",  u"16 MB", u"32 MB"};
inline constexpr std::array<std::u16string_view, 2> fatCopyChoices = {u"FAT1", u"FAT2"};

class DriveSettingsForm {
 public:
  explicit DriveSettingsForm(const DriveSettings& record);

  bool checked(FileSystemButton button) const { return checked_[static_cast<std::size_t>(button)]; }
  void click(FileSystemButton button);
  // The kind, cluster size and FAT copy lists and their labels.
  bool overrideChoicesEnabled() const { return checked(FileSystemButton::anotherSystem); }

  bool rawAnalysis = true;
  // Positions in the three lists. A record's value that no list offers
  // (one from a session file of another build) is kept as it is unless the
  // user picks another.
  std::uint8_t fileSystemIndex = 0;
  std::uint8_t clusterSizeIndex = 0;
  std::uint8_t fatCopy = 0;

  // What OK writes; the record's other fields (its title, the NTFS placed
  // by hand, the partition-list mark) are left as they are.
  void apply(DriveSettings& record) const;

 private:
  std::array<bool, 4> checked_{};
};

}  // namespace orvicel
