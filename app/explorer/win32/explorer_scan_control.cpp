#include "app/explorer/win32/explorer_scan_control.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/common/product_caption.h"
#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/control_helpers.h"
#include "app/scan_windows/deep_scan_title.h"
#include "app/scan_windows/win32/deep_scan_thread.h"
#include "app/startup/volume_deep_scan.h"
#include "carving/engine/raw_carve_events.h"
#include "carving/types/catalogue_dump_file.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// Both Ctrl keys held race the scan through the runs it has not looked at
// yet, for those who know the disk's end is what matters.
bool bothControlKeysHeld() {
  return (GetAsyncKeyState(VK_LCONTROL) & 0x8000) != 0 && (GetAsyncKeyState(VK_RCONTROL) & 0x8000) != 0;
}

// When the user last started a scan in this program run (0: never); a close
// within a minute of it asks nothing.
std::uint32_t lastScanStartTick = 0;

// The carving engine's events while the explorer scans: the RAW files
// item shows its count from the scan's progress, so nothing more is drawn.
class CountOnlyCarveEvents final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
};

void setTitle(HWND window, const std::u16string& title) { SetWindowTextW(window, asWide(title.c_str())); }

bool keyHeld(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// For the developers who keep the web page of supported types: the
// catalogue's rows go into the settings folder when Right Ctrl and Right
// Shift are held as a scan starts, and the rows written are counted.
void dumpCatalogueWhenAsked(HWND window, std::span<const char16_t> settingsFolder) {
  if (!keyHeld(VK_RCONTROL) || !keyHeld(VK_RSHIFT)) return;
  const auto end = std::find(settingsFolder.begin(), settingsFolder.end(), u'\0');
  const std::optional<std::size_t> rows =
      writeCatalogueDump(std::u16string_view(settingsFolder.data(), static_cast<std::size_t>(end - settingsFolder.begin())));
  if (!rows) return;
  const std::string count = std::to_string(*rows);
  const std::u16string text = u"nADDEDScanItems = " + std::u16string(count.begin(), count.end());
  MessageBoxW(window, asWide(text.c_str()), L"", MB_OK);
}

}  // namespace

std::uint32_t ExplorerScanControl::lastStartTick() { return lastScanStartTick; }

ExplorerScanControl::ExplorerScanControl(const ExplorerSetup& setup, EntryChecks& checks, WorkerThreads& workers)
    : setup_(setup), checks_(checks), workers_(workers) {}

DeepScanStartFacts ExplorerScanControl::facts() const {
  return {.sessionLoadPending = setup_.loop.sessionLoadPending,
          .resumeFinished = setup_.resume && setup_.resume->finished,
          .resumePaused = setup_.resume && setup_.resume->paused};
}

bool ExplorerScanControl::press() { return carryOut(switch_.press(facts())); }

bool ExplorerScanControl::autoStart() { return carryOut(switch_.autoStart(facts())); }

void ExplorerScanControl::firstListingShown() {
  if (switch_.takeAutoStart(setup_.loop.sessionLoadPending)) PostMessageW(window_, msgAutoStartScan, 0, 0);
}

bool ExplorerScanControl::carryOut(DeepScanStep step) {
  ScanControl& control = setup_.exploration.control;
  HMENU menu = GetMenu(window_);
  switch (step) {
    case DeepScanStep::none: return false;
    case DeepScanStep::endAtOnce: return true;
    case DeepScanStep::startRunning:
      dumpCatalogueWhenAsked(window_, setup_.settingsFolder);
      setMenuItemText(menu, CMD_DEEP_SCAN, uiStrings.szMenuPauseScan.data());
      setTitle(window_, deepScanStartTitle(productCaption, uiStrings.szScanningFreeRegion.data(), 0));
      return !startWorker(false);
    case DeepScanStep::startPaused:
      dumpCatalogueWhenAsked(window_, setup_.settingsFolder);
      control.requestPause();
      setMenuItemText(menu, CMD_DEEP_SCAN, uiStrings.szMenuResumeScan.data());
      setTitle(window_, deepScanPausedTitle(productCaption, uiStrings.szScanPaused.data()));
      return !startWorker(true);
    case DeepScanStep::pause:
      setMenuItemText(menu, CMD_DEEP_SCAN, uiStrings.szMenuResumeScan.data());
      control.requestPause();
      return false;
    case DeepScanStep::resume:
      setMenuItemText(menu, CMD_DEEP_SCAN, uiStrings.szMenuPauseScan.data());
      control.resume();
      return false;
  }
  return false;
}

