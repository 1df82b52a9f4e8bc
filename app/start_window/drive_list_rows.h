// What the start window's list shows for the rows of the drive tables:
// which rows each tab shows, the group a row is listed under, its texts,
// its colour and the order the column headers sort by. Pure; the Win32
// list only puts these on the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/colors/display_colors.h"
#include "app/start_window/drive_tables.h"

namespace orvicel {

enum class DriveTab : int {
  all = 0,
  drives = 1,
  physicalDrives = 2,
  flashCards = 3,
  usb = 4,
  raid = 5,
  optical = 6,
  images = 7,
};
inline constexpr int driveTabCount = 8;

bool tabShows(DriveTab tab, const VolumeRecord& row);

// Group ids of the list: a physical disk's volumes are grouped under its
// drive number, an image's under imageGroupBase + its slot.
inline constexpr int windowsVolumesGroup = 258;  // letters on a physical disk
inline constexpr int virtualVolumesGroup = 259;  // letters on no physical disk
inline constexpr int physicalDrivesGroup = 257;  // whole disks and whole images
inline constexpr int imageGroupBase = 2305;

struct DriveListGroup {
  int id = 0;
  std::u16string header;
};

// The groups in the order the list shows them; empty for the RAID tab.
// The three fixed headers come from the language.
struct FixedGroupHeaders {
  std::u16string windowsVolumes;
  std::u16string virtualVolumes;
  std::u16string physicalDrives;
};
std::vector<DriveListGroup> driveListGroups(DriveTab tab, const DriveTables& tables, const FixedGroupHeaders& headers);

struct DriveListItem {
  std::size_t row = 0;  // index into tables.volumes
  std::optional<int> group;
  std::u16string name;
  std::u16string fileSystem;
  std::u16string capacity;   // empty for a row of no size
  std::u16string freeSpace;  // empty when unknown
  bool letterIcon = false;   // the shell icon of the row's own root, else that of a fixed disk
};

std::vector<DriveListItem> driveListItems(DriveTab tab, const DriveTables& tables);

// A row's size for people, from its sectors in its own sector size; empty
// for a row of no size.
std::u16string rowCapacityText(const VolumeRecord& row);

// The colour a row's text is drawn in; nothing: the system's window text.
std::optional<ColorRef> driveRowColor(const VolumeRecord& row, const DisplayColors& colors);

// Column header clicks: the same column again goes ascending, descending,
// then back to table order; another column starts ascending.
enum class SortDirection { ascending, descending, tableOrder };
struct DriveListSort {
  int column = 0;
  SortDirection direction = SortDirection::tableOrder;
  void clicked(int newColumn);
};

// Negative, zero or positive as in qsort: by name or file system as text
// without case, by capacity or free space as numbers; reversed descending.
int compareDriveRows(const VolumeRecord& a, const VolumeRecord& b, const DriveListItem& itemA,
                     const DriveListItem& itemB, const DriveListSort& sort);

}  // namespace orvicel
