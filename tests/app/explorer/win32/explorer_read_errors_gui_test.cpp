// The explorer over the FAT32 fixture held by a disk that fails on demand:
// bad sectors during the deep scan and during a recovery show in the
// explorer's read-error dialog with their count, a device that goes away
// shows the wait window until it is back (the read then goes on, and the
// recovered files are whole), and closing the explorer during a wait asks
// whether to stop instead of closing.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/win32/explorer.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/language/ui_string_table.h"
#include "app/read_errors/win32/read_error_dialog_ids.h"
#include "disk/mount.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/disk/fake_device.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 120s;
constexpr std::uint32_t sectorBytes = 512;
// The fixture's layout (its truth file): one sector per cluster.
constexpr std::uint64_t fatStartSector = 32;
constexpr std::uint64_t dataStartSector = 1072;
// About a second and a half of waiting before the device answers again.
constexpr int reopensWhileGone = 150;

std::vector<std::byte> fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::byte> result(bytes.size());
  std::memcpy(result.data(), bytes.data(), bytes.size());
  return result;
}

std::uint32_t le32(const std::vector<std::byte>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint64_t sectorOfCluster(std::uint64_t cluster) { return dataStartSector + cluster - 2; }

// A sector as the dialog names it: "sector/cluster".
std::wstring sectorAndCluster(std::uint64_t sector) {
  return std::to_wstring(sector) + L"/" + std::to_wstring(sector - dataStartSector + 2);
}

// The last run of free clusters of the image: space that only the deep scan
// reads, from its first sector.
struct FreeRun {
  std::uint64_t firstSector = 0;
  std::uint64_t sectors = 0;
};
FreeRun lastFreeRun(const std::vector<std::byte>& image, std::uint64_t clusters) {
  FreeRun run;
  std::uint64_t cluster = clusters + 1;
  while (cluster >= 2 && (le32(image, fatStartSector * sectorBytes + cluster * 4) & 0x0FFFFFFF) != 0) --cluster;
  const std::uint64_t last = cluster;
  while (cluster >= 2 && (le32(image, fatStartSector * sectorBytes + cluster * 4) & 0x0FFFFFFF) == 0) --cluster;
  run.firstSector = sectorOfCluster(cluster + 1);
  run.sectors = last - cluster;
  return run;
}

// The first sector of a file of the root, found by its short name
// ("README  TXT") among the image's directory entries.
std::optional<std::uint64_t> firstSectorOf(const std::vector<std::byte>& image, std::string_view shortName) {
  for (std::size_t at = dataStartSector * sectorBytes; at + 32 <= image.size(); at += 32) {
    if (std::memcmp(image.data() + at, shortName.data(), 11) != 0 || static_cast<int>(image[at + 11]) == 0x0F) continue;
    const std::uint32_t high = static_cast<std::uint32_t>(image[at + 20]) | static_cast<std::uint32_t>(image[at + 21]) << 8;
    const std::uint32_t low = static_cast<std::uint32_t>(image[at + 26]) | static_cast<std::uint32_t>(image[at + 27]) << 8;
    return sectorOfCluster(high << 16 | low);
  }
  return std::nullopt;
}

class ExplorerReadErrorsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override {
    test::resetDiskState();
    image = fileBytes(test::fixtureImage("fat32"));
    ASSERT_EQ(image.size() % sectorBytes, 0u);
    disk = std::make_shared<test::FakeDisk>(image.size() / sectorBytes, sectorBytes);
    disk->bytes = image;
    opener = std::make_unique<test::FakeOpener>(disk);
    clusterCount = le32(image, 32) - dataStartSector;  // total sectors minus the reserved and FAT ones
  }

  void TearDown() override {
    fixture.close();
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
    opener.reset();
  }

  void open() {
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
    // Every open reaches the fake disk, whatever the path.
    ASSERT_TRUE(mountVolume(test::testDisk().volume, {.where = {.imagePath = u"fat32.img"}}).mounted);
    opened = fixture.open();
    ASSERT_NE(opened, nullptr);
  }

  bool scanEnded() const {
    return (GetMenuState(GetMenu(opened->window()), CMD_DEEP_SCAN, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }

  // Pumps until `done`, noting whether the wait window showed meanwhile.
  bool pumpWatchingTheWait(const std::function<bool()>& done) {
    return test::gui::pumpUntil(
        [&] {
          waitShown = waitShown || IsWindowVisible(opened->sideWindows().deviceWaitDialog());
          return done();
        },
        patience);
  }

  std::wstring errorCountShown() const {
    return test::gui::windowText(GetDlgItem(opened->sideWindows().readErrorDialog(), IDC_READ_ERROR_COUNT));
  }

  std::uint64_t rawFiles() {
    ResultLists& lists = fixture.exploration.lists;
    const std::lock_guard guard(lists.rawListLock);
    return lists.rawList.length / sizeof(ScanEntry);
  }

  int rowOf(std::wstring_view name) const { return test::listRowOf(opened->list().handle(), name); }

  void checkRow(std::wstring_view name) {
    HWND list = opened->list().handle();
    const int row = rowOf(name);
    ASSERT_GE(row, 0);
    test::focusListRow(list, row);
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  }

  // Recover (Alt+R) into `folder`: the dialogs run modally inside the
  // command, so a thread timer types the folder and watches the wait.
  void recoverInto(const std::filesystem::path& folder) {
    typedFolder_ = test::toUtf16(folder);
    typed_ = false;
    watched_ = opened;
    waitShownDuringRecovery_ = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, duringRecovery);
    SendMessageW(opened->window(), WM_COMMAND, CMD_RECOVER, 0);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(typed_) << "the output folder dialog came";
    waitShown = waitShownDuringRecovery_;
  }

  std::vector<std::byte> image;
  std::shared_ptr<test::FakeDisk> disk;
  std::unique_ptr<test::FakeOpener> opener;
  std::uint64_t clusterCount = 0;

  test::FixtureExplorer fixture;
  Explorer* opened = nullptr;
  bool waitShown = false;

 private:
  static void CALLBACK duringRecovery(HWND, UINT, UINT_PTR, DWORD) {
    waitShownDuringRecovery_ = waitShownDuringRecovery_ || IsWindowVisible(watched_->sideWindows().deviceWaitDialog());
    HWND dialog = test::dialogOfThisThreadWith(IDC_OUTPUT_PATH_EXPLORE_AFTER);
    if (dialog == nullptr || typed_) return;
    typed_ = true;
    SetDlgItemTextW(dialog, IDC_OUTPUT_PATH_FOLDER, asWide(typedFolder_.c_str()));
    CheckDlgButton(dialog, IDC_OUTPUT_PATH_EXPLORE_AFTER, BST_UNCHECKED);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }

  static inline Explorer* watched_ = nullptr;
  static inline std::u16string typedFolder_;
  static inline bool typed_ = false;
  static inline bool waitShownDuringRecovery_ = false;
};

TEST_F(ExplorerReadErrorsTest, TheDeepScanShowsItsBadSectorsAndWaitsForTheDeviceToComeBack) {
  const FreeRun run = lastFreeRun(image, clusterCount);
  ASSERT_GE(run.sectors, 8u) << "the fixture keeps free space at its end";
  // The scan's read of the run finds the device gone; once it is back the
  // run is read again and two of its sectors stay unreadable.
  disk->disconnectAtSector = static_cast<std::int64_t>(run.firstSector);
  disk->disconnectReopens = reopensWhileGone;
  disk->badSectors = {run.firstSector + 2, run.firstSector + 5};
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NE(opened->sideWindows().readErrorDialog(), nullptr);
  ASSERT_NE(opened->sideWindows().deviceWaitDialog(), nullptr);
  EXPECT_FALSE(IsWindowVisible(opened->sideWindows().readErrorDialog())) << "hidden until a read fails";

  ASSERT_TRUE(pumpWatchingTheWait([&] { return scanEnded(); })) << "the deep scan ends";
  EXPECT_TRUE(waitShown) << "the wait window showed while the device was gone";
  EXPECT_FALSE(IsWindowVisible(opened->sideWindows().deviceWaitDialog())) << "and went once it was back";
  EXPECT_FALSE(disk->gone.load());

  // The carving may read a sector again past its buffer: each failed read counts.
  const std::uint64_t counted = test::testDisk().source.readErrorState().errorCount();
  EXPECT_GE(counted, 2u);
  ASSERT_TRUE(test::gui::pumpUntil([&] { return errorCountShown() == std::to_wstring(counted); }, 10s))
      << "the dialog shows the count";
  EXPECT_TRUE(IsWindowVisible(opened->sideWindows().readErrorDialog()));
  const std::wstring sector = test::gui::windowText(GetDlgItem(opened->sideWindows().readErrorDialog(), IDC_READ_ERROR_SECTOR));
  EXPECT_TRUE(sector == sectorAndCluster(run.firstSector + 2) || sector == sectorAndCluster(run.firstSector + 5));
  EXPECT_EQ(rawFiles(), 2u) << "the scan still carved the two deleted files";
  test::gui::saveTestScreenshot(opened->sideWindows().readErrorDialog());

  // Next hides the dialog; the explorer goes on.
  SendMessageW(opened->sideWindows().readErrorDialog(), WM_COMMAND, IDC_READ_ERROR_NEXT, 0);
  EXPECT_FALSE(IsWindowVisible(opened->sideWindows().readErrorDialog()));
}

TEST_F(ExplorerReadErrorsTest, ARecoveryWaitsForTheDeviceAndCountsItsBadSector) {
  const std::optional<std::uint64_t> readme = firstSectorOf(image, "README  TXT");
  const std::optional<std::uint64_t> oneByte = firstSectorOf(image, "ONE-BYTEBIN");
  ASSERT_TRUE(readme && oneByte);
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(test::gui::pumpUntil([&] { return scanEnded() && !opened->listingRunning() && rowOf(L"README.TXT") >= 0; },
                                   patience));
  EXPECT_FALSE(IsWindowVisible(opened->sideWindows().readErrorDialog())) << "the clean disk gave no error";

  disk->disconnectAtSector = static_cast<std::int64_t>(*readme);
  disk->disconnectReopens = reopensWhileGone;
  disk->badSectors = {*oneByte};
  for (const wchar_t* name : {L"README.TXT", L"one-byte.bin", L"Grüße.txt"}) ASSERT_NO_FATAL_FAILURE(checkRow(name));
  const test::ScratchFolder output("explorer-read-errors");
  ASSERT_NO_FATAL_FAILURE(recoverInto(output.path()));

  EXPECT_TRUE(waitShown) << "the wait window showed while the device was gone";
  EXPECT_FALSE(IsWindowVisible(opened->sideWindows().deviceWaitDialog()));
  const std::vector<test::TruthRow> truth = test::truthRows("fat32");
  auto truthOf = [&](std::string_view path) {
    for (const test::TruthRow& row : truth) {
      if (row.path == path) return row.sha256;
    }
    return std::string();
  };
  EXPECT_EQ(test::sha256OfFile(output.path() / "README.TXT"), truthOf("/README.TXT")) << "read again once back";
  EXPECT_EQ(test::sha256OfFile(output.path() / u8"Grüße.txt"), truthOf("/Grüße.txt"));
  ASSERT_TRUE(test::gui::pumpUntil([&] { return errorCountShown() == L"1"; }, 10s));
  EXPECT_TRUE(IsWindowVisible(opened->sideWindows().readErrorDialog()));
  EXPECT_EQ(test::gui::windowText(GetDlgItem(opened->sideWindows().readErrorDialog(), IDC_READ_ERROR_SECTOR)), sectorAndCluster(*oneByte));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(opened->sideWindows().readErrorDialog(), IDC_READ_ERROR_EXIT)))
      << "no scan runs that Exit could pause";
}

