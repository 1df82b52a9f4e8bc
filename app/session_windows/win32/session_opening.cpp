/*
 * Opens a session in two steps around the start window's outer loop. choose reads only the file's
 * trailer, picks the source record and checks it against the present drives. It then keeps the
 * path, record, settings and findings, and marks the load pending in the loop state. load, called
 * once the source is mounted, runs the restore with a progress window and turns its trailer into
 * the scan's resume point. The pending flag makes load do nothing unless a choose succeeded since
 * load last ran.
 */
#include "app/session_windows/win32/session_opening.h"

#include <span>
#include <string>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/session_windows/win32/session_progress_window.h"
#include "app/start_window/win32/identical_disk_dialog.h"
#include "scan/session/session_restore.h"

namespace orvicel::win32 {

namespace {

void refuseMissingSource(HWND owner, const VolumeRecord& saved, const SessionTrailer& trailer) {
  std::u16string text;
  // A letter-only record with no image has no name worth showing, so the general text is used;
  // otherwise the source's name is appended.
  if (saved.diskIndex.get() == letterDiskIndex && saved.imagePath.get().empty()) {
    text = uiStrings.szCantFindValidDriveForThisSession.data();
  } else {
    text = std::u16string(uiStrings.szCantFindDriveSession.data()) + u" " + sessionSourceName(trailer);
  }
  MessageBoxW(owner, asWide(text.c_str()), L"Orvicel", MB_OK | MB_ICONERROR);
}

}  // namespace

bool SessionOpening::choose(HWND owner, std::u16string_view path, OuterLoopState& loop, const DriveTables& tables) {
  // Cleared first, so any return below leaves no load pending.
  loop.sessionLoadPending = false;
  const SessionTrailerRead read = peekSessionFile(path);
  std::optional<VolumeRecord> record;
  // A trailer read with any problem is treated the same as one that names no source.
  if (read.trailer && read.problem == SessionTrailerProblem::none) record = sessionSourceRecord(*read.trailer);
  if (!record) {
    MessageBoxW(owner, asWide(uiStrings.szSessionFileErr.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    return false;
  }
  const SessionSourceChoice choice =
      chooseSessionSource(*record, *read.trailer, tables, [owner, &tables](std::span<const std::uint32_t> candidates) {
        return chooseIdenticalDisk(owner, tables, candidates);
      });
  // Only a missing source gets a message here; any other outcome that is not found returns without
  // one.
  if (choice.outcome == SavedDiskOutcome::missing) refuseMissingSource(owner, *record, *read.trailer);
  if (choice.outcome != SavedDiskOutcome::found) return false;
  path_ = path;
  record_ = choice.record;
  settings_ = read.trailer->driveSettings;
  findings_ = sessionFindings(*read.trailer);
  // loop.selected points at this object's record_, so the SessionOpening must outlive that use.
  loop.selected = &record_;
  loop.searchMode = PartitionSearchMode::none;
  loop.sessionLoadPending = true;
  return true;
}

std::optional<SessionScanResume> SessionOpening::load(HINSTANCE instance, HWND owner, MountedVolume& volume,
                                                      Exploration& exploration, OuterLoopState& loop) {
  if (!loop.sessionLoadPending) return std::nullopt;
  // Cleared before loading, so one successful choose leads to at most one load.
  loop.sessionLoadPending = false;
  SessionRestore restore = loadSessionWithProgress(instance, owner, path_, volume, exploration);
  if (restore.result != SessionRestoreResult::restored || !restore.trailer) return std::nullopt;
  SessionScanResume resume = sessionScanResume(*restore.trailer);
  // The restored trailer is handed to the resume, so the explorer keeps its navigation state.
  resume.trailer = std::move(restore.trailer);
  return resume;
}

}  // namespace orvicel::win32
