// The features one explorer reaches through its command table, wired to
// what that explorer explores for as long as it lives: the hex view, the
// properties, the position log, the Miniatures view and the list of found
// partitions of this exploration, beside the parts of the program that
// outlive explorers (the advanced search's form, scan sessions, encrypted
// viewing, the help). The outer loop makes one for each explorer, closes
// its windows on the UI thread once the explorer has closed, and lets it
// go after the explorer's workers have stopped, on any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/explorer/win32/explorer_session_features.h"
#include "app/search_windows/win32/search_features.h"
#include "app/thumbnail_view/win32/explorer_miniatures.h"
#include "app/win32/explorer_encrypted_viewing.h"
#include "app/win32/explorer_found_partitions.h"
#include "app/win32/explorer_hex_view.h"
#include "app/win32/explorer_position_log.h"
#include "app/win32/explorer_properties.h"

namespace orvicel::win32 {

// The parts of the program every explorer's features use; they outlive
// each explorer.
struct ProgramFeatures {
  HINSTANCE instance = nullptr;
  CarvedFileData& carved;
  SearchFeatures& search;
  ExplorerSessionFeatures& sessions;
  ExplorerEncryptedViewing& encryptedViewing;
  // The help pages and the About box; not offered when empty.
  std::function<void(HWND owner)> openHelp;
  std::function<void(HWND owner)> showAbout;
  // The settings the user gave a found partition opened from the list.
  std::function<void(const DriveSettings&)> partitionOpened;
};

// What one explorer explores, as its features need it.
struct ExploredByFeatures {
  // The volume, its exploration and the loop it was chosen in, as its
  // sessions record them.
  SessionExplored source;
  // The partitions found on the disk, which the scan may add to.
  const std::vector<VolumeRecord>& foundPartitions;
  // The whole disk under the source (none for a drive letter) and the
  // header of its group in the list of found partitions.
  std::optional<VolumeRecord> disk;
  std::u16string diskGroupHeader;
};

class ExplorationFeatures {
 public:
  ExplorationFeatures(const ProgramFeatures& program, ExploredByFeatures explored);
  ~ExplorationFeatures();
  ExplorationFeatures(const ExplorationFeatures&) = delete;
  ExplorationFeatures& operator=(const ExplorationFeatures&) = delete;

  const ExplorerCommandTable& commands() const { return commands_; }
  // Shows the found partitions over the explorer: a loaded session that
  // kept some, or one the scan met.
  void showFoundPartitions(HWND explorer) { foundPartitions_.show(explorer); }
  // The modeless windows that take their dialog keys before the explorer.
  const HWND& hexViewWindow() const { return hexView_.dialogWindow(); }
  const HWND& foundPartitionsWindow() const { return foundPartitions_.listWindow(); }

  // Closes the windows the features opened beside the explorer; on the UI
  // thread, once the explorer has closed. What their viewers run on other
  // threads stops when the features are let go.
  void closeWindows();

 private:
  ExplorerSessionFeatures& sessions_;
  const SessionExplored source_;
  ExplorerHexView hexView_;
  ExplorerProperties properties_;
  ExplorerPositionLog positionLog_;
  ExplorerMiniatures miniatures_;
  ExplorerFoundPartitions foundPartitions_;
  ExplorerCommandTable commands_;
};

}  // namespace orvicel::win32
