#include "app/partition_windows/partition_fix_texts.h"

#include <array>
#include <iterator>

#include "app/language/ui_string_table.h"
#include "app/partition_windows/found_partition_rows.h"
#include "core/path_names.h"

namespace orvicel {
namespace {

std::u16string text(std::span<const char16_t> buffer) { return buffer.data(); }

std::u16string number(std::uint64_t value) { return groupedNumberText(value); }

std::u16string rangeText(std::uint64_t first, std::uint32_t count) {
  return count == 1 ? u"sector " + number(first) : u"sectors " + number(first) + u" to " + number(first + count - 1);
}

std::uint64_t sectorsChanged(const RepairPlan& plan) {
  std::uint64_t sectors = 0;
  for (const PlannedWrite& write : plan.writes) sectors += write.sectorCount;
  return sectors;
}

}  // namespace

std::vector<std::u16string> planLines(const RepairPlan& plan) {
  std::vector<std::u16string> lines;
  for (const PlannedWrite& write : plan.writes) {
    const std::u16string where = rangeText(write.firstSector, write.sectorCount);
    switch (write.step) {
      case RepairStep::partitionTable: {
        std::u16string line = u"Partition table (" + where + u"): ";
        for (std::size_t i = 0; i < plan.restoredRows.size(); ++i) {
          const MbrEntry& row = plan.restoredRows[i];
          if (i != 0) line += u", ";
          line += u"row at " + number(row.start()) + u", " + number(row.count()) + u" sectors";
        }
        lines.push_back(std::move(line));
        break;
      }
      case RepairStep::ebr:
        lines.push_back(u"Extended boot record (" + where + u"): a lost logical drive back in the chain");
        break;
      case RepairStep::bootSector:
        lines.push_back(u"Boot record (" + where + u") from its copy at sector " + number(write.copiedFrom));
        break;
      case RepairStep::fsInfo:
        lines.push_back(u"FSInfo (" + where + u") from its copy at sector " + number(write.copiedFrom));
        break;
    }
  }
  return lines;
}

std::u16string planRefusalText(const PlanFailure& failure) {
  struct Reason {
    std::u16string_view text;
    bool namesSector;
  };
  // In the order of PlanRefusal.
  static constexpr Reason reasons[] = {
      {u"", false},  // nothingToDo: the window's own text says it
      {u"A sector the repair needs could not be read", true},
      {u"The disk holds a GPT partition table: its protective MBR is never overwritten.", false},
      {u"Sector 0 holds no partition table (a volume's boot sector or unknown loader code): it is not overwritten.",
       false},
      {u"", false},  // notEnoughSlots: the window's own text says it
      {u"", false},  // twoExtended: the window's own text says it
      {u"A partition would reach past the end of the disk; it starts at", true},
      {u"A partition would overlap another one; it starts at", true},
      {u"An extended partition has no chain of logical drives where it starts, or no free sector is left for "
       u"one; at",
       true},
      {u"Logical drives are to be restored, but the partition table has no extended partition.", false},
  };
  static_assert(std::size(reasons) == static_cast<std::size_t>(PlanRefusal::noExtendedPartition) + 1);
  switch (failure.refusal) {
    case PlanRefusal::nothingToDo:
      return text(uiStrings.szNothingToRestore);
    case PlanRefusal::notEnoughSlots:
      return text(uiStrings.szNotEnoughSlotsInPartitionTable);
    case PlanRefusal::twoExtended:
      return text(uiStrings.szOnlyOneExtendedPartition);
    default:
      break;
  }
  const Reason& reason = reasons[static_cast<std::size_t>(failure.refusal)];
  std::u16string line(reason.text);
  if (reason.namesSector) line += u" sector " + number(failure.sector) + u".";
  return line;
}

std::u16string diskWriteFailureText(const DiskWriteOutcome& outcome) {
  const std::u16string sector = number(outcome.sector);
  // Appended piece by piece: 32-bit GCC takes the chained operator+ for an
  // overlapping copy and stops the build.
  std::u16string written = u" Nothing was written.";
  if (outcome.sectorsWritten != 0) {
    written = u" ";
    written += number(outcome.sectorsWritten);
    written += u" sectors before it were written; the automatic backup holds what they were.";
  }
  switch (outcome.result) {
    case DiskWriteResult::done:
    case DiskWriteResult::notConfirmed:
      return {};
    case DiskWriteResult::backupOnChangedDisk:
      return text(uiStrings.szBackupOnRepairedDisk) + u" Nothing was written.";
    case DiskWriteResult::backupNotSaved:
      return u"The automatic backup could not be saved, so nothing was written.";
    case DiskWriteResult::unreadable:
      return u"Sector " + sector + u" could not be read before it was to be written. Nothing was written.";
    case DiskWriteResult::changedSincePlanned:
      return u"Sector " + sector + u" has changed since the plan was made." + written;
    case DiskWriteResult::writeFailed:
      return u"Writing sector " + sector + u" failed." + written;
    case DiskWriteResult::verifyFailed:
      return u"Sector " + sector + u" reads back other than it was written." + written;
    case DiskWriteResult::refusedFile:
      return backupRefusalText(outcome.refusal);
    case DiskWriteResult::volumeInUse:
      return u"The volume " + outcome.volume +
             u" could not be locked for writing: close the programs and windows that use it and try again."
             u" Nothing was written.";
  }
  return {};
}

std::u16string diskIdentityText(const BackupDiskIdentity& disk) {
  return disk.name + u" (" + byteSizeText(disk.sectorCount * disk.sectorBytes) + u", " + number(disk.sectorBytes) +
         u" " + text(uiStrings.szBytesPerSector) + u")";
}

std::u16string repairQuestion(const BackupDiskIdentity& disk, const RepairPlan& plan, std::u16string_view backupPath) {
  return text(uiStrings.szRepairQuestion) + u"\r\n" + diskIdentityText(disk) + u"\r\n\r\n" +
         number(sectorsChanged(plan)) + u" " + text(uiStrings.szSectorsChange) + u"\r\n" +
         text(uiStrings.szAutoBackupIn) + u"\r\n" + std::u16string(backupPath);
}

std::u16string restoreQuestion(const BackupDiskIdentity& disk, std::u16string_view undoPath) {
  return text(uiStrings.szBackupQuestion) + u"\r\n" + diskIdentityText(disk) + u"?\r\n\r\n" +
         text(uiStrings.szUndoBackupIn) + u"\r\n" + std::u16string(undoPath);
}

std::u16string automaticBackupBase(std::u16string_view folder, std::u16string_view diskName, std::u16string_view what) {
  const std::size_t slash = diskName.find_last_of(u"\\/");
  if (slash != std::u16string_view::npos) diskName.remove_prefix(slash + 1);
  std::array<char16_t, 128> name{};
  const std::size_t length = std::min(diskName.size(), name.size() - 1);
  std::copy_n(diskName.begin(), length, name.begin());
  const std::size_t safe = sanitizeFileName(name);
  return std::u16string(folder) + std::u16string(name.data(), safe) + u" " + std::u16string(what);
}

}  // namespace orvicel
