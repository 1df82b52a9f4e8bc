// SAVINGIMAGEDLG over the fake disk: a whole image with its bad sectors
// zeroed and logged, and a device that vanishes for good while the dialog
// runs, which the user gives up on through Abort and the wait's question,
// leaving the image of what was read before.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/imaging_windows/win32/create_image.h"
#include "app/language/ui_string_table.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/disk/fake_device.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"

namespace orvicel::win32 {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t diskSectors = 12'000;
constexpr std::uint32_t sectorBytes = 512;

// What the dialog showed while it ran.
struct Seen {
  std::wstring caption;
  std::wstring readErrors;
  std::wstring pauseText;
  std::vector<std::wstring> firstLogRow;
  int logRows = 0;
  bool logShown = false;
};

class ImagingDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override {
    test::resetDiskState();
    disk = std::make_shared<test::FakeDisk>(diskSectors, sectorBytes);
    disk->badSectors = {100, 5000};
    opener = std::make_unique<test::FakeOpener>(disk);
    folder = fs::temp_directory_path() / "orvicel-imaging-dialog";
    fs::remove_all(folder);
    fs::create_directories(folder);
    row.diskIndex.set(0xFFFFFFFF);
    row.displayLabel.set(u"card.img");
    row.imagePath.set(u"card.img");  // every open reaches the fake disk
  }
  void TearDown() override {
    test::testDisk().source.closeSource();
    opener.reset();
    fs::remove_all(folder);
  }

  // Runs Create image; `whileRunning` runs on the UI thread once the dialog
  // is up and `ready` says so.
  void run(const std::function<bool(HWND)>& ready, const std::function<void(HWND)>& whileRunning) {
    ready_ = ready;
    running_ = whileRunning;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, onTick);
    createImage(owner.get(), test::testDisk(), row, target().u16string());
    KillTimer(nullptr, timer);
  }

  fs::path target() const { return folder / "card-copy.img"; }

  // The image holds the disk's first `sectors`, zeros for the bad ones.
  void expectImage(std::uint64_t sectors) const {
    std::ifstream file(target(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), sectors * sectorBytes);
    for (std::uint64_t s = 0; s < sectors; ++s) {
      const auto* slot = reinterpret_cast<const std::byte*>(bytes.data() + s * sectorBytes);
      if (disk->badSectors.contains(s)) {
        EXPECT_TRUE(std::all_of(slot, slot + sectorBytes, [](std::byte b) { return b == std::byte{0}; })) << s;
      } else {
        ASSERT_TRUE(disk->holdsPattern(std::span(slot, sectorBytes), s)) << "sector " << s;
      }
    }
  }

  static Seen seenIn(HWND dialog) {
    Seen seen;
    seen.caption = test::gui::windowText(dialog);
    seen.readErrors = test::gui::windowText(GetDlgItem(dialog, IDC_IMAGING_READ_ERRORS));
    seen.pauseText = test::gui::windowText(GetDlgItem(dialog, IDC_IMAGING_PAUSE));
    HWND log = GetDlgItem(dialog, IDC_IMAGING_LOG);
    seen.logRows = test::gui::listViewRowCount(log);
    if (seen.logRows > 0) seen.firstLogRow = test::gui::listViewRowTexts(log, 0);
    RECT frame{};
    RECT list{};
    GetWindowRect(dialog, &frame);
    GetWindowRect(log, &list);
    seen.logShown = list.bottom <= frame.bottom;
    return seen;
  }

  std::shared_ptr<test::FakeDisk> disk;
  std::unique_ptr<test::FakeOpener> opener;
  fs::path folder;
  VolumeRecord row{};
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Start", SIZE{400, 200});

 private:
  static void CALLBACK onTick(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = test::gui::threadWindowWithControl(IDC_IMAGING_LOG);
    if (dialog == nullptr || !running_ || !ready_(dialog)) return;
    const auto action = std::move(running_);
    running_ = nullptr;
    action(dialog);
  }
  static inline std::function<bool(HWND)> ready_;
  static inline std::function<void(HWND)> running_;
};

TEST_F(ImagingDialogTest, ImagesTheWholeSourceAndClosesWhenDone) {
  run([](HWND) { return false; }, nullptr);
  expectImage(diskSectors);
}

TEST_F(ImagingDialogTest, AVanishedDeviceIsGivenUpThroughAbortAndLeavesTheImageSoFar) {
  // The third chunk's read finds the device gone, and it never comes back.
  disk->disconnectReopens = -1;
  disk->disconnectAtSector = 8192;
  Seen seen;
  run([](HWND) { return test::testDisk().source.waitingForDevice(); },
      [&](HWND dialog) {
        SendMessageW(dialog, WM_COMMAND, IDC_IMAGING_MORE, 0);
        SendMessageW(dialog, WM_COMMAND, IDC_IMAGING_PAUSE, 0);
        test::gui::pumpMessages(std::chrono::milliseconds(100));
        seen = seenIn(dialog);
        test::gui::saveTestScreenshot(dialog);
        std::future<bool> answered = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDYES);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        test::gui::pumpUntil([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                             std::chrono::seconds(10));
        EXPECT_TRUE(answered.get());
      });
  EXPECT_EQ(seen.caption, L"Saving image: card-copy.img");
  EXPECT_EQ(seen.readErrors, L"Number of read errors: 2");
  EXPECT_EQ(seen.pauseText, L"&Resume");
  EXPECT_TRUE(seen.logShown);
  ASSERT_EQ(seen.logRows, 3);  // the start and the two bad sectors
  EXPECT_EQ(seen.firstLogRow.front(), L"Starting the creation of image file: card-copy.img");
  EXPECT_EQ(seen.firstLogRow.back(), L"1");
  expectImage(8192);
}

}  // namespace
}  // namespace orvicel::win32
