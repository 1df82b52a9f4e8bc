/*
 * Small rules behind the imaging window. They turn the skip edit's text and unit list index into a
 * sector count and give the spin buttons' next value. They decide which controls are enabled and
 * place the progress bar out of 1024. They also build the sector, source and log-name lines. Each
 * function works only from its arguments. Text is built in fixed char16_t buffers through
 * TextWriter.
 */
#include "app/imaging_windows/imaging_window_rules.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/number_text.h"
#include "core/path_names.h"
#include "core/text_writer.h"

namespace orvicel {

namespace {

// A disk row's index when it is no disk's: a drive letter or an image.
constexpr std::uint32_t noDiskIndex = 0xFFFFFFFF;
constexpr int progressRange = 1024;

std::u16string decimalText(std::int64_t value) {
  std::array<char16_t, 32> buffer{};
  TextWriter out(buffer);
  appendDecimal(out, value);
  return buffer.data();
}

}  // namespace

// List order is sectors, KB, MB, GB; any other index, including -1 for no selection, counts as
// sectors.
SkipUnit skipUnitAt(int listIndex) {
  switch (listIndex) {
    case 1:
      return SkipUnit::kilobytes;
    case 2:
      return SkipUnit::megabytes;
    case 3:
      return SkipUnit::gigabytes;
    default:
      return SkipUnit::sectors;
  }
}

// Leading spaces and one sign are accepted. An empty text, a lone sign or any other character
// yields 0. Example: " -12" gives -12, and "12a" gives 0.
std::int64_t skipValueOfText(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  const bool negative = at < text.size() && text[at] == u'-';
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) ++at;
  if (at == text.size()) return 0;
  std::uint64_t magnitude = 0;
  const std::uint64_t most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  for (; at < text.size(); ++at) {
    if (text[at] < u'0' || text[at] > u'9') return 0;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[at] - u'0');
    if (magnitude > most) return 0;
  }
  // Negating is in range, since the loop returns 0 whenever magnitude passes INT64_MAX.
  return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

std::uint64_t skipLengthOfEdit(std::u16string_view text, int unitIndex, std::uint32_t bytesPerSector) {
  return skipLengthInSectors(skipValueOfText(text), skipUnitAt(unitIndex), bytesPerSector);
}

std::optional<std::u16string> spunSkipText(std::u16string_view text, bool up) {
  // Negative or unreadable text counts as 0. So from "-5", spinning down gives no change and
  // spinning up gives "1".
  const std::int64_t value = std::max<std::int64_t>(skipValueOfText(text), 0);
  // nullopt means the edit keeps its text: at INT64_MAX going up, or at 0 going down.
  if (up) return value == std::numeric_limits<std::int64_t>::max() ? std::nullopt : std::optional(decimalText(value + 1));
  if (value == 0) return std::nullopt;
  return decimalText(value - 1);
}

ImagingAbortAction imagingAbortAction(bool waitingForDevice) {
  return waitingForDevice ? ImagingAbortAction::askDeviceWait : ImagingAbortAction::stopJob;
}

SkipControlsState skipControlsState(bool skippingOn, SkipMode mode) {
  // Example: skipping on with the doubling mode enables the mode choice but not the length edit.
  return {.modes = skippingOn, .length = skippingOn && mode != SkipMode::doubling};
}

int imagingProgressPosition(std::uint64_t writtenEnd, std::uint64_t totalSectors) {
  // A zero total gives 0, and a written end at or past the total pins the bar at 1024.
  if (totalSectors == 0 || writtenEnd >= totalSectors) return totalSectors == 0 ? 0 : progressRange;
  // Computed in double so the product cannot overflow; for example, 250 of 1000 sectors gives 256.
  return static_cast<int>(static_cast<double>(writtenEnd) * progressRange / static_cast<double>(totalSectors));
}

std::u16string imagingSectorLine(std::u16string_view label, std::uint64_t current, std::uint64_t total) {
  std::array<char16_t, 128> buffer{};
  TextWriter out(buffer);
  out.append(label);
  out.put(u' ');
  appendGroupedDecimal(out, current);
  out.append(u" / ");
  appendGroupedDecimal(out, total);
  return buffer.data();
}

std::u16string imagingSourceLine(const VolumeRecord& record, std::u16string_view diskName) {
  const std::u16string label = record.displayLabel.get();
  // A whole disk shows the disk name when there is one, else its label.
  if (record.wholeDisk.get() != 0) return diskName.empty() ? label : std::u16string(diskName);
  const std::u16string fileSystem = record.fileSystemName.get();
  // The disk name is added only for a volume on a real disk: one with a disk index, no image path
  // and a non-empty name. Example: label "Data" with NTFS on "Disk 1" gives "Data (NTFS) [Disk
  // 1]".
  const bool onDisk = record.diskIndex.get() != noDiskIndex && record.imagePath.get().empty() && !diskName.empty();
  if (onDisk) return label + u" (" + fileSystem + u") [" + std::u16string(diskName) + u"]";
  if (!fileSystem.empty()) return label + u" (" + fileSystem + u")";
  return label;
}

std::u16string proposedImagingLogName(const platform::DateTime& now, std::u16string_view volumeName) {
  std::array<char16_t, 260> name{};
  // The name is cut to 259 characters, so the array keeps a final null for sanitizeFileName.
  const std::size_t length = std::min(volumeName.size(), name.size() - 1);
  std::copy_n(volumeName.begin(), length, name.begin());
  const std::size_t safe = sanitizeFileName(name);
  std::array<char16_t, 64> stamp{};
  TextWriter out(stamp);
  appendDecimal(out, now.year);
  out.put(u'-');
  // Month and day are padded to two digits.
  appendDecimal(out, now.month, 2);
  out.put(u'-');
  appendDecimal(out, now.day, 2);
  out.put(u'_');
  // Time of day is written as seconds since midnight; for example, 13:05:09 gives 47109.
  appendDecimal(out, std::int64_t{now.hour} * 3600 + std::int64_t{now.minute} * 60 + now.second);
  return std::u16string(stamp.data()) + u" - " + std::u16string(name.data(), safe) + u".txt";
}

}  // namespace orvicel
