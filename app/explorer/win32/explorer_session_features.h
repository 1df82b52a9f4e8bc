// Scan sessions from the explorer. Save session (Ctrl+S, and Yes to the
// question at a scan's end) writes what the exploration holds into a file
// the user names, behind the progress window, while the scan waits parked.
// Load session (Ctrl+L) asks for a file and closes the explorer without the
// close question; the outer loop goes back to the start window's side,
// which opens the chosen file (takeChosenSession).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/session_windows/session_saving.h"
#include "app/startup/outer_loop.h"
#include "disk/drives/output_target.h"
#include "disk/mounted_volume.h"
#include "disk/volume_record.h"
#include "scan/exploration.h"
#include "scan/session/session_findings.h"

namespace orvicel::win32 {

enum class SessionFileDialog : std::uint8_t { save, load };

// The file the user chose and the filter it was chosen under.
struct SessionFileChoice {
  std::u16string path;
  std::uint32_t filterIndex = 1;
};

// Asks for a session file; none when the user cancelled. The explorer asks
// through the common dialogs (askSessionFile); a test hands its own answer.
using SessionFileChooser = std::function<std::optional<SessionFileChoice>(HWND owner, SessionFileDialog dialog)>;
std::optional<SessionFileChoice> askSessionFile(HWND owner, SessionFileDialog dialog);

// The source one explorer explores, as its sessions record it.
struct SessionExplored {
  MountedVolume& volume;
  Exploration& exploration;
  OuterLoopState& loop;
  // The row chosen for it (kept as the session's volume record); null: the
  // record is made from the mount alone.
  const VolumeRecord* record = nullptr;
  std::u16string imagePath;     // empty for a drive letter or a physical disk
  char driveLetter = 0;         // 0 when none
  std::int32_t diskIndex = -1;  // the physical disk; -1 for none
  // The drive being recovered: no session is written onto it.
  ProtectedSource protectedSource;
  // The partitions found on the disk, the scan mode and the start window's
  // images, which a saved session keeps.
  const SessionFindings* findings = nullptr;
};

class ExplorerSessionFeatures {
 public:
  explicit ExplorerSessionFeatures(HINSTANCE instance, SessionFileChooser chooser = askSessionFile);

  // The source of the explorer about to open. What it names must outlive
  // the explorer, or be forgotten first.
  void explore(const SessionExplored* explored) { explored_ = explored; }
  // Forgets `explored` when it is still the source explored; a newer
  // explorer's source stays.
  void forget(const SessionExplored& explored) {
    if (explored_ == &explored) explored_ = nullptr;
  }

  // Puts Save session and Load session into an explorer's table; this
  // must outlive it.
  void addTo(ExplorerCommandTable& table);

  // The file Load session chose, handed over once.
  std::optional<std::u16string> takeChosenSession();

 private:
  void save(HWND explorer);
  void chooseToLoad(HWND explorer);

  HINSTANCE instance_;
  SessionFileChooser chooser_;
  const SessionExplored* explored_ = nullptr;
  SessionSaver saver_;
  std::optional<std::u16string> chosenSession_;
};

}  // namespace orvicel::win32
