// What the imaging dialog decides and shows, apart from its window: the
// skip length the user typed, the spin's next value, what Abort does while
// a read waits for the device, which skip controls are live, the progress
// and sector lines, the source line and the log file's proposed name. Pure,
// so that the dialog's rules run tested.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/volume_record.h"
#include "platform/clock.h"
#include "imaging/skip_rule.h"

namespace orvicel {

// The unit list's entries, in its order: "S", "kB", "MB", "GB".
inline constexpr std::u16string_view skipUnitLabels[] = {u"S", u"kB", u"MB", u"GB"};
SkipUnit skipUnitAt(int listIndex);

// The skip length edit's text as a signed decimal; 0 when it is not one
// (or does not fit 64 bits).
std::int64_t skipValueOfText(std::u16string_view text);

// The length the edit and the unit list give, in the source's sectors.
std::uint64_t skipLengthOfEdit(std::u16string_view text, int unitIndex, std::uint32_t bytesPerSector);

// The edit's text after one step of the spin (up or down); nothing when
// the step would go below 0. Unreadable and negative texts count as 0.
std::optional<std::u16string> spunSkipText(std::u16string_view text, bool up);

enum class ImagingAbortAction : std::uint8_t {
  askDeviceWait,  // a read waits for the device: its own dialog asks whether to stop
  stopJob,
};
ImagingAbortAction imagingAbortAction(bool waitingForDevice);

struct SkipControlsState {
  bool modes = false;   // the group, the three radios and their label
  bool length = false;  // the edit, its spin and the unit list
};
// The doubling rule chooses its own lengths.
SkipControlsState skipControlsState(bool skippingOn, SkipMode mode);

// The progress bar's position, 0 to 1,024.
int imagingProgressPosition(std::uint64_t writtenEnd, std::uint64_t totalSectors);

// "Sector: 1 234 / 56 789" from the label and the numbers.
std::u16string imagingSectorLine(std::u16string_view label, std::uint64_t current, std::uint64_t total);

// The dialog's source line: the disk's name for a whole disk; "label
// (file system) [disk]" for a partition of a disk; "label (file system)"
// for a drive letter or an image with a file system (or a disk whose name
// is not known); else the label.
std::u16string imagingSourceLine(const VolumeRecord& record, std::u16string_view diskName);

// "2026-1-05_25385 - volume.txt": the date, the seconds since midnight and
// the volume's name made safe for a file name.
std::u16string proposedImagingLogName(const platform::DateTime& now, std::u16string_view volumeName);

}  // namespace orvicel
