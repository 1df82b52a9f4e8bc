/*
 * Builds the texts of the found-partitions list and keeps track of the user's pick. The free
 * functions format one record into the strings of a row. FoundPartitionChoice copies the records
 * and holds one DriveSettings per record at the same index. From the current pick it answers which
 * record, which settings and which buttons apply, so pick must be called before the others can
 * reflect a row.
 */
#include "app/partition_windows/found_partition_rows.h"

#include <array>
#include <string_view>

#include "app/language/ui_string_table.h"
#include "app/start_window/image_loading.h"
#include "core/number_text.h"
#include "core/text_writer.h"
#include "filesystems/recognition/forced_kind_probe.h"

namespace orvicel {

std::u16string groupedNumberText(std::uint64_t value) {
  std::array<char16_t, 32> text{};
  TextWriter out(text);
  appendGroupedDecimal(out, value);
  // Only the units the writer filled are taken, not the whole zeroed buffer.
  return std::u16string(text.data(), out.length());
}

std::u16string byteSizeText(std::uint64_t bytes) {
  if (bytes == 0) return {};
  std::array<char16_t, 64> size{};
  formatByteSize(static_cast<double>(bytes), size);
  // The buffer is read up to its first zero unit.
  return size.data();
}

std::u16string foundStatusText(FoundStatus status) {
  switch (status) {
    case FoundStatus::ok:
      return uiStrings.szStatusOk.data();
    case FoundStatus::lost:
      return uiStrings.szStatusLost.data();
    case FoundStatus::overwritten:
      return uiStrings.szStatusOverwritten.data();
  }
  // Reached only for a value outside the three listed statuses.
  return {};
}

std::u16string foundPartitionLabel(const VolumeRecord& record, std::size_t index) {
  std::u16string label = record.foundLabel.get();
  // The number counts from 1, so the record at index 0 is "SUB DRIVE 1".
  if (label.empty()) label = u"SUB DRIVE " + groupedNumberText(index + 1);
  return label;
}

FoundPartitionRow foundPartitionRow(const VolumeRecord& record, std::size_t index, FoundStatus status) {
  FoundPartitionRow row;
  row.label = foundPartitionLabel(record, index);
  row.fileSystem = record.fileSystemName.get();
  row.startSector = groupedNumberText(record.startSector.get());
  row.size = byteSizeText(record.sectorCount.get() * std::uint64_t{record.bytesPerSector.get()});
  row.status = foundStatusText(status);
  const double free = record.freeBytes();
  // Free space under one byte counts as unknown and leaves the column empty.
  if (free >= 1.0) row.free = byteSizeText(static_cast<std::uint64_t>(free));
  return row;
}

std::u16string foundListGroupHeader(const VolumeRecord& disk, std::u16string_view diskLine) {
  const std::u16string path = disk.imagePath.get();
  if (path.empty()) return std::u16string(diskLine);
  return std::u16string(uiStrings.szImageGroup.data()) + u" " + std::u16string(imageFileName(path));
}

bool isWholeDiskFind(const VolumeRecord& record) { return isForcedKindFind(record.fileSystemName.get()); }

FoundPartitionChoice::FoundPartitionChoice(std::span<const VolumeRecord> records)
    : records_(records.begin(), records.end()), settings_(records.size()) {}

void FoundPartitionChoice::pick(std::optional<std::size_t> index) {
  // An index past the records clears the pick, just as none does, rather than keeping the previous
  // one.
  picked_ = index && *index < records_.size() ? index : std::nullopt;
  if (DriveSettings* settings = pickedSettings()) settings->fromPartitionList = 1;
}

const VolumeRecord* FoundPartitionChoice::picked() const { return picked_ ? &records_[*picked_] : nullptr; }

DriveSettings* FoundPartitionChoice::pickedSettings() { return picked_ ? &settings_[*picked_] : nullptr; }

FoundPartitionButtons FoundPartitionChoice::buttons() const {
  const VolumeRecord* record = picked();
  // Open needs any pick. Settings also needs the pick not to be a whole-disk find.
  return {.open = record != nullptr, .settings = record != nullptr && !isWholeDiskFind(*record)};
}

}  // namespace orvicel