TEST_F(ExplorerReadErrorsTest, ClosingDuringAWaitAsksAndTheExplorerStays) {
  const FreeRun run = lastFreeRun(image, clusterCount);
  // The device never comes back.
  disk->disconnectAtSector = static_cast<std::int64_t>(run.firstSector);
  disk->disconnectReopens = -1;
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(test::gui::pumpUntil([&] { return IsWindowVisible(opened->sideWindows().deviceWaitDialog()) != FALSE; }, patience))
      << "the scan meets the vanished device";

  // No: nothing changes, the reader still waits.
  std::future<bool> asked = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDNO);
  SendMessageW(opened->window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(asked.get()) << "closing asks whether to stop";
  EXPECT_TRUE(IsWindow(opened->window()));
  EXPECT_TRUE(test::testDisk().source.waitingForDevice());
  EXPECT_FALSE(fixture.exploration.control.abortAll.load());

  // Yes: the wait and the scan end; the explorer still stays.
  asked = test::answerMessageBox(uiStrings.szWaitingForDevice.data(), IDYES);
  SendMessageW(opened->window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(asked.get());
  EXPECT_TRUE(IsWindow(opened->window()));
  EXPECT_TRUE(fixture.exploration.control.abortAll.load());
  ASSERT_TRUE(test::gui::pumpUntil([&] { return !test::testDisk().source.waitingForDevice() && scanEnded(); }, patience));
  EXPECT_FALSE(IsWindowVisible(opened->sideWindows().deviceWaitDialog()));

  // A later close closes.
  SendMessageW(opened->window(), WM_CLOSE, 0, 0);
  test::gui::pumpUntilIdle();
  EXPECT_EQ(opened->window(), nullptr);
}

}  // namespace
}  // namespace orvicel::win32
