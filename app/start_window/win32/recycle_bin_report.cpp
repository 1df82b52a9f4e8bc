/*
 * Runs the Recycle Bin check on a worker thread that has COM of its own. The resulting state goes
 * to one file-wide mailbox, which reportRecycleBinTo points at the start window as it opens and
 * clears as it closes.
 */
#include "app/start_window/win32/recycle_bin_report.h"

#include <objbase.h>

#include <system_error>

#include "app/common/win32/window_mailbox.h"

namespace orvicel::win32 {

namespace {

WindowMailbox mailbox(msgRecycleBinState);

void deliver(RecycleBinState state) { mailbox.deliver(static_cast<WPARAM>(static_cast<INT_PTR>(state))); }

void runCheck(RecycleBinCheck& check) {
  // The shell check needs COM on this thread. If COM cannot start, the check is not called and the
  // bin counts as unreachable.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const RecycleBinState state = SUCCEEDED(com) ? check.check() : RecycleBinState::unreachable;
  // Uninitialize only after a successful initialize, so each CoInitializeEx that succeeded is
  // paired with exactly one CoUninitialize.
  if (SUCCEEDED(com)) CoUninitialize();
  deliver(state);
}

}  // namespace

RecycleBinCheckThread::RecycleBinCheckThread(RecycleBinCheck& check) {
  // Without the thread the tile keeps its standard look, as for a bin that
  // cannot be read.
  try {
    // check is captured by reference, so it must outlive this object; the destructor joins the
    // thread before the object goes.
    thread_ = std::thread([&check] { runCheck(check); });
  } catch (const std::system_error&) {
    deliver(RecycleBinState::unreachable);
  }
}

RecycleBinCheckThread::~RecycleBinCheckThread() {
  if (thread_.joinable()) thread_.join();
  mailbox.clear();
}

void reportRecycleBinTo(HWND window) { mailbox.openTo(window); }

}  // namespace orvicel::win32
