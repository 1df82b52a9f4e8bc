/*
 * Turns the drive tables into what the start window's list shows. tabShows filters rows per tab,
 * and driveListItems builds one item per shown row with its group id, name, file system and sizes.
 * driveListGroups lists the headers those group ids refer to: drive numbers for disks, three fixed
 * ids, and imageGroupBase plus the slot for images. driveRowColor picks a row's text colour.
 * DriveListSort and compareDriveRows order items by the clicked column, and each item keeps its
 * row index so the comparer can reach the volume record.
 */
#include "app/start_window/drive_list_rows.h"

#include <algorithm>
#include <array>

#include "app/start_window/image_loading.h"
#include "core/case_tables.h"
#include "core/number_text.h"

namespace orvicel {

namespace {

constexpr ColorRef foundThroughMftColor = 0x0090FF;
constexpr ColorRef probedVolumeColor = 0x0000A0;

bool isSet(const LittleEndian<std::uint32_t>& flag) { return flag.get() != 0; }

bool fromImage(const VolumeRecord& row) { return !row.imagePath.get().empty(); }

// Formats into a fixed 64-unit buffer, and clamps the length to one short of its size so the copy
// stays inside the array whatever formatByteSize returns.
std::u16string byteSizeText(double bytes) {
  std::array<char16_t, 64> text{};
  const std::size_t length = formatByteSize(bytes, text);
  return std::u16string(text.data(), std::min(length, text.size() - 1));
}

// A disk gets a group header only when its slot holds a record with a nonzero size and a non-empty
// name.
bool physicalDiskListed(const std::optional<PhysicalDiskRecord>& disk) {
  return disk && disk->sizeBytes.get() != 0 && !disk->name.get().empty();
}

// Whole disks, image whole rows included, go to the physical-drives group. Letterless rows go to
// their disk number, or to imageGroupBase plus the disk index for image rows, whose disk index is
// their slot. Lettered rows split on the disk number Windows reported: 0 gives
// windowsVolumesGroup, -1 gives virtualVolumesGroup, and a letter Windows did not report gets no
// group.
std::optional<int> groupOf(const VolumeRecord& row, const DriveTables& tables) {
  if (isSet(row.wholeDisk)) return physicalDrivesGroup;
  if (row.driveLetter == noDriveLetter) {
    const auto index = static_cast<int>(row.diskIndex.get());
    return fromImage(row) ? imageGroupBase + index : index;
  }
  const WindowsVolumeRow* windows = tables.windowsVolume(row.driveLetter);
  if (windows == nullptr) return std::nullopt;
  return windows->diskNumber >= 0 ? windowsVolumesGroup : virtualVolumesGroup;
}

std::u16string nameOf(const VolumeRecord& row, const DriveTables& tables) {
  // Only a physical whole disk takes its disk record's name. The bound check keeps a disk index
  // beyond the 64 slots, such as letterDiskIndex, from indexing the array.
  if (isSet(row.wholeDisk) && !fromImage(row) && row.diskIndex.get() < tables.disks.size()) {
    const std::optional<PhysicalDiskRecord>& disk = tables.disks[row.diskIndex.get()];
    if (disk) return disk->name.get();
  }
  return row.displayLabel.get();
}

// Text order without case, by the compiled case tables so that every
// machine sorts alike.
int compareTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Maps both units through the upper-case table, then falls back to length, so "raw" equals "RAW"
  // and "ab" sorts before "abc" with -1.
  const CaseTables& tables = caseTables();
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t left = tables.upperUnit[a[i]];
    const char16_t right = tables.upperUnit[b[i]];
    if (left != right) return left < right ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename Number>
int compareNumbers(Number a, Number b) {
  // Only operator< is used, so the result is exactly -1, 0 or 1 without any subtraction.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// The wholeness and optical flags split the drives, physical and optical tabs, so no row shows in
// two of them. The flash, USB and image tabs test their own flags and may overlap the others.
bool tabShows(DriveTab tab, const VolumeRecord& row) {
  const bool wholeDisk = isSet(row.wholeDisk);
  const bool optical = isSet(row.opticalDrive);
  switch (tab) {
    case DriveTab::all:
      return true;
    case DriveTab::drives:
      return !wholeDisk && !optical;
    case DriveTab::physicalDrives:
      return wholeDisk && !optical;
    case DriveTab::flashCards:
      return isSet(row.usbFlash) || isSet(row.flash);
    case DriveTab::usb:
      return isSet(row.usb);
    case DriveTab::raid:
      return false;
    case DriveTab::optical:
      return optical && !wholeDisk;
    case DriveTab::images:
      return fromImage(row);
  }
  return false;
}

std::vector<DriveListGroup> driveListGroups(DriveTab tab, const DriveTables& tables, const FixedGroupHeaders& headers) {
  std::vector<DriveListGroup> groups;
  // Groups come in list order: disks by number, then the three fixed groups, then images by slot.
  if (tab == DriveTab::raid) return groups;
  for (std::size_t number = 0; number < tables.disks.size(); ++number) {
    if (physicalDiskListed(tables.disks[number])) {
      groups.push_back({static_cast<int>(number), tables.disks[number]->displayText.get()});
    }
  }
  groups.push_back({windowsVolumesGroup, headers.windowsVolumes});
  groups.push_back({virtualVolumesGroup, headers.virtualVolumes});
  groups.push_back({physicalDrivesGroup, headers.physicalDrives});
  // Each header id matches groupOf's imageGroupBase plus the image row's disk index, since that
  // index is the slot.
  for (std::size_t slot = 0; slot < tables.imagePaths.size(); ++slot) {
    groups.push_back({imageGroupBase + static_cast<int>(slot), std::u16string(imageFileName(tables.imagePaths[slot]))});
  }
  return groups;
}

std::u16string rowCapacityText(const VolumeRecord& row) {
  // Computed in double so the product cannot wrap. For example, 1953525168 sectors of 512 bytes
  // give 1000204886016 bytes.
  const double bytes = static_cast<double>(row.sectorCount.get()) * row.bytesPerSector.get();
  return bytes != 0 ? byteSizeText(bytes) : std::u16string();
}

std::vector<DriveListItem> driveListItems(DriveTab tab, const DriveTables& tables) {
  std::vector<DriveListItem> items;
  for (std::size_t index = 0; index < tables.volumes.size(); ++index) {
    const VolumeRecord& row = tables.volumes[index];
    if (!tabShows(tab, row)) continue;
    DriveListItem item;
    item.row = index;
    item.group = groupOf(row, tables);
    item.name = nameOf(row, tables);
    item.fileSystem = row.fileSystemName.get();
    item.capacity = rowCapacityText(row);
    // A zero free count leaves the text empty.
    if (row.freeBytes() != 0) item.freeSpace = byteSizeText(row.freeBytes());
    // Only a lettered volume has a root of its own to take the shell icon from.
    item.letterIcon = !isSet(row.wholeDisk) && row.driveLetter != noDriveLetter;
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<ColorRef> driveRowColor(const VolumeRecord& row, const DisplayColors& colors) {
  // The checks run in priority order. A row found through the MFT keeps its colour even with an
  // unknown file system. Next, a volume with an empty, RAW or UNKNOWN file system, in any case,
  // gets the deleted colour, which a whole disk never gets. Last comes the backupUsed colour.
  if (row.foundThroughMft.get() == 1) return foundThroughMftColor;
  const std::u16string fileSystem = row.fileSystemName.get();
  if (!isSet(row.wholeDisk) && (fileSystem.empty() || compareTextIgnoringCase(fileSystem, u"RAW") == 0 ||
                                compareTextIgnoringCase(fileSystem, u"UNKNOWN") == 0)) {
    return colors[DisplayColor::deleted];
  }
  if (row.backupUsed.get() == 1) return probedVolumeColor;
  return std::nullopt;
}

// A new column always restarts at ascending. From there, clicking column 2 three times gives
// ascending, descending, tableOrder.
void DriveListSort::clicked(int newColumn) {
  if (newColumn != column) {
    column = newColumn;
    direction = SortDirection::ascending;
    return;
  }
  switch (direction) {
    case SortDirection::ascending:
      direction = SortDirection::descending;
      break;
    case SortDirection::descending:
      direction = SortDirection::tableOrder;
      break;
    case SortDirection::tableOrder:
      direction = SortDirection::ascending;
      break;
  }
}

int compareDriveRows(const VolumeRecord& a, const VolumeRecord& b, const DriveListItem& itemA,
                     const DriveListItem& itemB, const DriveListSort& sort) {
  int order = 0;
  // Name and file system compare the items' texts, so a whole disk sorts by its disk name. Column
  // 2 recomputes capacity in double from the records, and every other column compares free bytes.
  // Only descending changes the sign.
  switch (sort.column) {
    case 0:
      order = compareTextIgnoringCase(itemA.name, itemB.name);
      break;
    case 1:
      order = compareTextIgnoringCase(itemA.fileSystem, itemB.fileSystem);
      break;
    case 2:
      order = compareNumbers(static_cast<double>(a.sectorCount.get()) * a.bytesPerSector.get(),
                             static_cast<double>(b.sectorCount.get()) * b.bytesPerSector.get());
      break;
    default:
      order = compareNumbers(a.freeBytes(), b.freeBytes());
      break;
  }
  return sort.direction == SortDirection::descending ? -order : order;
}

}  // namespace orvicel
