// Opening a scan session file for the outer loop. The start window (or the
// explorer's Load session, which goes back to it) hands over the file: its
// trailer is checked and the source it names becomes the selected row.
// Once that source is mounted, and before its explorer opens, the file's
// lists are loaded into the new exploration behind the progress window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/session_windows/loaded_session.h"
#include "app/start_window/drive_tables.h"
#include "app/startup/outer_loop.h"
#include "disk/mounted_volume.h"
#include "disk/volume_record.h"
#include "scan/exploration.h"
#include "scan/session/session_findings.h"

namespace orvicel::win32 {

class SessionOpening {
 public:
  // Looks at the file: a session whose trailer is sound selects the source
  // it names (the record is kept here; a volume of a physical disk moved
  // onto that disk's number among `tables`' disks now) and leaves
  // loop.sessionLoadPending set; anything else is refused with a message
  // over `owner` (none when the user cancelled the choice between
  // identical disks), clears the flag and returns false.
  bool choose(HWND owner, std::u16string_view path, OuterLoopState& loop, const DriveTables& tables);

  // With loop.sessionLoadPending set: clears it and loads the chosen file
  // into the exploration of the mounted volume. Where the scan goes on when
  // the session was restored; none when nothing is pending or the load
  // failed (it said why; the exploration is then to be freed unexplored).
  std::optional<SessionScanResume> load(HINSTANCE instance, HWND owner, MountedVolume& volume, Exploration& exploration,
                                        OuterLoopState& loop);

  // The drive settings the session was scanned with, for the mount of the
  // source chosen: the scan goes on over the volume as it was placed.
  const DriveSettings& settings() const { return settings_; }

  // The found partitions, scan mode and image list of the file chosen.
  const SessionFindings& findings() const { return findings_; }

 private:
  std::u16string path_;
  VolumeRecord record_;
  DriveSettings settings_;
  SessionFindings findings_;
};

}  // namespace orvicel::win32
