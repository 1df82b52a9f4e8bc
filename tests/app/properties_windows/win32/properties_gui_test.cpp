// The properties and the file-size dialog from the explorer over fixture
// images, as a user opens them on the focused row: what they show of files,
// folders and a virtual folder, and a size set for recovery that the
// recovery writes while the image stays as it was. Screenshots of the
// dialogs go to the build folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/win32/explorer.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/startup/program_wiring.h"
#include "app/win32/explorer_properties.h"
#include "disk/mount.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "tests/app/explorer/win32/explorer_test_driving.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/test_screenshot.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// The modal dialog that a command opens is handled from a thread timer
// inside its own loop: `act` runs once the dialog holding `controlId` is up.
struct ModalStep {
  // The control whose dialog the step waits for; it tells the awaited dialog apart from other
  // dialogs of the thread.
  int controlId = 0;
  // Must close the dialog, or the command's SendMessageW never returns.
  std::function<void(HWND)> act;
  // Set before `act` runs, so a timer tick dispatched while `act` pumps messages does not run it a
  // second time.
  bool done = false;
};
// A global because a TIMERPROC gets no context. It points at the stack ModalStep of commandOnRow
// only while that call runs, and is null otherwise.
ModalStep* currentStep = nullptr;

// Runs on every tick of the thread timer, which the dialog's own modal loop dispatches. It does
// nothing until a dialog holding the control exists.
void CALLBACK runModalStep(HWND, UINT, UINT_PTR, DWORD) {
  if (currentStep == nullptr || currentStep->done) return;
  const HWND dialog = test::dialogOfThisThreadWith(currentStep->controlId);
  if (dialog == nullptr) return;
  currentStep->done = true;
  currentStep->act(dialog);
}

std::wstring itemText(HWND dialog, int id) { return test::gui::windowText(GetDlgItem(dialog, id)); }

class PropertiesGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  // On NTFS the MFT pass must complete before the explorer lists anything. The properties get the
  // volume before the explorer opens, so its commands are offered from the first row.
  void open(const char* fixture) {
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(
        mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage(fixture))}}).mounted);
    if (test::testDisk().volume.fsKind == FsKind::ntfs) {
      resetForMftPass(exploration.control);
      MftPassEvents quiet;
      ASSERT_EQ(readMftPass(test::testDisk().volume, exploration.mftRecordResults(), quiet), MftPassEnd::completed);
    }
    properties.explore(&test::testDisk().volume);
    explorer = openExplorer(test::fixtureExplorerSetup(wiring, exploration, loop, commands, 0));
    ASSERT_TRUE(explorer);
    list = GetDlgItem(explorer->window(), IDC_EXPLORER_LIST);
  }

  // The explorer and its workers stop first, before the properties drop the volume and the source
  // closes under them.
  void TearDown() override {
    test::closeExplorerAndStopWorkers(explorer);
    properties.explore(nullptr);
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
  }

  int rowOf(std::wstring_view name) const { return test::listRowOf(list, name); }

  // Waits until the listing has finished and the row is present, for up to 30 s.
  bool waitForRow(std::wstring_view name) {
    return test::gui::pumpUntil([&] { return !explorer->listingRunning() && rowOf(name) >= 0; }, 30s);
  }

  void openFolder(std::wstring_view name) {
    ASSERT_TRUE(waitForRow(name));
    test::focusListRow(list, rowOf(name));
    // IDOK on a focused folder row opens that folder.
    SendMessageW(explorer->window(), WM_COMMAND, IDOK, 0);
  }

  // Runs an explorer command on the row named `name` and hands the modal
  // dialog (the one holding `controlId`) to `act`, which must close it.
  void commandOnRow(std::wstring_view name, int command, int controlId, std::function<void(HWND)> act) {
    ASSERT_TRUE(waitForRow(name)) << std::string(name.begin(), name.end());
    test::focusListRow(list, rowOf(name));
    ModalStep step{controlId, std::move(act)};
    currentStep = &step;
    // The timer must exist before SendMessageW, because that call returns only after the modal
    // dialog closes. Its 20 ms ticks are handled inside the dialog's loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, runModalStep);
    SendMessageW(explorer->window(), WM_COMMAND, command, 0);
    KillTimer(nullptr, timer);
    // Cleared so a late tick finds no step that points at the dead stack object.
    currentStep = nullptr;
    ASSERT_TRUE(step.done) << "the dialog of command " << command << " came";
  }

  // What the properties of a row show, with a screenshot under `shot`.
  std::map<int, std::wstring> propertiesOf(std::wstring_view name, std::string_view shot) {
    // Key 0 holds the dialog's caption. Only controls that exist are recorded, so a folder's
    // dialog has no size entry. Read-only is stored as "x" only when it is checked.
    std::map<int, std::wstring> shown;
    commandOnRow(name, CMD_PROPERTIES, IDC_PROPERTIES_NAME, [&](HWND dialog) {
      for (const int id : {IDC_PROPERTIES_NAME, IDC_PROPERTIES_TYPE, IDC_PROPERTIES_APPLICATION,
                           IDC_PROPERTIES_LOCATION, IDC_PROPERTIES_SIZE, IDC_PROPERTIES_DATE, IDC_PROPERTIES_FRAGMENTS,
                           IDC_PROPERTIES_APPLICATION_LABEL}) {
        if (GetDlgItem(dialog, id) != nullptr) shown[id] = itemText(dialog, id);
      }
      shown[0] = test::gui::windowText(dialog);
      if (IsDlgButtonChecked(dialog, IDC_PROPERTIES_READ_ONLY) == BST_CHECKED) shown[IDC_PROPERTIES_READ_ONLY] = L"x";
      // Pumping first lets the dialog finish painting before the screenshot.
      test::gui::pumpUntilIdle();
      test::gui::saveTestScreenshot(dialog, shot);
      // Posted rather than sent, so the dialog closes from its own loop after `act` returns.
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    return shown;
  }

  // FILESIZE on the row: `text` in `unit` of the list, then OK.
  void setSize(std::wstring_view name, const std::wstring& text, int unit) {
    commandOnRow(name, CMD_EDIT_FILE_SIZE, IDC_FILE_SIZE_VALUE, [&](HWND dialog) {
      EXPECT_EQ(test::gui::windowText(dialog), std::wstring(name));
      // Keeps the size the dialog proposed before it is overwritten.
      proposedSize = itemText(dialog, IDC_FILE_SIZE_VALUE);
      SetDlgItemTextW(dialog, IDC_FILE_SIZE_VALUE, text.c_str());
      // `unit` is a combo index: index 1 with "3" gives 3 × 1024 = 3072 bytes, and index 0 with
      // "4096" gives 4096 bytes.
      SendDlgItemMessageW(dialog, IDC_FILE_SIZE_UNIT, CB_SETCURSEL, static_cast<WPARAM>(unit), 0);
      test::gui::pumpUntilIdle();
      test::gui::saveTestScreenshot(dialog, "file-size");
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
  }

  std::uint64_t listedSize(std::wstring_view name) const {
    // The size of the row's record in the current listing, not the one on the volume.
    return explorer->list().current()->record(static_cast<std::size_t>(rowOf(name))).size.get();
  }

  ProgramWiring wiring;
  Exploration exploration;
  OuterLoopState loop;
  // As the program offers them: the properties beside the help.
  ExplorerProperties properties{wiring.saving().carved};
  ExplorerCommandTable commands = test::commandTableWithHelp([](HWND) {}, properties);
  ExplorerHandle explorer;
  HWND list = nullptr;
  std::wstring proposedSize;
};

TEST_F(PropertiesGuiTest, AFat32FileShowsItsSizeTypeDateAndOnePiece) {
  ASSERT_NO_FATAL_FAILURE(open("fat32"));
  const std::map<int, std::wstring> shown = propertiesOf(L"README.TXT", "fat32-file");
  // Key 0 is the dialog's caption.
  EXPECT_EQ(shown.at(0), L"Properties README.TXT");
  EXPECT_EQ(shown.at(IDC_PROPERTIES_NAME), L"README.TXT");
  // 700 B is under 1024, so no unit cut applies.
  EXPECT_EQ(shown.at(IDC_PROPERTIES_SIZE), L"700 B (bytes: 700)");
  EXPECT_EQ(shown.at(IDC_PROPERTIES_FRAGMENTS), L"1");
  EXPECT_TRUE(shown.at(IDC_PROPERTIES_TYPE).ends_with(L"(.TXT)"));
  EXPECT_FALSE(shown.at(IDC_PROPERTIES_APPLICATION).empty());
  EXPECT_TRUE(shown.at(IDC_PROPERTIES_DATE).ends_with(L"(local time)"));
  EXPECT_EQ(shown.at(IDC_PROPERTIES_APPLICATION_LABEL), L"Opens with:");
}

TEST_F(PropertiesGuiTest, FoldersAndTheVirtualFoldersSayWhatTheyAre) {
  ASSERT_NO_FATAL_FAILURE(open("fat32"));
  std::map<int, std::wstring> shown = propertiesOf(L"Documents", "fat32-folder");
  EXPECT_EQ(shown.at(IDC_PROPERTIES_TYPE), L"File folder");
  // A folder's dialog has no size control at all.
  EXPECT_EQ(shown.count(IDC_PROPERTIES_SIZE), 0u) << "a folder's dialog has no size";
  shown = propertiesOf(L"Lost files", "fat32-lost-files");
  EXPECT_EQ(shown.at(IDC_PROPERTIES_TYPE), L"Virtual folder of file system entries");
  // Inside a virtual folder the location is the volume text.
  EXPECT_EQ(shown.at(IDC_PROPERTIES_LOCATION), L"Fixture (image)");
}

TEST_F(PropertiesGuiTest, AnNtfsFileShowsItsPiecesAndAUtcTime) {
  ASSERT_NO_FATAL_FAILURE(open("ntfs"));
  ASSERT_NO_FATAL_FAILURE(openFolder(L"Fragmented"));
  const std::map<int, std::wstring> shown = propertiesOf(L"interleaved A.bin", "ntfs-fragmented");
  // 65 869 / 1024 ≈ 64.3 is cut to 64 KB.
  EXPECT_EQ(shown.at(IDC_PROPERTIES_SIZE), L"64 KB (bytes: 65 869)");
  // istat lists its clusters as 2659, 2661, 2663 and 617-630.
  EXPECT_EQ(shown.at(IDC_PROPERTIES_FRAGMENTS), L"4");
  EXPECT_TRUE(shown.at(IDC_PROPERTIES_DATE).ends_with(L" UTC"));
}

TEST_F(PropertiesGuiTest, ASizeSetForRecoveryIsSavedAndTheImageStaysAsItWas) {
  const std::filesystem::path image = test::fixtureImage("fat32");
  // Hashed before mounting, to compare with the image after the recovery.
  const std::string imageBefore = test::sha256OfFile(image);
  ASSERT_NO_FATAL_FAILURE(open("fat32"));
  ASSERT_NO_FATAL_FAILURE(setSize(L"README.TXT", L"3", 1));
  // The dialog first proposed the 700 bytes the file system keeps.
  EXPECT_EQ(proposedSize, L"700");
  EXPECT_EQ(listedSize(L"README.TXT"), 3072u);
  EXPECT_EQ(propertiesOf(L"README.TXT", "fat32-resized").at(IDC_PROPERTIES_SIZE), L"3 KB (bytes: 3 072)");

  const test::ScratchFolder output("properties-resized");
  // The output dialog is found by its explore-after box. That box is cleared so no explorer opens
  // on the output.
  commandOnRow(L"README.TXT", CMD_RECOVER, IDC_OUTPUT_PATH_EXPLORE_AFTER, [&](HWND dialog) {
    SetDlgItemTextW(dialog, IDC_OUTPUT_PATH_FOLDER, asWide(test::toUtf16(output.path()).c_str()));
    CheckDlgButton(dialog, IDC_OUTPUT_PATH_EXPLORE_AFTER, BST_UNCHECKED);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const std::filesystem::path saved = output.path() / "README.TXT";
  // The recovery runs on worker threads, so the file is polled until it appears with the set size.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return std::filesystem::exists(saved) && std::filesystem::file_size(saved) == 3072; }, 30s))
      << "the recovery writes the size that was set";
  // The explorer and the source are closed so nothing holds the image while it is hashed again.
  test::closeExplorerAndStopWorkers(explorer);
  test::testDisk().source.closeSource();
  EXPECT_EQ(test::sha256OfFile(image), imageBefore) << "nothing is written to the image";
}

// The set size lives only in the listing: a refresh reads the file system again and brings back
// the 1 byte.
TEST_F(PropertiesGuiTest, ARefreshBringsBackTheSizeTheFileSystemKeeps) {
  ASSERT_NO_FATAL_FAILURE(open("fat32"));
  ASSERT_NO_FATAL_FAILURE(setSize(L"one-byte.bin", L"4096", 0));
  EXPECT_EQ(listedSize(L"one-byte.bin"), 4096u);
  SendMessageW(explorer->window(), WM_COMMAND, CMD_REFRESH, 0);
  ASSERT_TRUE(waitForRow(L"one-byte.bin"));
  EXPECT_EQ(listedSize(L"one-byte.bin"), 1u);
}

// The properties in a table beside another command, which also hands each
// explorer's window to what follows the explorer from its opening.
TEST(PropertiesInTheCommandTable, RunTheirOwnCommandsOnlyAndOnlyWhileAVolumeIsExplored) {
  ProgramWiring wiring;
  ExplorerProperties properties{wiring.saving().carved};
  // A table holding only the properties, without the help command.
  ExplorerCommandTable table = test::commandTableOf(properties);
  std::vector<ExplorerFeature> ran;
  HWND opened = nullptr;
  table.add(ExplorerFeature::miniatures, [&ran](HWND, const auto&) { ran.push_back(ExplorerFeature::miniatures); });
  table.addOpenedListener([&opened](HWND explorer) { opened = explorer; });
  // The desktop window is a real HWND that needs no setup.
  const HWND explorer = GetDesktopWindow();

  table.explorerOpened(explorer);
  EXPECT_EQ(opened, explorer);
  // Properties are offered only after explore() has been given a volume.
  EXPECT_FALSE(table.offers(ExplorerFeature::properties)) << "nothing is explored";
  EXPECT_FALSE(table.offers(ExplorerFeature::hexView)) << "not in the table";
  EXPECT_TRUE(table.offers(ExplorerFeature::miniatures));
  // Before a volume is explored, the properties' own commands run nothing, so only the miniatures
  // action is recorded.
  table.run(ExplorerFeature::miniatures, explorer, std::nullopt);
  table.run(ExplorerFeature::properties, explorer, std::nullopt);
  table.run(ExplorerFeature::editFileSize, explorer, std::nullopt);
  EXPECT_EQ(ran, std::vector<ExplorerFeature>{ExplorerFeature::miniatures});
  // After this both of the properties' commands are offered.
  properties.explore(&test::testDisk().volume);
  EXPECT_TRUE(table.offers(ExplorerFeature::properties));
  EXPECT_TRUE(table.offers(ExplorerFeature::editFileSize));
}

}  // namespace
}  // namespace orvicel::win32
