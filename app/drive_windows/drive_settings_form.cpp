/*
 * Holds the drive settings dialog's editable copy of a DriveSettings record: the constructor turns
 * the record's flags into four button states, click keeps each exclusive pair consistent, and
 * apply writes the states back.
 */
#include "app/drive_windows/drive_settings_form.h"

namespace orvicel {

namespace {

constexpr std::size_t at(FileSystemButton button) { return static_cast<std::size_t>(button); }

// Each button's partner is the other button of its exclusive pair.
FileSystemButton pairPartner(FileSystemButton button) {
  switch (button) {
    case FileSystemButton::untouched:
      return FileSystemButton::anotherSystem;
    case FileSystemButton::anotherSystem:
      return FileSystemButton::untouched;
    case FileSystemButton::damaged:
      return FileSystemButton::reverseMode;
    case FileSystemButton::reverseMode:
      return FileSystemButton::damaged;
  }
  // Reached only for a value outside the four enumerators, which is then paired with itself.
  return button;
}

}  // namespace

// Raw analysis counts as off only when rawAnalysisOff is exactly 1; any other value shows it as
// on.
DriveSettingsForm::DriveSettingsForm(const DriveSettings& record)
    : rawAnalysis(record.rawAnalysisOff != 1),
      fileSystemIndex(record.fileSystemIndex),
      clusterSizeIndex(record.clusterSizeIndex),
      fatCopy(record.fatCopy) {
  // overrideFileSystem == 1 takes precedence over damaged. "Untouched" starts checked only when
  // neither flag is set.
  if (record.overrideFileSystem == 1) {
    checked_[at(FileSystemButton::anotherSystem)] = true;
  } else if (record.damaged != 0) {
    checked_[at(FileSystemButton::damaged)] = true;
  } else {
    checked_[at(FileSystemButton::untouched)] = true;
  }
  // reverseMode is set independently of the chain above, so it can start checked beside any of the
  // other three buttons.
  if (record.reverseMode != 0) checked_[at(FileSystemButton::reverseMode)] = true;
}

void DriveSettingsForm::click(FileSystemButton button) {
  checked_[at(button)] = true;
  checked_[at(pairPartner(button))] = false;
}

void DriveSettingsForm::apply(DriveSettings& record) const {
  record.rawAnalysisOff = rawAnalysis ? 0 : 1;
  record.reverseMode = checked(FileSystemButton::reverseMode) ? 1 : 0;
  record.overrideFileSystem = checked(FileSystemButton::anotherSystem) ? 1 : 0;
  // Reverse mode implies damaged in the record. If only reverse mode is checked, the record gets
  // damaged = 1 and reverseMode = 1.
  record.damaged = checked(FileSystemButton::damaged) || checked(FileSystemButton::reverseMode) ? 1 : 0;
  record.fileSystemIndex = fileSystemIndex;
  record.clusterSizeIndex = clusterSizeIndex;
  record.fatCopy = fatCopy;
}

}  // namespace orvicel
