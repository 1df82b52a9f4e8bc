#include "app/session_windows/win32/session_opening.h"

#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/session_windows/win32/session_progress_window.h"
#include "scan/session/session_restore.h"

namespace orvicel::win32 {

bool SessionOpening::choose(HWND owner, std::u16string_view path, OuterLoopState& loop) {
  loop.sessionLoadPending = false;
  const SessionTrailerRead read = peekSessionFile(path);
  std::optional<VolumeRecord> record;
  if (read.trailer && read.problem == SessionTrailerProblem::none) record = sessionSourceRecord(*read.trailer);
  if (!record) {
    MessageBoxW(owner, asWide(uiStrings.szSessionFileErr.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    return false;
  }
  path_ = path;
  record_ = *record;
  settings_ = read.trailer->driveSettings;
  findings_ = sessionFindings(*read.trailer);
  loop.selected = &record_;
  loop.searchMode = PartitionSearchMode::none;
  loop.sessionLoadPending = true;
  return true;
}

std::optional<SessionScanResume> SessionOpening::load(HINSTANCE instance, HWND owner, MountedVolume& volume,
                                                      Exploration& exploration, OuterLoopState& loop) {
  if (!loop.sessionLoadPending) return std::nullopt;
  loop.sessionLoadPending = false;
  SessionRestore restore = loadSessionWithProgress(instance, owner, path_, volume, exploration);
  if (restore.result != SessionRestoreResult::restored || !restore.trailer) return std::nullopt;
  SessionScanResume resume = sessionScanResume(*restore.trailer);
  resume.trailer = std::move(restore.trailer);
  return resume;
}

}  // namespace orvicel::win32
