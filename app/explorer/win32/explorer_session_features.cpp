/*
 * Asks for session files and runs the explorer's Save session and Load session commands against
 * the source registered by explore. Both commands, added by addTo, do nothing while no source is
 * registered. Saving fills a trailer with the volume, the findings, whether the scan ended and the
 * navigation state, then hands it to the progress-window saver; that saver's scanParked callback
 * adds the scan's position, read from the worker's mail. Loading only records the chosen path and
 * sets a reload flag, then posts the close message; the path is collected later through
 * takeChosenSession.
 */
#include "app/explorer/win32/explorer_session_features.h"

#include <array>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/win32/explorer.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/file_dialogs.h"
#include "app/session_windows/win32/session_progress_window.h"
#include "filesystems/file_system/file_system.h"
#include "scan/session/session_restore.h"
#include "scan/session/session_volume.h"

namespace orvicel::win32 {
namespace {

// The save dialog offers session files only (and all files): a partition
// session is another program's output.
constexpr char16_t saveFilter[] = u"Orvicel scan sessions (*.ovs)\0*.ovs\0All files (*.*)\0*.*\0";
constexpr std::u16string_view saveTitle = u"Save scan session";

// The explorer's side of a save: the scan's position goes into the trailer
// once the saver has parked the scan, from the mail its worker keeps it in.
class ScanPositionIntoTrailer final : public SessionSaveEvents {
 public:
  // Holds references only, so the mail, control and file system must outlive the save this object
  // is passed to. Only scanParked writes anything; the other events are ignored.
  ScanPositionIntoTrailer(const DeepScanMail& mail, const ScanControl& control, const FileSystem& fileSystem)
      : mail_(mail), control_(control), fileSystem_(fileSystem) {}
  void step(SessionStep) override {}
  void suspending() override {}
  void scanParked(SessionTrailer& trailer) override { fillSessionScanState(trailer, mail_.position(), control_, fileSystem_); }
  void saveEnded(const SessionSaveEnd&) override {}

 private:
  const DeepScanMail& mail_;
  const ScanControl& control_;
  const FileSystem& fileSystem_;
};

}  // namespace

std::optional<SessionFileChoice> askSessionFile(HWND owner, SessionFileDialog dialog) {
  // The chosen path is written here. MAX_PATH * 2 characters leaves room beyond the classic path
  // limit, and the text is read back up to its first null.
  std::array<char16_t, MAX_PATH * 2> file{};
  FileDialogRequest request;
  request.owner = owner;
  request.file = file;
  OPENFILENAMEW record{};
  bool chosen = false;
  // Saving uses the fixed filter and title and asks before overwriting. Loading takes its title
  // and filter from the language's texts.
  if (dialog == SessionFileDialog::save) {
    request.title = saveTitle;
    request.filter = std::span<const char16_t>(saveFilter);
    chosen = showFileDialogWithOverwritePrompt(request, record, GetSaveFileNameW);
  } else {
    request.title = uiStrings.szLoadSessionFile.data();
    request.filter = uiStrings.szOVS;
    chosen = showFileDialog(request, record, GetOpenFileNameW);
  }
  if (!chosen) return std::nullopt;
  // nFilterIndex is the 1-based index of the filter the user left selected; it is passed on with
  // the path into the save request.
  return SessionFileChoice{std::u16string(file.data()), record.nFilterIndex};
}

ExplorerSessionFeatures::ExplorerSessionFeatures(HINSTANCE instance, SessionFileChooser chooser)
    : instance_(instance), chooser_(std::move(chooser)) {}

void ExplorerSessionFeatures::addTo(ExplorerCommandTable& table) {
  table.add(ExplorerFeature::saveSession, [this](HWND explorer, const auto&) {
    // explored_ is null between an explorer's forget and the next explore; the command is then
    // dropped without a word.
    if (explored_ != nullptr) save(explorer);
  });
  table.add(ExplorerFeature::loadSession, [this](HWND explorer, const auto&) {
    if (explored_ != nullptr) chooseToLoad(explorer);
  });
}

std::optional<std::u16string> ExplorerSessionFeatures::takeChosenSession() { return std::exchange(chosenSession_, {}); }

void ExplorerSessionFeatures::save(HWND explorer) {
  const ExplorerScanState scan = explorerScanState(explorer);
  // Without a deep scan's mail there is no scan position to record, so the save is skipped without
  // a message.
  if (scan.mail == nullptr) return;
  const std::optional<SessionFileChoice> choice = chooser_(explorer, SessionFileDialog::save);
  if (!choice) return;
  const SessionExplored& explored = *explored_;
  SessionSaveRequest request{.chosenPath = choice->path,
                             .filterIndex = choice->filterIndex,
                             .source = explored.protectedSource,
                             .trailer = std::unique_ptr<SessionTrailer>(new (std::nothrow) SessionTrailer)};
  // The trailer is allocated with nothrow, so a failed allocation ends in an error box rather than
  // an exception leaving the command handler.
  if (!request.trailer) {
    MessageBoxW(explorer, asWide(uiStrings.szSessionNotWritten.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    return;
  }
  fillSessionVolume(*request.trailer, explored.volume,
                    SessionSource{.imagePath = explored.imagePath,
                                  .driveLetter = explored.driveLetter,
                                  .diskIndex = explored.diskIndex,
                                  .chosen = explored.record});
  if (explored.findings != nullptr) fillSessionFindings(*request.trailer, *explored.findings);
  // Stored as 1 when the scan has ended, 0 otherwise.
  request.trailer->scanFinished.set(scan.ended ? 1 : 0);
  storeNavigationState(explorerNavigationState(explorer), *request.trailer);
  ScanPositionIntoTrailer explorerSide(*scan.mail, explored.exploration.control, fileSystemOf(explored.volume));
  // An allocation map of zero bytes is passed as null rather than as an empty map.
  const AllocationMap* map = explored.volume.allocationMap.byteSize() != 0 ? &explored.volume.allocationMap : nullptr;
  SystemStorageQueries queries;
  SessionSaveEnd end;
  saveSessionWithProgress(instance_, explorer, saver_, std::move(request), explored.exploration, map, queries,
                          explorerSide, end);
}

void ExplorerSessionFeatures::chooseToLoad(HWND explorer) {
  const std::optional<SessionFileChoice> choice = chooser_(explorer, SessionFileDialog::load);
  if (!choice) return;
  // Set before the close is posted: the outer loop reads the reload flag and takes this path once
  // the explorer has closed.
  chosenSession_ = choice->path;
  explored_->loop.sessionReloadRequested = true;
  // Closed as by its close command, without the question: a reader waiting
  // for a disconnected device is told to give up first.
  if (explored_->volume.source != nullptr) explored_->volume.source->abortDeviceWait();
  // Posted rather than sent, so the close runs after this command has returned to the message
  // loop.
  PostMessageW(explorer, msgCloseExplorer, 0, 0);
}

}  // namespace orvicel::win32
