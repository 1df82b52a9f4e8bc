/*
 * Prepares and checks the start window's row commands. It refuses a missing, whole-disk or empty
 * selection, proposes an image file name, and decides whether an output path lies on the disk
 * being read. It also builds a row's mount target. The output check resolves both sides to a
 * physical disk number and allows the write when either side cannot be resolved.
 */
#include "app/start_window/row_commands.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/case_tables.h"
#include "core/path_names.h"

namespace orvicel {

namespace {

constexpr std::size_t imageNameCapacity = 260;

RowRefusal commonRefusal(const VolumeRecord* row) {
  if (row == nullptr) return RowRefusal::noSelection;
  if (row->sectorCount.get() == 0) return RowRefusal::emptyDrive;
  return RowRefusal::none;
}

// The physical drive a row's sectors are on, when the machine says.
std::optional<std::int32_t> physicalDiskOf(const VolumeRecord& row, const DriveTables& tables) {
  // Image rows have no physical drive. A row whose disk index is not letterDiskIndex is on that
  // drive. A letter-only row takes the disk number Windows reported, with none for a virtual
  // drive.
  if (!row.imagePath.get().empty()) return std::nullopt;
  if (row.diskIndex.get() != letterDiskIndex) return static_cast<std::int32_t>(row.diskIndex.get());
  const WindowsVolumeRow* volume = tables.windowsVolume(row.driveLetter);
  if (volume == nullptr || volume->diskNumber < 0) return std::nullopt;
  return volume->diskNumber;
}

std::optional<char> driveLetterOfRoot(std::u16string_view root) {
  // Only a three-unit root with a colon after an upper-case letter, such as "D:\", names a letter.
  // Lower-case letters and share roots do not.
  if (root.size() != 3 || root[1] != u':' || root[0] < u'A' || root[0] > u'Z') return std::nullopt;
  return static_cast<char>(root[0]);
}

}  // namespace

RowRefusal driveSettingsRefusal(const VolumeRecord* row) {
  if (row == nullptr) return RowRefusal::noSelection;
  // Wholeness is checked before sectors, so an empty whole disk is reported as wholeDisk.
  if (row->wholeDisk.get() != 0) return RowRefusal::wholeDisk;
  return commonRefusal(row);
}

RowRefusal imagingRefusal(const VolumeRecord* row) { return commonRefusal(row); }

std::u16string proposedImageName(const VolumeRecord& row) {
  // The label is cut to 259 units so the zeroed buffer keeps a terminating zero for the sanitiser.
  const std::u16string label = row.foundLabel.get().empty() ? row.displayLabel.get() : row.foundLabel.get();
  std::array<char16_t, imageNameCapacity> name{};
  const std::size_t length = std::min(label.size(), name.size() - 1);
  std::copy_n(label.begin(), length, name.begin());
  const std::size_t sanitized = sanitizeFileName(name);
  // The suffix is added after sanitising, so it is never altered.
  return std::u16string(name.data(), sanitized) + u".img";
}

bool imageOutputAllowed(const VolumeRecord& row, const DriveTables& tables, std::u16string_view outputPath) {
  const std::u16string image = row.imagePath.get();
  // Writing over the row's own image file is refused first, with the names compared without case.
  if (!image.empty() && sameNameIgnoringCase(image, outputPath)) return false;

  std::array<char16_t, imageNameCapacity> root{};
  const std::size_t rootLength = rootOfPath(outputPath, root);
  const std::optional<char> letter = driveLetterOfRoot(std::u16string_view(root.data(), rootLength));
  // A root with no drive letter, such as a share, is allowed at once.
  if (!letter) return true;
  // Image rows skip this check, since their letter is not where their sectors come from.
  if (image.empty() && row.driveLetter == *letter) return false;

  const std::optional<std::int32_t> rowDisk = physicalDiskOf(row, tables);
  const WindowsVolumeRow* output = tables.windowsVolume(*letter);
  // Refused only when both sides resolve to the same disk. A partition on disk 1 with output to
  // E:, which Windows places on disk 1, is refused. E: on disk 0, or a letter Windows did not
  // report, is allowed.
  return !rowDisk || output == nullptr || output->diskNumber != *rowDisk;
}

VolumeTarget volumeTargetOf(const VolumeRecord& row) {
  VolumeTarget target;
  const bool image = !row.imagePath.get().empty();
  // Disk -1 marks a target on no physical disk: images and letter-only rows. A row without a
  // letter gets 0.
  target.diskIndex = image || row.diskIndex.get() == letterDiskIndex ? -1 : static_cast<std::int32_t>(row.diskIndex.get());
  target.driveLetter = row.driveLetter == noDriveLetter ? 0 : static_cast<char16_t>(row.driveLetter);
  target.startSector = row.startSector.get();
  target.sectorCount = row.sectorCount.get();
  target.imagePath = row.imagePath.get();
  return target;
}

}  // namespace orvicel
