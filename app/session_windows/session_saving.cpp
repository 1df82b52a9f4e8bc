#include "app/session_windows/session_saving.h"

#include <system_error>

#include "app/language/ui_string_table.h"
#include "app/session_windows/session_save_path.h"

namespace orvicel {
namespace {

// The folder the file goes into: what the overwrite protection judges.
std::u16string folderOf(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? std::u16string(u".") : std::u16string(path.substr(0, slash + 1));
}

SessionSaveEnd saveParked(const std::u16string& path, SessionTrailer& trailer, Exploration& exploration,
                          const AllocationMap* map, SessionSaveEvents& events) {
  ScanControl& control = exploration.control;
  // A scan the user paused stays paused after the save; one that ran is
  // parked for the save and let go afterwards.
  const bool wasPaused = control.pauseRequested.load();
  trailer.paused.set(wasPaused ? 1 : 0);
  events.suspending();
  control.requestPause();
  control.waitUntilParked();
  events.scanParked(trailer);
  SessionSaveEnd end;
  end.path = path;
  end.result = saveSessionFile(path, exploration.lists, map, trailer, events);
  end.scanLeftPaused = wasPaused;
  if (!wasPaused) control.resume();
  return end;
}

}  // namespace

SessionMessage sessionSaveRefusalMessage(SessionSaveRefusal refusal) {
  switch (refusal) {
    case SessionSaveRefusal::anotherSaveInProgress:
      return {uiStrings.szPleaseWaitSaving.data(), uiStrings.szWarning.data()};
    case SessionSaveRefusal::outputOnSource:
      return {uiStrings.szWriteFileProtection.data(), uiStrings.szOverwriteProtection.data()};
    case SessionSaveRefusal::none:
      break;
  }
  return {};
}

SessionMessage sessionSaveFailureMessage(const SessionSaveEnd& end) {
  switch (end.result) {
    case SessionSaveResult::saved:
      return {};
    case SessionSaveResult::tooLarge:
      return {uiStrings.szSessionTooLarge.data(), uiStrings.szWarning.data()};
    case SessionSaveResult::cannotCreate:
    case SessionSaveResult::writeFailed:
    case SessionSaveResult::cannotReplace:
      return {uiStrings.szSessionNotWritten.data(), uiStrings.szWarning.data()};
  }
  return {};
}

SessionSaver::~SessionSaver() { waitUntilDone(); }

SessionSaveRefusal SessionSaver::start(SessionSaveRequest request, Exploration& exploration, const AllocationMap* map,
                                       StorageQueries& queries, SessionSaveEvents& events) {
  if (saving_.exchange(true)) return SessionSaveRefusal::anotherSaveInProgress;
  std::u16string path = sessionSavePath(request.chosenPath, request.filterIndex);
  if (judgeOutputTarget(request.source, folderOf(path), queries) != TargetVerdict::allowed) {
    saving_ = false;
    return SessionSaveRefusal::outputOnSource;
  }
  // The worker of the save before has ended (saving_ was clear); join it
  // before its handle is reused.
  if (worker_.joinable()) worker_.join();
  if (!request.trailer) request.trailer = std::make_unique<SessionTrailer>();
  try {
    worker_ = std::thread([this, path, trailer = std::move(request.trailer), &exploration, map, &events]() mutable {
      const SessionSaveEnd end = saveParked(path, *trailer, exploration, map, events);
      saving_ = false;
      events.saveEnded(end);
    });
  } catch (const std::system_error&) {
    // No thread for the save: it ends at once, nothing written, the scan
    // untouched.
    saving_ = false;
    events.saveEnded(SessionSaveEnd{path, SessionSaveResult::cannotCreate, exploration.control.pauseRequested.load()});
  }
  return SessionSaveRefusal::none;
}

void SessionSaver::waitUntilDone() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace orvicel
