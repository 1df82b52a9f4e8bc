// Dialog 108 in front of the real MFT pass over the NTFS fixture: it runs
// to the end and closes with IDOK, and its Skip and Abort raise the flags
// and close it with what was read so far. The image's reads pass through a
// gate, so that a button can be pressed while the pass is surely running.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/font_priming_dialog.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/scan_windows/win32/processing_mft_dialog.h"
#include "app/scan_windows/win32/read_mft_thread.h"
#include "disk/device_errors.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "filesystems/store/scan_entry_list.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// Reads of the image: all pass until the gate is armed; then `allowed`
// more pass and the rest wait until it is opened. While `gone`, the image
// behaves as a device that was pulled: reads and opens fail.
struct ReadGate {
  std::atomic<bool> gone{false};
  std::mutex lock;
  std::condition_variable opened;
  bool armed = false;
  bool open = false;
  int allowed = 0;

  void pass() {
    std::unique_lock guard(lock);
    if (!armed) return;
    if (allowed > 0) {
      --allowed;
      return;
    }
    opened.wait(guard, [this] { return open; });
  }
  void arm(int reads) {
    const std::lock_guard guard(lock);
    armed = true;
    open = false;
    allowed = reads;
  }
  void release() {
    const std::lock_guard guard(lock);
    open = true;
    opened.notify_all();
  }
};

class GatedDevice final : public platform::SectorDevice {
 public:
  GatedDevice(std::unique_ptr<platform::SectorDevice> device, ReadGate& gate)
      : device_(std::move(device)), gate_(gate) {}
  platform::IoStatus readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    gate_.pass();
    if (gate_.gone) return {0, deviceGoneErrorCode()};
    return device_->readAt(offset, buffer);
  }
  platform::IoStatus writeAt(std::uint64_t offset, std::span<const std::byte> data) override {
    return device_->writeAt(offset, data);
  }
  std::optional<std::uint64_t> sizeInBytes() const override { return device_->sizeInBytes(); }
  std::uint32_t bytesPerSector() const override { return device_->bytesPerSector(); }
  platform::DeviceKind kind() const override { return device_->kind(); }
  platform::DeviceAccess access() const override { return device_->access(); }

 private:
  std::unique_ptr<platform::SectorDevice> device_;
  ReadGate& gate_;
};

// What the dialog showed the moment the pass's end reached it.
struct Seen {
  LRESULT progress = -1;
  std::wstring sector;
  bool skipEnabled = true;
  bool abortEnabled = true;
  bool boldSector = false;
  std::wstring skipTip;
};

// Runs `atEnd` on the UI thread when the dialog is about to take the pass's
// end from its queue (all progress posted before it is shown by then).
class EndWatch {
 public:
  explicit EndWatch(std::function<void(HWND)> atEnd) {
    watch_ = std::move(atEnd);
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, onMessage, nullptr, GetCurrentThreadId());
  }
  ~EndWatch() {
    UnhookWindowsHookEx(hook_);
    watch_ = nullptr;
  }
  EndWatch(const EndWatch&) = delete;
  EndWatch& operator=(const EndWatch&) = delete;

 private:
  static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == msgMftPassEnded && watch_) {
      watch_(message->hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline std::function<void(HWND)> watch_;
  HHOOK hook_ = nullptr;
};

Seen seenIn(HWND dialog) {
  Seen seen;
  seen.progress = SendDlgItemMessageW(dialog, IDC_PROCESSING_MFT_PROGRESS, PBM_GETPOS, 0, 0);
  seen.sector = test::gui::windowText(GetDlgItem(dialog, IDC_PROCESSING_MFT_SECTOR));
  seen.skipEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
  seen.abortEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
  seen.boldSector = uiFonts().bold != nullptr &&
                    SendDlgItemMessageW(dialog, IDC_PROCESSING_MFT_SECTOR, WM_GETFONT, 0, 0) ==
                        reinterpret_cast<LRESULT>(uiFonts().bold);
  std::array<wchar_t, 128> tip{};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, IDOK));
  tool.lpszText = tip.data();
  SendMessageW(sharedTooltipWindow(), TTM_GETTEXTW, tip.size(), reinterpret_cast<LPARAM>(&tool));
  seen.skipTip = tip.data();
  return seen;
}

class ProcessingMftDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::setUpReadingWindows();
    primeUiFonts(GetModuleHandleW(nullptr), true, nullptr);
    setSharedTooltipWindow(CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  }
  static void TearDownTestSuite() {
    DestroyWindow(sharedTooltipWindow());
    setSharedTooltipWindow(nullptr);
    deleteUiFonts();
    test::tearDownReadingWindows();
  }

  void SetUp() override {
    test::testDisk().source.setSectorDeviceOpener([this](std::u16string_view path, platform::DeviceAccess access)
                              -> platform::SystemResult<std::unique_ptr<platform::SectorDevice>> {
      if (gate.gone) return platform::SystemStatus{deviceGoneErrorCode()};
      auto opened = platform::openSectorDevice(path, access);
      if (!opened.ok()) return opened;
      return std::unique_ptr<platform::SectorDevice>(std::make_unique<GatedDevice>(std::move(opened).value(), gate));
    });
    ASSERT_TRUE(mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage("ntfs"))}, .showErrors = true}).mounted);
  }
  void TearDown() override {
    gate.release();
    test::testDisk().source.closeSource();
    test::testDisk().source.setSectorDeviceOpener({});
  }

  // Shows the dialog; `whileRunning` runs on the UI thread once the dialog
  // has shown the first chunk's progress.
  INT_PTR run(MftPassJob& job, const std::function<void(HWND)>& whileRunning = {}) {
    EndWatch watch([this](HWND dialog) {
      seen = seenIn(dialog);
      test::gui::saveTestScreenshot(dialog);
    });
    if (whileRunning) {
      running_ = whileRunning;
      SetTimer(nullptr, 0, 10, onTick);
    }
    return showProcessingMftDialog(GetModuleHandleW(nullptr), owner.get(), job);
  }

  std::uint64_t entries() {
    const std::lock_guard guard(lists.lists.entryListLock);
    return scanEntryCount(lists.lists.entryList);
  }

  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Start", SIZE{400, 200});
  ReadGate gate;
  test::NtfsTestLists lists;
  ScanControl& control = lists.exploration.control;
  Seen seen;

 private:
  static void CALLBACK onTick(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = test::gui::threadWindowWithControl(IDC_PROCESSING_MFT_PROGRESS);
    if (dialog == nullptr || SendDlgItemMessageW(dialog, IDC_PROCESSING_MFT_PROGRESS, PBM_GETPOS, 0, 0) == 0) return;
    KillTimer(nullptr, timer);
    if (running_) running_(dialog);
    running_ = nullptr;
  }
  static inline std::function<void(HWND)> running_;
};

TEST_F(ProcessingMftDialogTest, ReadsTheWholeMftAndClosesWithOk) {
  MftPassJob job{test::testDisk().volume, lists.exploration};
  EXPECT_EQ(run(job), IDOK);
  EXPECT_EQ(job.end, MftPassEnd::completed);
  EXPECT_EQ(seen.progress, 1000);
  EXPECT_EQ(seen.sector.rfind(L"Sector: ", 0), 0u) << std::string(seen.sector.begin(), seen.sector.end());
  EXPECT_TRUE(seen.boldSector);
  EXPECT_EQ(seen.skipTip, L"Explore files now - stop collecting all entries.");
  EXPECT_GT(entries(), 10u);
  EXPECT_EQ(control.mftEntryCount.load(), entries());
  EXPECT_FALSE(control.mftExploreNow.load());
  EXPECT_FALSE(control.abortAll.load());
}

struct ButtonCase {
  int button;
  MftPassEnd end;
  bool abortAll;
};

TEST_F(ProcessingMftDialogTest, SkipAndAbortStopThePassAndCloseWithOk) {
  for (const ButtonCase c :
       {ButtonCase{IDOK, MftPassEnd::skipped, false}, ButtonCase{IDCANCEL, MftPassEnd::aborted, true}}) {
    SCOPED_TRACE(c.button);
    const std::uint64_t before = entries();
    control.abortAll = false;
    // A chunk of four clusters passes; the second waits for the button.
    gate.arm(1);
    MftPassJob job{test::testDisk().volume, lists.exploration};
    job.options.chunkBytes = 4 * test::testDisk().volume.bytesPerCluster;
    EXPECT_EQ(run(job,
                  [&](HWND dialog) {
                    SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
                    gate.release();
                  }),
              IDOK);
    EXPECT_EQ(job.end, c.end);
    EXPECT_TRUE(control.mftExploreNow.load());
    EXPECT_EQ(control.abortAll.load(), c.abortAll);
    EXPECT_FALSE(seen.skipEnabled);
    EXPECT_FALSE(seen.abortEnabled);
    EXPECT_GT(seen.progress, 0);
    EXPECT_LT(seen.progress, 1000);
    // The first chunk's records were kept; the pass went no further.
    EXPECT_GT(entries(), before);
    EXPECT_EQ(control.mftEntryCount.load(), entries() - before);
  }
}

// Abort while the image is gone asks the device-wait window's question
// instead: No leaves the pass waiting with its buttons live, Yes ends the
// wait and the pass with what it read.
TEST_F(ProcessingMftDialogTest, AbortDuringADeviceWaitAsksTheDeviceWaitWindow) {
  gate.arm(1);
  MftPassJob job{test::testDisk().volume, lists.exploration};
  job.options.chunkBytes = 4 * test::testDisk().volume.bytesPerCluster;
  bool stillWaiting = false;
  bool buttonsLive = false;
  EXPECT_EQ(run(job,
                [&](HWND dialog) {
                  gate.gone = true;
                  gate.release();
                  const bool waiting = test::gui::pumpUntil(
                      [] { return test::testDisk().source.waitingForDevice() && IsWindowVisible(diskDisconnectDialog()) != FALSE; }, 10s);
                  EXPECT_TRUE(waiting);
                  if (waiting) {
                    auto refused = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDNO);
                    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                    EXPECT_TRUE(refused.get());
                    stillWaiting = test::testDisk().source.waitingForDevice();
                    buttonsLive = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
                  }
                  auto accepted = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDYES);
                  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                  EXPECT_TRUE(accepted.get());
                }),
            IDOK);
  EXPECT_TRUE(stillWaiting);
  EXPECT_TRUE(buttonsLive);
  EXPECT_EQ(job.end, MftPassEnd::deviceGone);
  EXPECT_FALSE(control.abortAll.load());
  EXPECT_GT(entries(), 0u);
}

}  // namespace
}  // namespace orvicel::win32
