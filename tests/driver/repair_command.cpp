/*
 * Handles the backup, restore and repair commands. The words are parsed into RepairArguments with
 * every path made absolute, and the image is opened read-write only for restore or repair --write.
 * Restore writes a backup file back to the disk, through a store at an unused .undo path. Backup
 * and repair first plan a repair from a deep partition search of the whole disk. Backup then saves
 * a backup made for that plan, while repair prints the plan and, with --write, carries it out
 * through a backup store. Results are JSON lines on standard output, with exit code 0 on success
 * and 1 on a refusal or failure.
 */
#include "tests/driver/repair_command.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/program_wiring.h"
#include "disk/disk_source.h"
#include "platform/folders.h"
#include "platform/utf.h"
#include "partition_repair/repair_access.h"
#include "tests/driver/json_line.h"
#include "tests/driver/partition_search_command.h"

namespace orvicel::test {
namespace {

struct RepairArguments {
  std::string command;
  std::u16string image;  // absolute: a backup names its disk by its full path
  std::u16string backupFile;
  std::uint32_t sectorBytes = 512;
  bool plan = false;
  bool write = false;
  bool acceptUnchecked = false;  // restore: a file without a checksum, as a user who accepts the warning
};

std::u16string absolute(std::string_view path) {
  return platform::utf8ToUtf16(std::filesystem::absolute(std::filesystem::path(path)).string());
}

std::optional<RepairArguments> parse(const std::vector<std::string_view>& words) {
  RepairArguments arguments;
  arguments.command = words[0];
  const bool needsFile = arguments.command != "repair";
  if (words.size() < (needsFile ? 3u : 2u)) return std::nullopt;
  arguments.image = absolute(words[1]);
  std::size_t at = 2;
  if (needsFile) arguments.backupFile = absolute(words[at++]);
  for (; at < words.size(); ++at) {
    if (words[at] == "--plan" && !needsFile) {
      arguments.plan = true;
    } else if (words[at] == "--write" && !needsFile) {
      arguments.write = true;
    } else if (words[at] == "--unchecked" && arguments.command == "restore") {
      arguments.acceptUnchecked = true;
    } else if (words[at] == "--backup" && !needsFile && at + 1 < words.size()) {
      arguments.backupFile = absolute(words[++at]);
    } else if (words[at] == "--sector-bytes" && at + 1 < words.size() &&
               (words[at + 1] == "512" || words[at + 1] == "4096")) {
      arguments.sectorBytes = words[++at] == "512" ? 512 : 4096;
    } else {
      return std::nullopt;
    }
  }
  return arguments;
}

// These name arrays are indexed by each enumeration's value through a cast, so their order must
// follow the enumerations' order.
constexpr const char* stepNames[] = {"partition_table", "ebr", "boot_sector", "fs_info"};
constexpr const char* planRefusalNames[] = {"nothing_to_do",    "unreadable",     "gpt_disk",
                                            "not_a_partition_table", "not_enough_slots", "two_extended",
                                            "row_outside_disk", "rows_overlap",   "extended_without_chain",
                                            "no_extended_partition"};
constexpr const char* writeResultNames[] = {"done",        "backup_on_changed_disk", "backup_not_saved",
                                            "unreadable",  "changed_since_planned",  "write_failed",
                                            "verify_failed", "refused_file",         "not_confirmed",
                                            "volume_in_use"};

// Prints the restored rows, then the planned writes, then the two lists of boot sectors, one JSON
// line each.
void printPlan(const RepairPlan& plan) {
  for (const MbrEntry& row : plan.restoredRows)
    std::fputs(JsonLine().number("row_type", row.type()).number("start", row.start()).number("sectors", row.count()).finish().c_str(),
               stdout);
  for (const PlannedWrite& write : plan.writes) {
    JsonLine line;
    line.text("write", stepNames[static_cast<int>(write.step)]).number("sector", write.firstSector).number("sectors", write.sectorCount);
    // Partition table writes have no source to copy from, so copied_from is left out for them.
    if (write.step != RepairStep::partitionTable) line.number("copied_from", write.copiedFrom);
    std::fputs(line.finish().c_str(), stdout);
  }
  for (const std::uint64_t start : plan.bootsWithoutCopy)
    std::fputs(JsonLine().number("boot_without_copy", start).finish().c_str(), stdout);
  for (const std::uint64_t start : plan.bootsLeftAlone)
    std::fputs(JsonLine().number("boot_left_alone", start).finish().c_str(), stdout);
}

// The failing sector is reported for every result but done, and a reason only for a refused file.
// Exit code 0 is returned only for done.
int reportOutcome(const DiskWriteOutcome& outcome, std::u16string_view backup) {
  JsonLine line;
  line.text("result", writeResultNames[static_cast<int>(outcome.result)]).number("sectors_written", outcome.sectorsWritten);
  if (outcome.result != DiskWriteResult::done) line.number("sector", outcome.sector);
  if (outcome.result == DiskWriteResult::refusedFile) line.text("reason", backupRefusalText(outcome.refusal));
  // The backup exists once anything was written (it is saved first).
  const bool saved = outcome.result == DiskWriteResult::done || outcome.sectorsWritten > 0 ||
                     outcome.result == DiskWriteResult::writeFailed;
  if (saved) line.text("backup", backup);
  std::fputs(line.finish().c_str(), stdout);
  return outcome.result == DiskWriteResult::done ? 0 : 1;
}

int refuse(const char* what) {
  std::fputs(JsonLine().text("result", std::string_view(what)).finish().c_str(), stdout);
  return 1;
}

int runRepair(const RepairArguments& arguments) {
  const ProgramWiring wiring;
  DiskSource source;
  // Only restore and repair --write open the image for writing; backup and a plan-only repair just
  // read it.
  const bool writes = arguments.command == "restore" || arguments.write;
  if (source.openDeviceSource(arguments.image, writes ? platform::DeviceAccess::readWrite : platform::DeviceAccess::readOnly) != SourceOpening::opened)
    return refuse("cannot_open_image");
  source.setSourceBytesPerSector(arguments.sectorBytes);
  SourceRepairDisk disk(source, arguments.image);
  SystemStorageQueries queries;
  const RepairedDiskPlace place{arguments.image, std::nullopt};

  if (arguments.command == "restore") {
    const auto file = readBackupFile(arguments.backupFile);
    if (!file) return refuse("backup_unreadable");
    // The undo backup goes to a path not in use yet, derived from the restored file's name.
    const std::u16string undo = unusedBackupPath(arguments.backupFile + u".undo");
    FileBackupStore store(undo, place, queries);
    // The disk identity is always confirmed. Accepting a file without a checksum follows
    // --unchecked.
    const auto confirmed = [](const BackupDiskIdentity&) { return true; };
    const bool accept = arguments.acceptUnchecked;
    return reportOutcome(restorePartitionBackup(disk, *file, [accept] { return accept; }, confirmed, store), undo);
  }

  // The repair request is built from a deep search of every sector of the disk.
  PlanResult result = planRepair(disk, repairRequestFor(disk, searchEverySector(disk, arguments.image)));
  const auto* failure = std::get_if<PlanFailure>(&result);
  if (arguments.command == "backup") {
    // When planning is refused, backup still runs, with an empty plan.
    const std::optional<PartitionBackup> backup = backupBeforeRepair(disk, failure ? RepairPlan{} : std::get<RepairPlan>(result));
    if (!backup) return refuse("unreadable");
    FileBackupStore store(arguments.backupFile, place, queries);
    // A store on a changed disk is refused before anything is saved.
    if (store.onChangedDisk()) return refuse("backup_on_changed_disk");
    if (!store.save(encodePartitionBackup(*backup))) return refuse("backup_not_saved");
    std::fputs(JsonLine().text("result", std::string_view("done")).number("records", backup->records.size()).finish().c_str(), stdout);
    return 0;
  }

  // A plan refusal is reported with its name and sector, and exits with 1.
  if (failure) {
    std::fputs(JsonLine()
                   .text("result", std::string_view(planRefusalNames[static_cast<int>(failure->refusal)]))
                   .number("sector", failure->sector)
                   .finish()
                   .c_str(),
               stdout);
    return 1;
  }
  const RepairPlan& plan = std::get<RepairPlan>(result);
  // A plain repair prints the plan and writes nothing. --write alone writes without printing, and
  // --plan --write prints first and then writes.
  if (arguments.plan || !arguments.write) printPlan(plan);
  if (!arguments.write) return 0;
  // Without --backup, the backup goes to an unused path derived from the image's path.
  const std::u16string backupFile = arguments.backupFile.empty() ? unusedBackupPath(arguments.image + u".repair") : arguments.backupFile;
  FileBackupStore store(backupFile, place, queries);
  return reportOutcome(carryOutRepair(disk, plan, store), backupFile);
}

}  // namespace

std::optional<int> runRepairCommand(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  // Other first words give nothing, so the caller can try its other commands; a bad argument list
  // prints the usage and exits with 2.
  if (words.empty() || (words[0] != "backup" && words[0] != "restore" && words[0] != "repair")) return std::nullopt;
  const auto arguments = parse(words);
  if (!arguments) {
    std::fprintf(stderr, "usage:\n%s", repairCommandsUsage);
    return 2;
  }
  return runRepair(*arguments);
}

}  // namespace orvicel::test
