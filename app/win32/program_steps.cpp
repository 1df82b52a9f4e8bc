/*
 * ProgramSteps implements all six step interfaces of the outer loop on one object, so the steps of
 * a pass share its state: the chosen source's drive settings, the searched disk with where its
 * search stood, the found partitions in findings_, and the explorer with its features. beginPass
 * clears what belongs to one source, and run() shows the start window or takes a session file the
 * explorer chose. search() and showResults() drive a whole-disk partition search and its list.
 * mount() must succeed before the MFT pass and explore(), which both do nothing useful without
 * explored_.exploration. release() stops the explorer's workers, then frees features, exploration
 * and source in that order.
 */
#include "app/win32/program_steps.h"

#include <algorithm>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/display_filter/display_filter_checks.h"
#include "app/drive_windows/win32/drive_settings_dialog.h"
#include "app/drive_windows/win32/mount_ntfs_dialog.h"
#include "app/explorer/other_mode_tip.h"
#include "app/language/ui_string_table.h"
#include "app/common/win32/folders.h"
#include "app/partition_windows/automatic_backup.h"
#include "app/partition_windows/explored_disk.h"
#include "app/partition_windows/partition_session_disk.h"
#include "app/partition_windows/found_partition_rows.h"
#include "app/partition_windows/repaired_disk.h"
#include "app/partition_windows/win32/backup_restore.h"
#include "app/partition_windows/win32/found_partitions_dialog.h"
#include "app/partition_windows/win32/partition_fix_dialog.h"
#include "app/partition_windows/win32/partition_search_dialog.h"
#include "app/scan_windows/win32/processing_mft_dialog.h"
#include "app/session_windows/win32/wait_window.h"
#include "app/start_window/image_loading.h"
#include "app/start_window/win32/identical_disk_dialog.h"
#include "app/start_window/row_commands.h"
#include "app/start_window/win32/start_window_commands.h"
#include "app/startup/overwrite_protection.h"
#include "app/startup/source_mount.h"
#include "app/win32/message_loop.h"
#include "disk/drives/output_target.h"
#include "disk/drive_settings.h"
#include "disk/mount.h"
#include "disk/mount_requests.h"
#include "disk/partitions/source_sectors.h"
#include "disk/source_with_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/recognition/forced_kind_probe.h"
#include "scan/partition_search/found_partition_list.h"
#include "scan/partition_search/partition_session_file.h"

