#include "app/explorer/win32/explorer_window.h"

#include <new>

#include "app/explorer/win32/explorer_handlers.h"
#include "app/controls/win32/dialog_state.h"
#include "carving/engine/raw_entry_naming.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {

void ExplorerEnd::operator()(Explorer* explorer) const { delete explorer; }

bool explorerScanFinished(const Explorer& explorer) { return explorer.scanWalkedWhole(); }

std::shared_ptr<const Listing> explorerListing(HWND window) {
  const Explorer* explorer = ExplorerSlot::of(window);
  if (explorer == nullptr) return nullptr;
  return explorer->list().current();
}

bool recoverCheckedWith(HWND window, FileSaver& saver) {
  Explorer* explorer = ExplorerSlot::of(window);
  return explorer != nullptr && explorer->recover(false, false, &saver);
}

ExplorerScanState explorerScanState(HWND window) {
  const Explorer* explorer = ExplorerSlot::of(window);
  if (explorer == nullptr) return {};
  return explorer->scanState();
}

ExplorerNavigationState explorerNavigationState(HWND window) {
  const Explorer* explorer = ExplorerSlot::of(window);
  if (explorer == nullptr) return {};
  return explorer->navigation().state();
}

Explorer::Explorer(const ExplorerSetup& setupIn)
    : setup_(setupIn),
      checks_(setupIn.wiring.entryChecksFor(setupIn.exploration.lists)),
      explored_{setupIn.volume, setupIn.exploration, *checks_},
      rules_(explored_.fileSystem.listingRules()),
      menus_(setupIn.instance),
      sideWindows_(setupIn.exploration.control, setupIn.rootName, setupIn.driveName, setupIn.partitionOfDrive),
      treePane_(setup_, explored_, workers_, *this),
      listPane_(explored_, workers_, *this),
      scan_(setup_, *checks_, workers_),
      search_(explored_, setupIn.wiring.saving()) {}

Explorer::~Explorer() {
  if (window_ != nullptr) DestroyWindow(window_);
}

bool Explorer::create() {
  listenToLanguageChanges();
  CreateDialogParamW(setup_.instance, MAKEINTRESOURCEW(IDD_EXPLORER), nullptr, ExplorerMessages::procedure,
                     reinterpret_cast<LPARAM>(this));
  return window_ != nullptr;
}

ExplorerHandle openExplorer(const ExplorerSetup& setup) {
  // The RAW folder of one extension and the name mask judge carved files by
  // the names the list shows.
  setup.exploration.lists.rawEntryName = generatedRawEntryName;
  ExplorerHandle explorer(new (std::nothrow) Explorer(setup));
  if (!explorer || !explorer->create()) return ExplorerHandle(nullptr);
  ShowWindow(explorer->window(), SW_SHOW);
  return explorer;
}

ExplorerLoopParts explorerLoopParts(Explorer& explorer) {
  // The explorer itself takes the dialog keys too: Enter reaches it as IDOK.
  const ExplorerSideWindows& side = explorer.sideWindows();
  return {&openExplorerWindow(),
          explorer.menus().accelerators(),
          {&side.displayFilter(), &side.pleaseWait(), &side.readErrorDialog(), &side.deviceWaitDialog(),
           &openExplorerWindow()}};
}

bool stopExplorerWorkers(Explorer& explorer, std::chrono::milliseconds patience) {
  return explorer.stopWorkers(patience);
}

bool Explorer::stopWorkers(std::chrono::milliseconds patience) {
  DiskSource* source = setup_.volume.source;
  const bool stopped = workers_.stopAll(
      [&] {
        search_.breakSearch();
        listPane_.cancelListing();
        setup_.exploration.control.abortEverything();
        if (source != nullptr) {
          source->abortDeviceWait();
          // A scan blocked in a read of a device that stopped answering
          // returns only when the read is cancelled.
          source->cancelPendingReads();
        }
      },
      patience);
  // The search's worker ends at its next chunk once the reads it may wait
  // in were cancelled above.
  search_.stop();
  return stopped;
}

}  // namespace orvicel::win32