std::optional<ScannedDisk> ExplorerScanControl::scannedDisk() const {
  MountedVolume& volume = setup_.volume;
  if (!setup_.partitionMet || !scanTellsPartitionsMet(setup_.loop) || volume.source == nullptr ||
      volume.sectorsPerCluster == 0)
    return std::nullopt;
  const VolumeRecord* record = setup_.loop.selected;
  ScannedDisk disk{.source = *volume.source,
                   .diskIndex = record != nullptr ? record->diskIndex.get() : ~std::uint32_t{0},
                   .imagePath = record != nullptr ? std::u16string(record->imagePath.get()) : std::u16string(),
                   .volumeSectorBytes = volume.bytesPerCluster / volume.sectorsPerCluster,
                   .tableVolumes = {}};
  // The explored volume itself is no volume met.
  if (record != nullptr) disk.tableVolumes.push_back(*record);
  return disk;
}

void ExplorerScanControl::takePartitionsMet() {
  for (const VolumeRecord& record : mail_.takePartitionsMet()) {
    if (setup_.partitionMet) setup_.partitionMet(window_, record);
  }
}

bool ExplorerScanControl::startWorker(bool waitsFirst) {
  // A session's scan goes on where it stood, paused when the user had
  // paused it; the mail holds its position until the first run moves it.
  const DeepScanPosition start = setup_.resume ? setup_.resume->position : DeepScanPosition{};
  const std::uint64_t startSector = setup_.resume ? 0 : chosenScanStartSector(setup_.loop);
  const std::optional<ReverseScanStart> reverse = setup_.resume ? std::nullopt : chosenReverseScan(setup_.loop);
  std::optional<ScannedDisk> disk = scannedDisk();
  mail_.keepPosition(start);
  lastScanStartTick = GetTickCount();
  const HWND target = window_;
  const bool started = workers_.start([this, target, start, startSector, reverse, disk = std::move(disk), waitsFirst] {
    CountOnlyCarveEvents carveEvents;
    PostingDeepScanEvents events(target, mail_);
    PostingFoundPartitions told(target, mail_);
    PostingMergeEvents merges(target, mail_);
    std::optional<PartitionsMetWhileScanning> partitions;
    if (disk) partitions.emplace(*disk, told);
    // The scan looks at a pause only after a run: a session saved paused
    // waits before its first one, where it stood when it was saved.
    std::optional<DeepScanEnd> end = DeepScanEnd::aborted;
    if (!waitsFirst || setup_.exploration.control.waitWhilePaused()) {
      end = runVolumeDeepScan({.wiring = setup_.wiring,
                               .volume = setup_.volume,
                               .exploration = setup_.exploration,
                               .checks = checks_,
                               .events = events,
                               .carveEvents = carveEvents,
                               .start = start,
                               .startSector = startSector,
                               .reverse = reverse,
                               .partitions = partitions ? &*partitions : nullptr,
                               .listsLoaded = setup_.resume.has_value(),
                               .merges = &merges,
                               .skipsRun = bothControlKeysHeld});
    }
    postDeepScanEnd(target, mail_, end.value_or(DeepScanEnd::nothingToScan));
  });
  return started;
}

void ExplorerScanControl::showProgress() {
  const DeepScanProgress progress = mail_.takeProgress();
  if (switch_.unpaused()) {
    setTitle(window_, deepScanProgressTitle(productCaption, uiStrings.szScanningFreeRegion.data(), progress));
  }
}

void ExplorerScanControl::showMapping(std::uint32_t percent) {
  if (switch_.unpaused()) setTitle(window_, deepScanStartTitle(u"Orvicel", freeSpaceMappingText, percent));
}

void ExplorerScanControl::showPaused() {
  setTitle(window_, deepScanPausedTitle(productCaption, uiStrings.szScanPaused.data()));
}

void ExplorerScanControl::scanEnded() {
  switch_.end();
  SetWindowTextW(window_, asWide(std::u16string(productCaption).c_str()));
  HMENU menu = GetMenu(window_);
  setMenuItemText(menu, CMD_DEEP_SCAN, uiStrings.szMenuPauseScan.data());
  EnableMenuItem(menu, CMD_DEEP_SCAN, MF_BYCOMMAND | MF_GRAYED);
}

void ExplorerScanControl::relocalize() {
  HMENU menu = GetMenu(window_);
  const bool paused = switch_.started() && !switch_.ended() && !switch_.unpaused();
  setMenuItemText(menu, CMD_DEEP_SCAN, (paused ? uiStrings.szMenuResumeScan : uiStrings.szMenuPauseScan).data());
  // A running scan's next progress titles the window again.
  if (paused) {
    showPaused();
  } else if (!switch_.started() || switch_.ended()) {
    SetWindowTextW(window_, asWide(std::u16string(productCaption).c_str()));
  }
}

}  // namespace orvicel::win32
