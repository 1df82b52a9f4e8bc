// The explorer: the window in which the user works with what one opened
// source holds (a folder tree, the file list, the path and search boxes,
// a status bar), starts and pauses the deep scan, checks entries and
// recovers them. The outer loop opens it for every explored source, runs
// its message loop until it closes, then stops what it left running and
// frees the results.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/explorer/listing.h"
#include "app/explorer/session_navigation.h"
#include "app/explorer/win32/explorer_command_table.h"
#include "app/scan_windows/deep_scan_mail.h"
#include "app/session_windows/loaded_session.h"
#include "app/startup/outer_loop.h"
#include "app/startup/program_wiring.h"
#include "disk/drives/output_target.h"
#include "disk/mounted_volume.h"
#include "scan/exploration.h"
#include "recovery/recovery.h"

namespace orvicel::win32 {

struct ExplorerSetup {
  HINSTANCE instance = nullptr;
  const ProgramWiring& wiring;
  MountedVolume& volume;
  Exploration& exploration;
  OuterLoopState& loop;
  // The commands other parts of the program offer; used while the
  // explorer's window is open.
  const ExplorerCommandTable& commands;
  // The drive letter of the volume (0: none, as for an image or a disk).
  char16_t driveLetter = 0;
  // The text of the tree's root item.
  std::u16string rootName;
  // The file name of the image the volume is read from (empty for a
  // drive): the path box names it in place of a drive letter.
  std::u16string imageName{};
  // The physical drive the volume lies on, for the read-error dialogs:
  // its name (empty for an image or a drive letter) and whether the volume
  // is one partition of it rather than the whole drive.
  std::u16string driveName;
  bool partitionOfDrive = false;
  // What the output folder of a recovery may not lie on.
  ProtectedSource protectedSource;
  // The configuration folders dialog (Preferences).
  std::function<void(HWND owner)> configureFolders;
  // The exploration was loaded from a session: its scan goes on from there
  // (or, finished, starts no more).
  std::optional<SessionScanResume> resume;
  // On the window's thread, each NTFS volume the scan met on the disk
  // (its place counted from the disk's start); null: the scan looks for none.
  std::function<void(HWND explorer, const VolumeRecord& record)> partitionMet;
  // The settings folder, zero-terminated; the dialog above may change it
  // while the explorer is open. The activity dump goes there.
  std::span<const char16_t> settingsFolder;
};

class Explorer;
struct ExplorerEnd {
  void operator()(Explorer* explorer) const;
};
using ExplorerHandle = std::unique_ptr<Explorer, ExplorerEnd>;

// Creates the explorer, shown; null when its window could not be made.
ExplorerHandle openExplorer(const ExplorerSetup& setup);

// What the message loop that runs while the explorer is open needs: the
// explorer's window (null once destroyed), its accelerators and the
// modeless windows beside it that take dialog keys.
struct ExplorerLoopParts {
  const HWND* window;
  HACCEL accelerators;
  std::array<HWND const*, 5> modeless;
};
ExplorerLoopParts explorerLoopParts(Explorer& explorer);

// After the window closed: stops every worker the explorer started (the
// listing, tree expansions, the deep scan) by its flags, cancelling pending
// device reads, waiting at most `patience`. False when a worker is still
// running: what it touches (the exploration, the source) must then be kept.
bool stopExplorerWorkers(Explorer& explorer, std::chrono::milliseconds patience);

// The explorer now open; null when none.
HWND explorerWindow();

// Whether the explorer's deep scan walked the whole free space.
bool explorerScanFinished(const Explorer& explorer);

// The listing the explorer `window`'s file list shows; null before the
// first one or when the window is no explorer.
std::shared_ptr<const Listing> explorerListing(HWND window);

// Recovers the checked rows of the explorer `window` (the focused file
// when none is checked) as Recover does, through its dialogs, with each
// file written by `saver` in place of its data. False when nothing was
// recovered: the window is no explorer, nothing could be taken, or no
// output folder was chosen.
bool recoverCheckedWith(HWND window, FileSaver& saver);

// The deep scan of the explorer `window`, for a session saved from it: the
// mail holds the position its last run reached (readable from any thread);
// ended says it walked everything or had nothing to walk. Null mail when
// the window is no explorer.
struct ExplorerScanState {
  const DeepScanMail* mail = nullptr;
  bool ended = false;
};
ExplorerScanState explorerScanState(HWND window);

// Where the explorer `window` is and has been, for a session saved from
// it; empty when the window is no explorer.
ExplorerNavigationState explorerNavigationState(HWND window);

}  // namespace orvicel::win32
