// The outer loop's steps as the program runs them: the start window, the
// mount of the chosen source, the MFT pass behind its window, the explorer
// (with a scan session loaded into it first when one was chosen), and
// freeing what one source left behind; for a whole disk, the partition
// search behind its window and the list of the partitions it found.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "app/explorer/win32/explorer_session_features.h"
#include "app/search_windows/win32/search_features.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/session_windows/win32/session_opening.h"
#include "app/partition_windows/win32/found_partitions_dialog.h"
#include "app/win32/exploration_features.h"
#include "app/win32/explorer_encrypted_viewing.h"
#include "app/start_window/drive_tables.h"
#include "app/start_window/win32/start_window.h"
#include "app/startup/outer_loop.h"
#include "disk/drive_settings.h"
#include "disk/source_with_volume.h"
#include "scan/exploration.h"
#include "scan/partition_search/partition_search.h"
#include "scan/partition_search/partition_session_file.h"
#include "scan/session/session_findings.h"

namespace orvicel::win32 {

// The folders the explored drive must not hold (emptied when it does), and
// where the letter of the drive explored last is kept for the
// configuration-folders dialog, which refuses folders on it.
struct GuardedFolders {
  std::span<char16_t> settings;
  std::span<char16_t> temporary;
  std::optional<char16_t>* exploredDrive = nullptr;
  // The temporary folder as configured now (the dialog changes it at once;
  // `temporary` follows it at the next start).
  std::span<const char16_t> configuredTemporary;
};

// The source being explored and what its exploration found.
struct ExploredSource {
  SourceWithVolume opened;
  std::unique_ptr<Exploration> exploration;
};

class ProgramSteps final : public StartWindowStep,
                           public PartitionSearchStep,
                           public SourceMountStep,
                           public MftPassStep,
                           public ExplorerStep,
                           public ResultsReleaseStep {
 public:
  ProgramSteps(HINSTANCE instance, const ProgramWiring& wiring, ExploredSource& explored, GuardedFolders folders,
               StartWindowTools startTools);

  OuterLoopSteps steps() { return {*this, *this, *this, *this, *this, *this}; }

  void beginPass(OuterLoopState& state) override;
  StartWindowResult run(OuterLoopState& state) override;

  bool search(OuterLoopState& state) override;
  PartitionResultsChoice showResults(OuterLoopState& state) override;
  void forgetFoundPartitions() override;
  void repairExploredDisk(OuterLoopState& state) override;

  const FileSystem* mount(OuterLoopState& state, const std::optional<VolumeRecord>& detected) override;
  const FileSystem& mountedFileSystem() const override;
  bool structuresIgnored() const override;

  MftPassResult run() override;
  void explore(OuterLoopState& state) override;
  void release() override;

 private:
  // The explorer's workers stopped, its results freed, the source closed.
  void stopWorkersAndFreeResults();

  void guardFolders(const VolumeRecord& explored);
  // The features of the explorer about to open on `record`.
  std::unique_ptr<ExplorationFeatures> featuresFor(OuterLoopState& state, const VolumeRecord& record, char16_t letter,
                                                   const ProtectedSource& protectedSource);
  // After a finished scan, the tip that the scan may be made in another
  // mode (once per source chosen in the start window).
  void tellOfOtherScanMode(const OuterLoopState& state, const VolumeRecord& source, bool sessionResumed);

  // A partition session file chosen in the start window: its disk becomes
  // the selected source and the search continues where it stood. False,
  // with nothing changed and the user told why, when the file is damaged
  // or its disk is not connected.
  bool choosePartitionSession(HWND owner, PartitionSessionLoad load, OuterLoopState& state);
  // The images a loaded session had in the start window, loaded again.
  void reloadStartImages(const std::vector<std::u16string>& paths);
  std::u16string diskNameOf(const VolumeRecord& disk) const;
  // The header of the disk's group in the lists of found partitions.
  std::u16string groupHeaderOf(const VolumeRecord& disk) const;
  // The found partitions judged against the disk's table now, with its group.
  FoundPartitionsLooks looksOnDisk(const VolumeRecord& disk) const;
  // Where automatic backups of a repair or a restore go: the settings
  // folder, else the program's folder in the user's local application
  // data, with its separator.
  std::u16string backupFolder() const;
  // PARTITIONFIXDLG over a disk and the volumes its table no longer
  // describes; the volume the user opened there, if any.
  std::optional<FoundPartitionsChoice> repairDisk(HWND owner, OuterLoopState& state, const VolumeRecord& disk,
                                                  std::span<const VolumeRecord> candidates);
  // ... over the disk searched in this pass and what it found.
  std::optional<FoundPartitionsChoice> repairSearchedDisk(HWND owner, OuterLoopState& state);
  // The partition picked in a list becomes the source explored next.
  PartitionResultsChoice explorePicked(const FoundPartitionsChoice& chosen, OuterLoopState& state);

  HINSTANCE instance_;
  const ProgramWiring& wiring_;
  ExploredSource& explored_;
  GuardedFolders folders_;
  StartWindowTools startTools_;
  DriveTables tables_;
  // How the source chosen in this pass is mounted and scanned: what the
  // drive settings or the NTFS mount from a sector made of it, else none
  // of the user's own. Each start window begins from none.
  DriveSettings sourceSettings_;
  VolumeRecord detectedRecord_{};
  // The whole disk searched in this pass, where its search stood, and the
  // partition picked from what it found.
  std::optional<VolumeRecord> searchedDisk_;
  std::optional<PartitionSearchState> searchState_;
  // A search continued from a file: the size of the disk it searched.
  std::optional<std::uint64_t> searchedDiskSectors_;
  VolumeRecord pickedPartition_{};
  // A volume the user opened in the repair window, explored next.
  std::optional<FoundPartitionsChoice> openedInRepair_;
  // The whole disk under the source explored last, when it has one.
  std::optional<VolumeRecord> exploredDisk_;
  // What a session of this pass keeps besides the scan.
  SessionFindings findings_;
  // The explorers' Save and Load session; the file Load session chose
  // waits there for the start window's side.
  ExplorerSessionFeatures sessionFiles_;
  // The explorers' search commands, with the advanced search's form.
  SearchFeatures searchCommands_;
  // What decrypts encrypted entries for the explorers' viewers, and asks
  // the user for a temporary folder it can use.
  ExplorerEncryptedViewing encryptedViewing_;
  SessionOpening sessionOpening_;
  // The source the other-mode tip was given for: image, disk, start and
  // letter.
  using ExploredSourceKey = std::tuple<std::u16string, std::uint32_t, std::uint64_t, char>;
  std::optional<ExploredSourceKey> otherModeTipShownFor_;
  // The features of the explorer of the source explored last, and that
  // explorer, until release() has stopped its workers.
  std::unique_ptr<ExplorationFeatures> explorationFeatures_;
  ExplorerHandle explorer_;
};

}  // namespace orvicel::win32
