/*
 * Builds the texts a partition repair and a backup restore show from the global uiStrings table:
 * one line per planned write, the reason a plan or a disk write was refused, the questions asked
 * before writing, and the base name of an automatic backup file. Every string-table entry passes
 * through fixText, and every number passes through groupedNumberText. The functions share no
 * state, and each builds a new string from its arguments.
 */
#include "app/partition_windows/partition_fix_texts.h"

#include <array>

#include "app/language/ui_string_table.h"
#include "app/partition_windows/found_partition_rows.h"
#include "core/path_names.h"

namespace orvicel {
namespace {

// The string is built from the span's pointer, so it runs to the first null unit, and the span
// must contain one.
std::u16string fixText(std::span<const char16_t> buffer) { return buffer.data(); }

std::u16string number(std::uint64_t value) { return groupedNumberText(value); }

// One sector shows the singular word and its number. A longer range shows its first and last
// sector: first 2048 with count 3 gives the sectors word, 2048, the to word, then 2050.
std::u16string rangeText(std::uint64_t first, std::uint32_t count) {
  if (count == 1) return fixText(uiStrings.szPlanSector) + u" " + number(first);
  return fixText(uiStrings.szPlanSectors) + u" " + number(first) + u" " + fixText(uiStrings.szPlanTo) + u" " +
         number(first + count - 1);
}

// Sums sectorCount over every write, so ranges written by more than one write count once per
// write.
std::uint64_t sectorsChanged(const RepairPlan& plan) {
  std::uint64_t sectors = 0;
  for (const PlannedWrite& write : plan.writes) sectors += write.sectorCount;
  return sectors;
}

// The line for a sector copied from another copy: the label, the range in parentheses, then the
// sector of the copy it came from.
std::u16string fromCopy(std::span<const char16_t> what, std::u16string_view where, std::uint64_t copy) {
  return fixText(what) + u" (" + std::u16string(where) + u") " + fixText(uiStrings.szPlanFromCopyAt) + u" " + number(copy);
}

}  // namespace

// Gives one line per write in plan order. A partition table write lists every row in
// plan.restoredRows, not only rows tied to that write.
std::vector<std::u16string> planLines(const RepairPlan& plan) {
  std::vector<std::u16string> lines;
  for (const PlannedWrite& write : plan.writes) {
    const std::u16string where = rangeText(write.firstSector, write.sectorCount);
    switch (write.step) {
      case RepairStep::partitionTable: {
        std::u16string line = fixText(uiStrings.szPlanPartitionTable) + u" (" + where + u"): ";
        // Each restored row shows its start sector and its sector count, with a comma before every
        // row after the first.
        for (std::size_t i = 0; i < plan.restoredRows.size(); ++i) {
          const MbrEntry& row = plan.restoredRows[i];
          if (i != 0) line += u", ";
          line += fixText(uiStrings.szPlanRowAt) + u" " + number(row.start()) + u", " + number(row.count()) + u" " +
                  fixText(uiStrings.szPlanSectors);
        }
        lines.push_back(std::move(line));
        break;
      }
      case RepairStep::ebr:
        lines.push_back(fixText(uiStrings.szPlanEbr) + u" (" + where + u"): " + fixText(uiStrings.szPlanEbrRestored));
        break;
      // Boot sector and FSInfo writes both name the sector they were copied from, taken from
      // write.copiedFrom.
      case RepairStep::bootSector:
        lines.push_back(fromCopy(uiStrings.szPlanBootRecord, where, write.copiedFrom));
        break;
      case RepairStep::fsInfo:
        lines.push_back(fromCopy(uiStrings.szPlanFsInfo, where, write.copiedFrom));
        break;
    }
  }
  return lines;
}

// Pairs each refusal with its message and a flag for whether the failing sector is named. Only the
// unreadable, outside-disk, overlap and missing-chain refusals append failure.sector and a closing
// period.
std::u16string planRefusalText(const PlanFailure& failure) {
  struct Reason {
    std::span<const char16_t> text;
    bool namesSector;
  };
  const Reason reason = [&]() -> Reason {
    switch (failure.refusal) {
      case PlanRefusal::nothingToDo:
        return {uiStrings.szNothingToRestore, false};
      case PlanRefusal::unreadable:
        return {uiStrings.szRefusedUnreadable, true};
      case PlanRefusal::gptDisk:
        return {uiStrings.szRefusedGptDisk, false};
      case PlanRefusal::notAPartitionTable:
        return {uiStrings.szRefusedNotATable, false};
      case PlanRefusal::notEnoughSlots:
        return {uiStrings.szNotEnoughSlotsInPartitionTable, false};
      case PlanRefusal::twoExtended:
        return {uiStrings.szOnlyOneExtendedPartition, false};
      case PlanRefusal::rowOutsideDisk:
        return {uiStrings.szRefusedOutsideDisk, true};
      case PlanRefusal::rowsOverlap:
        return {uiStrings.szRefusedOverlap, true};
      case PlanRefusal::extendedWithoutChain:
        return {uiStrings.szRefusedNoChain, true};
      case PlanRefusal::noExtendedPartition:
        return {uiStrings.szRefusedNoExtended, false};
    }
    // Reached only for a refusal value outside the listed cases, which falls back to the
    // nothing-to-restore text.
    return {uiStrings.szNothingToRestore, false};
  }();
  std::u16string line = fixText(reason.text);
  if (reason.namesSector) line += u" " + fixText(uiStrings.szPlanSector) + u" " + number(failure.sector) + u".";
  return line;
}

// Both suffixes are built before the switch. written stays the nothing-written text when
// sectorsWritten is 0; otherwise, for example with 3 sectors, it becomes " 3 " followed by
// szWrittenBefore.
std::u16string diskWriteFailureText(const DiskWriteOutcome& outcome) {
  const std::u16string sector = number(outcome.sector);
  const std::u16string nothing = u" " + fixText(uiStrings.szNothingWritten);
  // Appended piece by piece: 32-bit GCC takes the chained operator+ for an
  // overlapping copy and stops the build.
  std::u16string written = nothing;
  if (outcome.sectorsWritten != 0) {
    written = u" ";
    written += number(outcome.sectorsWritten);
    written += u" ";
    written += fixText(uiStrings.szWrittenBefore);
  }
  const std::u16string sectorLine = fixText(uiStrings.szSectorWord) + u" " + sector + u" ";
  // done and notConfirmed give an empty string. Unreadable sectors and a volume in use always say
  // nothing was written, while the changed, write-failed and verify cases report how much was
  // written.
  switch (outcome.result) {
    case DiskWriteResult::done:
    case DiskWriteResult::notConfirmed:
      return {};
    case DiskWriteResult::backupOnChangedDisk:
      return fixText(uiStrings.szBackupOnRepairedDisk) + nothing;
    case DiskWriteResult::backupNotSaved:
      return fixText(uiStrings.szBackupNotSaved);
    case DiskWriteResult::unreadable:
      return sectorLine + fixText(uiStrings.szSectorUnreadableFirst) + nothing;
    case DiskWriteResult::changedSincePlanned:
      return sectorLine + fixText(uiStrings.szSectorChangedSince) + written;
    case DiskWriteResult::writeFailed:
      return fixText(uiStrings.szWritingSector) + u" " + sector + u" " + fixText(uiStrings.szWriteFailed) + written;
    case DiskWriteResult::verifyFailed:
      return sectorLine + fixText(uiStrings.szReadsBackOther) + written;
    // A refused backup file is explained only through backupRefusalText, and no sector is named.
    case DiskWriteResult::refusedFile:
      return backupRefusalText(outcome.refusal);
    case DiskWriteResult::volumeInUse:
      return fixText(uiStrings.szTheVolume) + u" " + outcome.volume + u" " + fixText(uiStrings.szVolumeNotLocked) + nothing;
  }
  return {};
}

// Shows the name, the byte size as sectorCount times sectorBytes (1,000 sectors of 512 bytes pass
// 512,000 to byteSizeText), and the sector size.
std::u16string diskIdentityText(const BackupDiskIdentity& disk) {
  return disk.name + u" (" + byteSizeText(disk.sectorCount * disk.sectorBytes) + u", " + number(disk.sectorBytes) +
         u" " + fixText(uiStrings.szBytesPerSector) + u")";
}

// The count of changed sectors uses singular wording only when it is exactly 1. Lines break with
// CR LF, and the backup path stands alone on the last line.
std::u16string repairQuestion(const BackupDiskIdentity& disk, const RepairPlan& plan, std::u16string_view backupPath) {
  const std::uint64_t changed = sectorsChanged(plan);
  return fixText(uiStrings.szRepairQuestion) + u"\r\n" + diskIdentityText(disk) + u"\r\n\r\n" +
         number(changed) + u" " + fixText(changed == 1 ? uiStrings.szSectorChanges : uiStrings.szSectorsChange) +
         u"\r\n" +
         fixText(uiStrings.szAutoBackupIn) + u"\r\n" + std::u16string(backupPath);
}

std::u16string restoreQuestion(const BackupDiskIdentity& disk, std::u16string_view undoPath) {
  return fixText(uiStrings.szBackupQuestion) + u"\r\n" + diskIdentityText(disk) + u"?\r\n\r\n" +
         fixText(uiStrings.szUndoBackupIn) + u"\r\n" + std::u16string(undoPath);
}

// Drops everything up to the last slash or backslash, so C:\img\disk.img becomes disk.img. At most
// 127 units are copied into the zeroed 128-unit buffer, so it stays null-terminated, and
// sanitizeFileName's result is taken as the name's length. folder is prepended unchanged.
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