namespace orvicel::win32 {


// The start tools' callbacks are filled with lambdas that hold this, so they act on this object's
// members (tables_, sourceSettings_, findings_, pickedPartition_) for as long as the start window
// calls them.
ProgramSteps::ProgramSteps(HINSTANCE instance, const ProgramWiring& wiring, ExploredSource& explored,
                           GuardedFolders folders, StartWindowTools startTools)
    : instance_(instance),
      wiring_(wiring),
      explored_(explored),
      folders_(folders),
      startTools_(std::move(startTools)),
      sessionFiles_(instance),
      encryptedViewing_(
          wiring.saving(),
          [this](HWND owner) {
            if (startTools_.configureFolders) startTools_.configureFolders(owner);
          },
          [this] {
            const std::span<const char16_t> folder = folders_.configuredTemporary;
            // The configured folder sits in a fixed buffer: the string ends at the first NUL or at
            // the span's end, e.g. {'C',':','\\','T',0,0} gives "C:\T".
            return std::u16string(folder.begin(), std::find(folder.begin(), folder.end(), u'\0'));
          }) {
  // The start window's Load session selects the source the file names and
  // leaves the file to be loaded once that source is mounted.
  startTools_.loadSession = [this](HWND owner, std::u16string_view path, OuterLoopState& state) {
    // A file that cannot be read is left to the scan session's opening,
    // which says so.
    PartitionSessionLoad partitions = loadPartitionSession(path);
    // Any other fault means the file was recognised as a partition session, including a damaged
    // one, which choosePartitionSession reports; unknown or unreadable files go the scan-session
    // way.
    if (partitions.fault != PartitionSessionFault::notASession && partitions.fault != PartitionSessionFault::unreadable) {
      return choosePartitionSession(owner, std::move(partitions), state);
    }
    if (!sessionOpening_.choose(owner, path, state, tables_)) return false;
    sourceSettings_ = sessionOpening_.settings();
    findings_ = sessionOpening_.findings();
    // The results list is offered only when the loaded scan session kept at least one found
    // partition.
    state.foundPartitionsLoaded = !findings_.foundPartitions.empty();
    reloadStartImages(findings_.startImages);
    return true;
  };
  // A disk whose listing found lost partitions: the repair opens with them,
  // and a volume opened there is explored at once.
  startTools_.repairDisk = [this](HWND owner, const RepairOffer& offer, OuterLoopState& state) -> const VolumeRecord* {
    const std::optional<FoundPartitionsChoice> opened = repairDisk(owner, state, offer.disk, offer.candidates);
    if (!opened) return nullptr;
    pickedPartition_ = opened->record;
    sourceSettings_ = opened->settings;
    // The returned pointer is to a member, so it stays valid after the repair dialog is gone,
    // until the next pick overwrites it.
    return &pickedPartition_;
  };
  startTools_.restoreBackup = [this](HWND owner, std::u16string_view path) {
    restoreBackupFile(owner, path, tables_, backupFolder());
  };
  startTools_.driveSettings = [this](HWND owner, const VolumeRecord& row) {
    return showDriveSettingsDialog(owner, sourceSettings_, row.displayLabel.get());
  };
  startTools_.mountNtfsFromSector = [this](HWND owner, const DriveTables& tables,
                                           const VolumeRecord* selected) -> const VolumeRecord* {
    // The selected row is one of the table's; the dialog checks the position.
    std::optional<std::size_t> proposed;
    // Pointer difference gives the row's index, e.g. a row at tables.volumes[3] proposes 3; null
    // proposes nothing.
    if (selected != nullptr) proposed = static_cast<std::size_t>(selected - tables.volumes.data());
    const std::optional<std::size_t> chosen = showMountNtfsDialog(owner, tables, proposed, sourceSettings_);
    // The result points into tables.volumes, the same table the start window lists.
    return chosen ? &tables.volumes[*chosen] : nullptr;
  };
}

// Only the state of one source is cleared: tables_ with its loaded images, the other-mode tip's
// key and the stored records survive from pass to pass.
void ProgramSteps::beginPass(OuterLoopState& state) {
  sourceSettings_ = {};
  searchedDisk_.reset();
  searchState_.reset();
  searchedDiskSectors_.reset();
  findings_ = {};
  exploredDisk_.reset();
  state.partitionSearchRan = false;
  // Skipping read errors is a per-source choice, so a new pass starts with it off.
  explored_.opened.source.readErrorState().setSkipReadErrors(false);
  state.sessionLoadPending = false;
  // A new source starts from the full filter, whatever the user narrowed
  // the last one to.
  storedDisplayFilterChecks() = checksForNewSource(true);
}

StartWindowResult ProgramSteps::run(OuterLoopState& state) {
  // The explorer's Load session came back here: the chosen file is opened
  // as the start window's Load session opens it.
  if (const std::optional<std::u16string> chosen = sessionFiles_.takeChosenSession()) {
    // The request is consumed before the load; if the load fails, the start window is shown as
    // usual.
    state.sessionReloadRequested = false;
    // No window is open yet, so the load's messages have no owner.
    if (startTools_.loadSession(nullptr, *chosen, state)) return StartWindowResult::sourceChosen;
  }
  StartWindowContext context{tables_, state, startTools_, wiring_.sourceServices()};
  // Only IDOK counts as a choice; a closed or cancelled start window ends the program.
  return runStartWindow(instance_, context) == IDOK ? StartWindowResult::sourceChosen
                                                    : StartWindowResult::exitProgram;
}

bool ProgramSteps::choosePartitionSession(HWND owner, PartitionSessionLoad load, OuterLoopState& state) {
  // A recognised partition session file from which no session could be read.
  if (!load.session) {
    MessageBoxW(owner, asWide(uiStrings.szPartitionSessionDamaged.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    return false;
  }
  const PartitionSession& session = *load.session;
  // The saved disk is matched against the listed disks; when several are identical the user picks
  // one among the candidate indices.
  const PartitionSessionDisk disk =
      partitionSessionDisk(session, tables_, [this, owner](std::span<const std::uint32_t> candidates) {
        return chooseIdenticalDisk(owner, tables_, candidates);
      });
  if (disk.outcome == SavedDiskOutcome::missing) {
    const std::u16string text = std::u16string(uiStrings.szCantFindDriveSession.data()) + u" " + session.source;
    MessageBoxW(owner, asWide(text.c_str()), L"Orvicel", MB_OK | MB_ICONERROR);
  }
  // Only a found disk continues; any other outcome returns false, with the message above only for
  // a missing disk.
  if (disk.outcome != SavedDiskOutcome::found) return false;
  reloadStartImages(session.imagePaths);
  // searchedDiskSectors_ lets search() refuse a disk whose size differs from the one the session
  // searched.
  searchedDisk_ = disk.record;
  searchState_ = searchStateOf(session);
  searchedDiskSectors_ = session.totalSectors;
  findings_.foundPartitions = session.found;
  // state.selected points at searchedDisk_'s value, which stays in place until the next beginPass
  // resets it.
  state.selected = &*searchedDisk_;
  state.searchMode = session.depth == PartitionSearchDepth::fast ? PartitionSearchMode::fastDetect
                                                                 : PartitionSearchMode::deepDetect;
  state.sessionLoadPending = false;
  return true;
}

void ProgramSteps::reloadStartImages(const std::vector<std::u16string>& paths) {
  for (const std::u16string& path : paths) {
    // An image already in the table is not loaded twice. Loading stops at the first path refused
    // by imageLoadAllowed: with A loaded and the limit reached after B, paths {A, B, C} leave C
    // unloaded.
    if (std::find(tables_.imagePaths.begin(), tables_.imagePaths.end(), path) != tables_.imagePaths.end()) continue;
    if (!imageLoadAllowed(tables_)) return;
    loadImageIntoTables(path, tables_, wiring_.sourceServices());
  }
}

std::u16string ProgramSteps::groupHeaderOf(const VolumeRecord& disk) const {
  const std::uint32_t index = disk.diskIndex.get();
  // A physical disk (no image path) whose index names a filled entry of tables_.disks uses that
  // disk's display text; images and unlisted disks use the record's own label.
  const bool listed = disk.imagePath.get().empty() && index < tables_.disks.size() && tables_.disks[index];
  return foundListGroupHeader(disk, listed ? tables_.disks[index]->displayText.get() : disk.displayLabel.get());
}

FoundPartitionsLooks ProgramSteps::looksOnDisk(const VolumeRecord& disk) const {
  FoundPartitionsLooks looks;
  // When the disk's table cannot be read, statuses stay empty and only the header is set.
  if (const std::optional<DiskTable> table = readTableOfDisk(disk))
    looks.statuses = foundPartitionStatuses(findings_.foundPartitions, *table);
  looks.groupHeader = groupHeaderOf(disk);
  return looks;
}

// The name shown for a disk: its image path, else the listed disk's name, else the record's label.
std::u16string ProgramSteps::diskNameOf(const VolumeRecord& disk) const {
  if (!disk.imagePath.get().empty()) return disk.imagePath.get();
  const std::uint32_t index = disk.diskIndex.get();
  if (index < tables_.disks.size() && tables_.disks[index]) return tables_.disks[index]->name.get();
  return disk.displayLabel.get();
}

bool ProgramSteps::search(OuterLoopState& state) {
  // A first search takes the start window's selection; a search again, or one continued from a
  // file, keeps the disk it already has.
  if (!searchedDisk_) {
    if (state.selected == nullptr) return false;
    searchedDisk_ = *state.selected;
  }
  state.partitionSearchRan = true;
  // Depth and start sector are taken from the start window only when no search state exists;
  // otherwise the search resumes where the previous run reached.
  if (!searchState_) {
    searchState_.emplace();
    searchState_->depth = state.searchMode == PartitionSearchMode::fastDetect ? PartitionSearchDepth::fast
                                                                              : PartitionSearchDepth::deep;
    searchState_->position = state.searchStartSector;
  }
  MountedVolume& volume = explored_.opened.volume;
  VolumeTarget target = volumeTargetOf(*searchedDisk_);
  // partitionSearchRan is already set, so a failed mount still counts as a search having run in
  // this pass.
  if (!mountPlainSectors(volume, target) || volume.source == nullptr) {
    MessageBoxW(nullptr, asWide(uiStrings.szDeviceNotInitialized.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    return false;
  }
  DiskSource& source = *volume.source;
  // Only a search continued from a file carries a sector count; a different count means another
  // disk, and the opened source is closed before refusing.
  if (searchedDiskSectors_ && *searchedDiskSectors_ != SourceSectors(source).sectorCount()) {
    source.closeSource();
    MessageBoxW(nullptr, asWide(uiStrings.szPartitionSessionOtherDisk.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    return false;
  }
  const bool image = !searchedDisk_->imagePath.get().empty();
  PartitionSearchSetup setup;
  setup.imagePath = searchedDisk_->imagePath.get();
  setup.diskIndex = searchedDisk_->diskIndex.get();
  // The whole disk's own file system, its boot sector gone, is looked for
  // on a source of its own: the search reads on beside it.
  setup.wholeDiskFinds = [target] {
    // Each call opens its own source and volume, so the search's source is not disturbed.
    SourceWithVolume whole;
    return forcedKindFinds(whole.volume, target);
  };
  PartitionSearchRequest request{.source = source,
                                 .setup = std::move(setup),
                                 .start = *searchState_,
                                 .diskName = diskNameOf(*searchedDisk_),
                                 .image = image ? std::optional(*searchedDisk_) : std::nullopt,
                                 .imagePaths = tables_.imagePaths,
                                 .chooseSessionFile = askPartitionSessionFile,
                                 .reached = {}};
  // The dialog fills request.reached as it goes, whatever the outcome.
  const PartitionSearchOutcome outcome = runPartitionSearchDialog(instance_, nullptr, request);
  source.closeSource();
  // The reached state is kept even on cancel, so a search again resumes from it; the size check is
  // dropped since the disk is now the one read.
  searchState_ = request.reached;
  searchedDiskSectors_.reset();
  // The list shown next is exactly what this search state holds, replacing any earlier findings.
  findings_.foundPartitions = request.reached.found;
  // Only the results outcome leads to the list of found partitions.
  return outcome == PartitionSearchOutcome::results;
}

std::u16string ProgramSteps::backupFolder() const {
  // The settings folder is passed as the NUL-terminated text in its buffer.
  return automaticBackupFolder(folders_.settings.data(), localApplicationDataFolder());
}

std::optional<FoundPartitionsChoice> ProgramSteps::repairDisk(HWND owner, OuterLoopState& state, const VolumeRecord& disk,
                                                              std::span<const VolumeRecord> candidates) {
  PartitionFixRequest request;
  request.disk = disk;
  request.diskName = diskNameOf(disk);
  request.found = candidates;
  request.groupHeader = groupHeaderOf(disk);
  request.backupFolder = backupFolder();
  request.chooseBackupFile = askBackupFile;
  // Creating an image is offered in the repair only when the start window offers it; the lambda
  // holds state by reference, which is live because the dialog runs inside this call.
  if (startTools_.createImage) {
    request.createImage = [this, &state](HWND imageOwner, const VolumeRecord& volume) {
      StartWindowContext context{tables_, state, startTools_, wiring_.sourceServices()};
      runCreateImage(imageOwner, context, &volume);
    };
  }
  return runPartitionFixDialog(instance_, owner, request);
}

std::optional<FoundPartitionsChoice> ProgramSteps::repairSearchedDisk(HWND owner, OuterLoopState& state) {
  if (!searchedDisk_) return std::nullopt;
  // The repair lists the volumes in the order they lie on the disk.
  std::vector<VolumeRecord> byStart = findings_.foundPartitions;
  // stable_sort keeps volumes with equal starts in their found order: starts 2048, 63, 2048 become
  // 63, then the two 2048s as they were.
  std::stable_sort(byStart.begin(), byStart.end(), [](const VolumeRecord& a, const VolumeRecord& b) {
    return a.startSector.get() < b.startSector.get();
  });
  return repairDisk(owner, state, *searchedDisk_, byStart);
}

PartitionResultsChoice ProgramSteps::explorePicked(const FoundPartitionsChoice& chosen, OuterLoopState& state) {
  // The choice is copied into a member so state.selected stays valid once the list has closed.
  pickedPartition_ = chosen.record;
  sourceSettings_ = chosen.settings;
  state.selected = &pickedPartition_;
  return PartitionResultsChoice::explorePartition;
}

PartitionResultsChoice ProgramSteps::showResults(OuterLoopState& state) {
  // A volume opened in the repair asked for from the explorer.
  if (std::optional<FoundPartitionsChoice> opened = std::exchange(openedInRepair_, std::nullopt))
    return explorePicked(*opened, state);
  FoundPartitionsActions repair;
  repair.repair = [this, &state](HWND list, const VolumeRecord&) {
    // A volume opened in the repair is explored at once.
    openedInRepair_ = repairSearchedDisk(list, state);
    // Closing the list with IDCANCEL returns from chooseFoundPartition with no choice; the check
    // after it then explores the volume from the repair.
    if (openedInRepair_) EndDialog(list, IDCANCEL);
  };
  const std::optional<FoundPartitionsChoice> chosen = chooseFoundPartition(
      instance_, nullptr, findings_.foundPartitions, repair,
      searchedDisk_ ? looksOnDisk(*searchedDisk_) : FoundPartitionsLooks{});
  if (std::optional<FoundPartitionsChoice> opened = std::exchange(openedInRepair_, std::nullopt))
    return explorePicked(*opened, state);
  // Back searches on where a search ran; after a repair asked for from the
  // explorer, it goes back to the start window.
  if (!chosen) return searchState_ ? PartitionResultsChoice::searchAgain : PartitionResultsChoice::backToStart;
  return explorePicked(*chosen, state);
}

// Only the found partitions are dropped; the searched disk and its search state stay.
void ProgramSteps::forgetFoundPartitions() { findings_.foundPartitions.clear(); }

void ProgramSteps::repairExploredDisk(OuterLoopState& state) {
  // The disk searched in this pass is the one explored; else the disk under
  // the explored source, which the results' Repair then opens again.
  if (!searchedDisk_) searchedDisk_ = exploredDisk_;
  // The volume opened there waits in openedInRepair_ for the next showResults.
  openedInRepair_ = repairSearchedDisk(nullptr, state);
}

const FileSystem* ProgramSteps::mount(OuterLoopState& state, const std::optional<VolumeRecord>& detected) {
  if (detected) {
    // A partition found inside the explored disk: the same disk, its start.
    detectedRecord_ = *detected;
    if (state.selected != nullptr) {
      detectedRecord_.diskIndex = state.selected->diskIndex;
      detectedRecord_.imagePath = state.selected->imagePath;
    }
    state.selected = &detectedRecord_;
  }
  // Without a detected partition or a selection there is nothing to mount.
  if (state.selected == nullptr) return nullptr;
  // The volume is given the address of sourceSettings_, so settings the dialogs change apply to
  // this mount.
  setCurrentDriveSettings(explored_.opened.volume, &sourceSettings_);
  // A volume nothing places is offered its drive settings before it is
  // explored as a raw cluster space.
  const VolumeRecord& chosen = *state.selected;
  // Whether the record is a whole disk is passed on; the callback lets the user set drive settings
  // for a volume that cannot be placed.
  const bool mounted = mountForExploring(explored_.opened.volume, volumeTargetOf(chosen), chosen.wholeDisk.get() != 0,
                                         [&chosen](DriveSettings& settings) {
                                           return showDriveSettingsDialog(nullptr, settings, chosen.displayLabel.get());
                                         })
                           .has_value();
  if (!mounted) {
    // A partition picked among those found is no row the user saw listed:
    // say why nothing opens.
    if (detected || state.selected == &pickedPartition_) {
      MessageBoxW(nullptr, asWide(uiStrings.szFoundPartitionNotOpened.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    }
    return nullptr;
  }
  // Allocation failure, or an exploration that was not created, releases it and closes the source
  // so no half-made exploration survives.
  explored_.exploration.reset(new (std::nothrow) Exploration);
  if (!explored_.exploration || !explored_.exploration->created()) {
    explored_.exploration.reset();
    explored_.opened.source.closeSource();
    return nullptr;
  }
  // Folders on the explored volume are emptied after the mount succeeds and before anything is
  // written.
  guardFolders(*state.selected);
  // Only a drive-letter volume records its letter; images and volumes without a letter leave the
  // stored letter as it was.
  if (folders_.exploredDrive != nullptr && state.selected->imagePath.get().empty() &&
      state.selected->driveLetter != noDriveLetter) {
    *folders_.exploredDrive = static_cast<char16_t>(state.selected->driveLetter);
  }
  return &mountedFileSystem();
}

void ProgramSteps::guardFolders(const VolumeRecord& explored) {
  const FoldersOnExploredDrive found = foldersOnExploredDrive(&explored, folders_.settings.data(), folders_.temporary.data());
  const auto block = [](std::span<char16_t> folder, const char16_t* text) {
    // Writing NUL at the first position empties the folder; the span must hold at least one
    // character.
    folder[0] = 0;
    MessageBoxW(nullptr, asWide(text), asWide(uiStrings.szOverwriteProtection.data()), MB_OK | MB_ICONWARNING);
  };
  if (found.temporary) block(folders_.temporary, uiStrings.szBlockingTemporary.data());
  if (found.settings) block(folders_.settings, uiStrings.szBlockingSettings.data());
}

const FileSystem& ProgramSteps::mountedFileSystem() const { return fileSystemOf(explored_.opened.volume); }

// Structures count as ignored whenever the current drive settings mark the source as damaged.
bool ProgramSteps::structuresIgnored() const { return currentDriveSettings(explored_.opened.volume).damaged != 0; }

MftPassResult ProgramSteps::run() {
  // Without an exploration from mount() the pass cannot run, and the whole run is aborted.
  if (!explored_.exploration) return MftPassResult::abortAll;
  MftPassJob job{explored_.opened.volume, *explored_.exploration};
  showProcessingMftDialog(instance_, nullptr, job);
  // The dialog's abort flag alone decides whether exploring follows.
  return explored_.exploration->control.abortAll.load() ? MftPassResult::abortAll : MftPassResult::explore;
}

void ProgramSteps::explore(OuterLoopState& state) {
  if (!explored_.exploration || state.selected == nullptr) return;
  const VolumeRecord& record = *state.selected;
  const bool image = !record.imagePath.get().empty();
  // Images and volumes without a letter are passed as letter 0.
  const char16_t letter =
      image || record.driveLetter == noDriveLetter ? char16_t{0} : static_cast<char16_t>(record.driveLetter);
  ProtectedSource protectedSource;
  SystemStorageQueries storage;
  // A letter volume is protected through its letter, a physical disk through its index; an image,
  // or the letter-only disk index, gets no protected source.
  if (letter != 0) {
    protectedSource = driveLetterSource(letter, storage);
  } else if (!image && record.diskIndex.get() != letterDiskIndex) {
    protectedSource = physicalDiskSource(record.diskIndex.get());
  }
  std::optional<SessionScanResume> resume;
  if (state.sessionLoadPending) {
    resume = sessionOpening_.load(instance_, nullptr, explored_.opened.volume, *explored_.exploration, state);
    // A session that fails to load ends this explore without opening an explorer.
    if (!resume) return;
  }
  const std::u16string label(record.displayLabel.get());
  // The drive the read-error dialogs name; an image or a letter has none.
  std::u16string driveName;
  const std::uint32_t disk = record.diskIndex.get();
  // Only a listed physical disk gives a drive name; images and unlisted disks leave it empty.
  if (!image && disk < tables_.disks.size() && tables_.disks[disk]) driveName = tables_.disks[disk]->name.get();
  // A resumed session keeps the scan mode it was saved with; a fresh scan records the mode of this
  // pass.
  if (!resume) findings_.scanMode = sessionScanModeOf(state.searchMode);
  findings_.startImages = tables_.imagePaths;
  // Kept so repairExploredDisk can open the repair over the disk under this source.
  exploredDisk_ = diskOfExploredSource(record, tables_.volumes);
  // The explorer asks which commands are offered as it opens. The features
  // of an explorer before go first: they tell the sessions to forget their
  // source.
  explorationFeatures_.reset();
  explorationFeatures_ = featuresFor(state, record, letter, protectedSource);
  ExplorationFeatures& features = *explorationFeatures_;
  explorer_ = openExplorer({.instance = instance_,
                            .wiring = wiring_,
                            .volume = explored_.opened.volume,
                            .exploration = *explored_.exploration,
                            .loop = state,
                            .commands = features.commands(),
                            .driveLetter = letter,
                            .rootName = image ? label + u" (image)" : label,
                            .imageName = std::u16string(imageFileName(record.imagePath.get())),
                            .driveName = std::move(driveName),
                            .partitionOfDrive = record.wholeDisk.get() == 0,
                            .protectedSource = std::move(protectedSource),
                            .configureFolders = [this](HWND owner) { encryptedViewing_.configureFolders(owner); },
                            .resume = resume,
                            .partitionMet =
                                [this, &features](HWND explorer, const VolumeRecord& met) {
                                  // A volume met again, or one a search found before, is listed once.
                                  if (addFoundPartitionUnique(findings_.foundPartitions, {}, met))
                                    features.showFoundPartitions(explorer);
                                },
                            .settingsFolder = folders_.settings});
  // If no explorer opened, no loop runs and no tip is given.
  if (!explorer_) return;
  const ExplorerLoopParts loop = explorerLoopParts(*explorer_);
  // A loaded session that kept found partitions offers them at once.
  if (resume) features.showFoundPartitions(*loop.window);
  // The found partitions take their dialog keys before the explorer,
  // which takes every dialog key it is offered.
  const std::array<HWND const*, 7> modeless{&features.hexViewWindow(), loop.modeless[0], loop.modeless[1],
                                            &features.foundPartitionsWindow(), loop.modeless[2], loop.modeless[3],
                                            loop.modeless[4]};
  // Returns when the explorer's loop ends; the explorer itself stays alive until release().
  runMessageLoop(*loop.window, loop.accelerators, modeless);
  // Windows belong to this thread: the release behind the wait window only
  // stops workers and frees.
  features.closeWindows();
  // The tip is judged after the loop, when the scan may have finished.
  tellOfOtherScanMode(state, record, resume.has_value());
}

std::unique_ptr<ExplorationFeatures> ProgramSteps::featuresFor(OuterLoopState& state, const VolumeRecord& record,
                                                              char16_t letter, const ProtectedSource& protectedSource) {
  // The features get references to explored_, state and findings_, and pointers to the record;
  // release() resets the features before the exploration they refer to.
  return std::make_unique<ExplorationFeatures>(
      ProgramFeatures{.instance = instance_,
                      .carved = wiring_.saving().carved,
                      .search = searchCommands_,
                      .sessions = sessionFiles_,
                      .encryptedViewing = encryptedViewing_,
                      .openHelp = [this](HWND owner) { openOnlineHelp(owner, startTools_); },
                      .showAbout = startTools_.showAbout,
                      .partitionOpened = [this](const DriveSettings& settings) { sourceSettings_ = settings; }},
      ExploredByFeatures{.source = {.volume = explored_.opened.volume,
                                    .exploration = *explored_.exploration,
                                    .loop = state,
                                    .record = &record,
                                    .imagePath = record.imagePath.get(),
                                    .driveLetter = static_cast<char>(letter),
                                    .diskIndex = volumeTargetOf(record).diskIndex,
                                    .protectedSource = protectedSource,
                                    .findings = &findings_},
                         .foundPartitions = findings_.foundPartitions,
                         .disk = exploredDisk_,
                         .diskGroupHeader = exploredDisk_ ? groupHeaderOf(*exploredDisk_) : std::u16string()});
}

void ProgramSteps::tellOfOtherScanMode(const OuterLoopState& state, const VolumeRecord& source, bool sessionResumed) {
  const DriveSettings& settings = currentDriveSettings(explored_.opened.volume);
  // One key per source: image path, disk index, start sector and letter, so another partition of
  // the same disk gets the tip again.
  const ExploredSourceKey key{std::u16string(source.imagePath.get()), source.diskIndex.get(), source.startSector.get(),
                              source.driveLetter};
  const OtherModeTipFacts facts{.userSettings = settings.overrideFileSystem != 0 || settings.damaged != 0,
                                .scanFinished = explorerScanFinished(*explorer_),
                                .sessionResumed = sessionResumed,
                                .shownForThisSource = otherModeTipShownFor_ == key,
                                .partitionWaiting = state.detectedPartition.has_value()};
  // otherModeTipDue weighs the facts; once given, the same key is not shown the tip again.
  if (!otherModeTipDue(facts)) return;
  otherModeTipShownFor_ = key;
  MessageBoxW(nullptr, asWide(uiStrings.szOtherScanInfo.data()), L"Orvicel", MB_OK | MB_ICONINFORMATION);
}

void ProgramSteps::release() {
  // Stopping the workers may wait for a device read, and freeing millions
  // of results takes a while: the user sees why nothing answers.
  runBehindWaitWindow(instance_, nullptr, {}, [this] { stopWorkersAndFreeResults(); });
}

void ProgramSteps::stopWorkersAndFreeResults() {
  // Every worker of the explorer stops before what it reads is freed. One
  // that does not (a read the system cannot cancel) keeps the results and
  // the source: they are let go rather than freed under it.
  constexpr std::chrono::seconds workerPatience{30};
  if (explorer_ && !stopExplorerWorkers(*explorer_, workerPatience)) {
    // release() gives up ownership without destroying, so the three pointers end empty and the
    // source is left open for the workers still reading.
    static_cast<void>(explorer_.release());
    static_cast<void>(explorationFeatures_.release());
    static_cast<void>(explored_.exploration.release());
    return;
  }
  // The explorer goes first, then the features whose windows closed with it, then the exploration,
  // and only then the source they all read.
  explorer_.reset();
  // The features' viewers stop before what they read is freed; their
  // windows closed with the explorer.
  explorationFeatures_.reset();
  explored_.exploration.reset();
  explored_.opened.source.closeSource();
}

}  // namespace orvicel::win32
