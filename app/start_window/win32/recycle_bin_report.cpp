#include "app/start_window/win32/recycle_bin_report.h"

#include <objbase.h>

#include <mutex>
#include <optional>
#include <system_error>

namespace orvicel::win32 {

namespace {

// Whichever of the result and the window comes second posts; the result is
// delivered once.
struct Mailbox {
  std::mutex lock;
  HWND window = nullptr;
  std::optional<RecycleBinState> result;
};

Mailbox mailbox;

void post(HWND window, RecycleBinState state) {
  PostMessageW(window, msgRecycleBinState, static_cast<WPARAM>(static_cast<INT_PTR>(state)), 0);
}

void deliver(RecycleBinState state) {
  const std::lock_guard hold(mailbox.lock);
  if (mailbox.window != nullptr) {
    post(mailbox.window, state);
  } else {
    mailbox.result = state;
  }
}

void runCheck(RecycleBinCheck& check) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const RecycleBinState state = SUCCEEDED(com) ? check.check() : RecycleBinState::unreachable;
  if (SUCCEEDED(com)) CoUninitialize();
  deliver(state);
}

}  // namespace

RecycleBinCheckThread::RecycleBinCheckThread(RecycleBinCheck& check) {
  // Without the thread the tile keeps its standard look, as for a bin that
  // cannot be read.
  try {
    thread_ = std::thread([&check] { runCheck(check); });
  } catch (const std::system_error&) {
    deliver(RecycleBinState::unreachable);
  }
}

RecycleBinCheckThread::~RecycleBinCheckThread() {
  if (thread_.joinable()) thread_.join();
  const std::lock_guard hold(mailbox.lock);
  mailbox.result.reset();
}

void reportRecycleBinTo(HWND window) {
  const std::lock_guard hold(mailbox.lock);
  mailbox.window = window;
  if (window != nullptr && mailbox.result) {
    post(window, *mailbox.result);
    mailbox.result.reset();
  }
}

}  // namespace orvicel::win32
