// What the partition repair and the restore of a backup file tell the user,
// apart from their windows: the plan a line per write, why a plan or a
// write was refused, the questions asked before the disk is written, and
// where the automatic backup goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "partition_repair/backup_file.h"
#include "partition_repair/repair_plan.h"
#include "partition_repair/repair_writes.h"

namespace orvicel {

// A line per sector range the plan writes, in the order it writes them.
std::vector<std::u16string> planLines(const RepairPlan& plan);

std::u16string planRefusalText(const PlanFailure& failure);

// Why a repair or a restore stopped (anything but done and notConfirmed),
// with the sector where one is concerned and what was written before it.
std::u16string diskWriteFailureText(const DiskWriteOutcome& outcome);

// "name (12 MB, 512 bytes per sector)": the disk as the user confirms it.
std::u16string diskIdentityText(const BackupDiskIdentity& disk);

// Asked before a repair is written: the disk, how many sectors change and
// where the sectors they replace are saved first.
std::u16string repairQuestion(const BackupDiskIdentity& disk, const RepairPlan& plan, std::u16string_view backupPath);

// Asked before a backup is written back, once the file passed its checks.
std::u16string restoreQuestion(const BackupDiskIdentity& disk, std::u16string_view undoPath);

// Where the automatic backup of a disk goes, in `folder` (with its
// separator): the disk's or image's name made safe as a file name, then
// `what` ("repair", "undo"); the caller adds a free number and ".ovb".
std::u16string automaticBackupBase(std::u16string_view folder, std::u16string_view diskName, std::u16string_view what);

}  // namespace orvicel
