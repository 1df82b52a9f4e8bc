// Scan sessions through the explorer over the FAT32 fixture: the deep scan
// paused part way, the session saved with Save session, the explorer
// closed by Load session, the file opened again as the program opens it
// (the source it names selected and mounted, the lists loaded before the
// new explorer opens), the same folders and carved files listed, the scan
// let go from where it stood to its end, and the carved files recovered
// whole, each once, as a scan that was never stopped recovers them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/win32/explorer.h"
#include "app/explorer/win32/explorer_session_features.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/session_windows/win32/session_opening.h"
#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "resources/dialogs/dialog_ids.h"
#include "resources/dialogs/explorer_ids.h"
#include "scan/exploration.h"
#include "scan/session/session_restore.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// Folder listings get 30 s. A deep scan that has to run on to its end gets eight times that.
constexpr auto listingPatience = 30s;
constexpr auto scanPatience = 240s;

// The recovery's output-folder dialog, answered from a thread timer while
// the recovery runs it modally.
std::u16string outputFolder;
// Set once the output-folder dialog has been filled and confirmed. This stops the timer from
// searching again and lets the test assert that the dialog appeared. It must be reset before each
// recovery.
bool outputTyped = false;

// This is an EnumThreadWindows callback. A window counts as the output-folder dialog only when it
// is visible and holds the explore-after checkbox. Any other window returns TRUE so the
// enumeration goes on; the dialog itself returns FALSE once it is answered. IDOK is posted, not
// sent, so the dialog's own modal loop handles it after this callback returns.
BOOL CALLBACK answerOutputDialog(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || GetDlgItem(window, IDC_OUTPUT_PATH_EXPLORE_AFTER) == nullptr) return TRUE;
  outputTyped = true;
  SetDlgItemTextW(window, IDC_OUTPUT_PATH_FOLDER, asWide(outputFolder.c_str()));
  CheckDlgButton(window, IDC_OUTPUT_PATH_EXPLORE_AFTER, BST_UNCHECKED);
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// A thread timer with no window fires from whatever loop is pumping messages on this thread. That
// includes the modal dialog loop inside CMD_RECOVER, so this is how the dialog gets answered while
// SendMessageW is still blocked.
void CALLBACK typeOutputFolder(HWND, UINT, UINT_PTR, DWORD) {
  if (!outputTyped) EnumThreadWindows(GetCurrentThreadId(), answerOutputDialog, 0);
}

// The question at the scan's end ("save results?"), answered Yes.
bool saveQuestionAnswered = false;

// A window is taken as the question only when it is visible and holds both a control with id
// 0xFFFF and a Yes button. Every other window lets the enumeration go on.
BOOL CALLBACK answerYes(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || GetDlgItem(window, 0xFFFF) == nullptr || GetDlgItem(window, IDYES) == nullptr) {
    return TRUE;
  }
  saveQuestionAnswered = true;
  PostMessageW(window, WM_COMMAND, IDYES, 0);
  return FALSE;
}

// The flag guard keeps later ticks from posting Yes to an unrelated box once the question has been
// answered.
void CALLBACK answerSaveQuestion(HWND, UINT, UINT_PTR, DWORD) {
  if (!saveQuestionAnswered) EnumThreadWindows(GetCurrentThreadId(), answerYes, 0);
}

// Each test gets a fresh fixture. Its wiring, loop state, session features and command table are
// shared by the explorer before the reload and the one after it. The features' file chooser always
// answers with sessionFile, so Save session and Load session both use one path.
class ExplorerSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  // Sector buffers are allocated once per test, before any mount. TearDown closes the source
  // again.
  void SetUp() override {
    sessionFile = scratch.path() / "scan.ovs";
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
  }

  // The explorer is closed and its workers are stopped before the source is closed beneath them.
  void TearDown() override {
    closeExplorer();
    test::gui::pumpUntilIdle();
    test::testDisk().source.closeSource();
  }

  void mount(const std::u16string& image) {
    ASSERT_TRUE(mountVolume(test::testDisk().volume, {.where = {.imagePath = image}}).mounted);
  }

  // Builds the explored volume around the given exploration and hands it to the features, so
  // session commands act on it. It then opens an explorer over it. With a resume value the
  // explorer starts from the saved scan position; nullopt starts a fresh scan. The explored object
  // must outlive the explorer, which is why closeExplorer detaches it only after the reset.
  void openOn(Exploration& exploration, std::optional<SessionScanResume> resume) {
    explored = std::make_unique<SessionExplored>(SessionExplored{.volume = test::testDisk().volume,
                                                                 .exploration = exploration,
                                                                 .loop = loop,
                                                                 .record = nullptr,
                                                                 .imagePath = test::toUtf16(test::fixtureImage("fat32")),
                                                                 .driveLetter = 0,
                                                                 .diskIndex = -1,
                                                                 .protectedSource = {}});
    features.explore(explored.get());
    explorer = openExplorer(test::fixtureExplorerSetup(wiring, exploration, loop, commands, 0, resume));
    ASSERT_TRUE(explorer);
    opened = explorer.get();
    list = GetDlgItem(opened->window(), IDC_EXPLORER_LIST);
  }

  // Safe to call twice because of the null check. After Load session the window has already
  // destroyed itself, so DestroyWindow runs only when a window remains. The workers are still
  // stopped in that case.
  void closeExplorer() {
    if (!explorer) return;
    if (opened->window() != nullptr) DestroyWindow(opened->window());
    EXPECT_TRUE(stopExplorerWorkers(*explorer, 30s)) << "every worker ends when asked";
    explorer.reset();
    features.explore(nullptr);
  }

  // Reads the first column of every row, in list order.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> shown;
    for (int row = 0; row < test::gui::listViewRowCount(list); ++row) shown.push_back(test::gui::listViewCellText(list, row, 0));
    return shown;
  }

  // Returns the index of the first matching row, or -1 when no row has that name.
  int rowOf(std::wstring_view name) const {
    const std::vector<std::wstring> shown = names();
    const auto at = std::find(shown.begin(), shown.end(), name);
    return at == shown.end() ? -1 : static_cast<int>(at - shown.begin());
  }

  // Pumps messages until listing has stopped and the row is present. Both conditions matter,
  // because rows can appear while a listing is still filling the list.
  bool listed(std::wstring_view name) {
    return test::gui::pumpUntil([&] { return !opened->listingRunning() && rowOf(name) >= 0; }, listingPatience);
  }

  // Rows are first cleared with index -1, so the command that follows acts on exactly one focused,
  // selected row.
  void focus(int row) {
    SetFocus(list);
    ListView_SetItemState(list, -1, 0, LVIS_FOCUSED | LVIS_SELECTED);
    ListView_SetItemState(list, row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  }

  // The root's rows, then the RAW files folder's, each as listed; back at
  // the root after.
  std::vector<std::wstring> rootAndRawRows() {
    EXPECT_TRUE(listed(L"README.TXT"));
    std::vector<std::wstring> rows = names();
    focus(rowOf(L"RAW files"));
    SendMessageW(opened->window(), WM_COMMAND, IDOK, 0);
    // README.TXT disappearing from the list shows that the view has moved into the RAW files
    // folder.
    EXPECT_TRUE(test::gui::pumpUntil([&] { return !opened->listingRunning() && rowOf(L"README.TXT") < 0; },
                                     listingPatience));
    const std::vector<std::wstring> raw = names();
    rows.insert(rows.end(), raw.begin(), raw.end());
    // CMD_BACK returns to the root, so the call leaves the view where it found it.
    SendMessageW(opened->window(), WM_COMMAND, CMD_BACK, 0);
    EXPECT_TRUE(listed(L"README.TXT"));
    return rows;
  }

  // The buffer is zero-filled, so a command missing from the menu reads as an empty string.
  std::wstring menuText(UINT command) const {
    wchar_t text[128]{};
    GetMenuStringW(GetMenu(opened->window()), command, text, 128, MF_BYCOMMAND);
    return text;
  }

  // A grayed Deep scan item is taken to mean the scan has ended.
  bool scanEnded() const {
    return (GetMenuState(GetMenu(opened->window()), CMD_DEEP_SCAN, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }

  // The raw list holds consecutive ScanEntry records, so its byte length divided by the record
  // size gives the count. The lock is held because the scan thread appends to the list.
  std::uint64_t rawEntries(Exploration& exploration) {
    ResultLists& lists = exploration.lists;
    const std::lock_guard guard(lists.rawListLock);
    return lists.rawList.length / sizeof(ScanEntry);
  }

  test::ScratchFolder scratch{"explorer-session"};
  std::filesystem::path sessionFile;
  ProgramWiring wiring;
  OuterLoopState loop;
  ExplorerSessionFeatures features{GetModuleHandleW(nullptr), [this](HWND, SessionFileDialog) {
                                     return std::optional<SessionFileChoice>({test::toUtf16(sessionFile), 1});
                                   }};
  ExplorerCommandTable commands = test::commandTableOf(features);
  std::unique_ptr<SessionExplored> explored;
  ExplorerHandle explorer;
  Explorer* opened = nullptr;
  HWND list = nullptr;
};

TEST_F(ExplorerSessionTest, Fat32ScanSavedPartWayLoadsIntoANewExplorerAndFinishesAsAStraightScan) {
  const std::u16string image = test::toUtf16(test::fixtureImage("fat32"));
  // The drive settings the scan runs with go into the session (a FAT copy
  // choice, which changes nothing without a kind named).
  DriveSettings scanned;
  // 1 is a value that can be told apart from the default. The reloaded session must hand it back
  // for the mount.
  scanned.fatCopy = 1;
  setCurrentDriveSettings(test::testDisk().volume, &scanned);
  // The RAII guard clears the current drive settings even when an ASSERT leaves the test early.
  struct SettingsBack {
    ~SettingsBack() { setCurrentDriveSettings(test::testDisk().volume, nullptr); }
  } settingsBack;
  ASSERT_NO_FATAL_FAILURE(mount(image));
  auto first = std::make_unique<Exploration>();
  ASSERT_NO_FATAL_FAILURE(openOn(*first, std::nullopt));
  EXPECT_TRUE((GetMenuState(GetMenu(opened->window()), CMD_SAVE_SESSION, MF_BYCOMMAND) & MF_GRAYED) == 0);

  // The fixture's scan ends within moments of its start: it is held
  // before it begins (as a read-error dialog holds it), so it parks after
  // its first run of free clusters.
  first->control.requestPause();
  ASSERT_TRUE(listed(L"README.TXT"));
  // Stopping on either a parked scan or an ended one lets the wait fail fast if the pause came too
  // late. The next line then tells which of the two happened.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return first->control.parkedInPause.load() || scanEnded(); }, scanPatience));
  ASSERT_FALSE(scanEnded()) << "the scan was paused before its end";
  const std::vector<std::wstring> before = rootAndRawRows();
  // Kept so the reloaded lists can be compared before the scan goes on.
  const std::uint64_t rawBefore = rawEntries(*first);

  // The session keeps where the user is and what they keep as favourites.
  focus(rowOf(L"Old stuff"));
  SendMessageW(opened->window(), WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(listed(L"_otes.txt"));
  SendMessageW(opened->window(), WM_COMMAND, CMD_ADD_FAVORITE, 0);
  const std::wstring favorite = menuText(CMD_FIRST_FAVORITE);
  ASSERT_EQ(favorite, L"&1  X:\\Old stuff\\");

  SendMessageW(opened->window(), WM_COMMAND, CMD_SAVE_SESSION, 0);
  ASSERT_TRUE(std::filesystem::exists(sessionFile)) << "the session was written";
  EXPECT_TRUE(first->control.pauseRequested.load()) << "a scan paused by the user stays paused after the save";

  // Load session closes the explorer without the question.
  SendMessageW(opened->window(), WM_COMMAND, CMD_LOAD_SESSION, 0);
  // A null window shows the explorer closed itself, without the close question.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return opened->window() == nullptr; }, listingPatience));
  EXPECT_TRUE(loop.sessionReloadRequested);
  const std::optional<std::u16string> chosen = features.takeChosenSession();
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(features.takeChosenSession()) << "the choice is handed over once";
  // The workers are stopped before the first exploration is freed, and the source is closed. The
  // session then reopens it just as the program would.
  closeExplorer();
  first.reset();
  test::testDisk().source.closeSource();

  // Opened as the program opens it: the source the file names, mounted,
  // then the lists loaded into a new exploration.
  SessionOpening opening;
  // Reads the file, selects the source it names into loop.selected and marks a session load as
  // pending.
  ASSERT_TRUE(opening.choose(nullptr, *chosen, loop, DriveTables{}));
  EXPECT_EQ(opening.settings().fatCopy, 1) << "the drive settings the session was scanned with, for the mount";
  ASSERT_NE(loop.selected, nullptr);
  EXPECT_TRUE(loop.sessionLoadPending);
  EXPECT_EQ(loop.selected->imagePath.get(), image);
  ASSERT_NO_FATAL_FAILURE(mount(loop.selected->imagePath.get()));
  auto second = std::make_unique<Exploration>();
  // Consumes the pending flag, fills the second exploration from the file and returns where the
  // scan stood.
  const std::optional<SessionScanResume> resume =
      opening.load(GetModuleHandleW(nullptr), nullptr, test::testDisk().volume, *second, loop);
  ASSERT_TRUE(resume);
  EXPECT_FALSE(loop.sessionLoadPending);
  EXPECT_TRUE(resume->paused);
  EXPECT_FALSE(resume->finished);
  EXPECT_GT(resume->position.currentCluster, 0u) << "saved part way";
  EXPECT_EQ(rawEntries(*second), rawBefore);

  ASSERT_NO_FATAL_FAILURE(openOn(*second, resume));
  EXPECT_TRUE(listed(L"_otes.txt")) << "the folder the session was saved in is listed";
  EXPECT_EQ(menuText(CMD_FIRST_FAVORITE), favorite);
  // GetMenuState returns -1 when the item is no longer in the menu.
  EXPECT_EQ(GetMenuState(GetMenu(opened->window()), CMD_NO_FAVORITES, MF_BYCOMMAND), static_cast<UINT>(-1))
      << "the placeholder of an empty menu is gone";
  EXPECT_EQ(SendMessageW(opened->bars().pathCombo(), CB_GETCOUNT, 0, 0), 3)
      << "the path box offers the saved history";
  // Goes up from Old stuff to the root, so rootAndRawRows starts from the same place as before the
  // save.
  SendMessageW(opened->window(), WM_COMMAND, CMD_UP, 0);
  EXPECT_EQ(rootAndRawRows(), before) << "the same folders and carved files are listed";
  ASSERT_TRUE(test::gui::pumpUntil([&] { return second->control.parkedInPause.load(); }, scanPatience))
      << "the session's scan waits paused";
  EXPECT_EQ(menuText(CMD_DEEP_SCAN), L"&Resume scan\tF10");
  test::gui::saveTestScreenshot(opened->window());

  // F10 lets it go on to its end, where Yes to the question saves the
  // finished session over the same file.
  saveQuestionAnswered = false;
  // The timer is armed before the command. It then answers the question from within the pump,
  // whenever the scan reaches its end.
  const UINT_PTR questionTimer = SetTimer(nullptr, 0, 20, answerSaveQuestion);
  SendMessageW(opened->window(), WM_COMMAND, CMD_DEEP_SCAN, 0);
  EXPECT_TRUE(test::gui::pumpUntil([&] { return scanEnded(); }, scanPatience)) << "the scan goes on to its end";
  KillTimer(nullptr, questionTimer);
  ASSERT_TRUE(scanEnded());
  EXPECT_TRUE(saveQuestionAnswered);
  EXPECT_EQ(rawEntries(*second), 2u) << "nothing carved before the pause is carved again";
  // Reads only the trailer of the file written at the end, which shows the finished flag and the
  // raw count.
  const SessionTrailerRead finished = peekSessionFile(test::toUtf16(sessionFile));
  ASSERT_TRUE(finished.trailer);
  EXPECT_EQ(finished.trailer->scanFinished.get(), 1u);
  EXPECT_EQ(finished.trailer->rawCount.get(), 2u);

  // The carved files recovered: the two deleted files of the truth, whole,
  // as the uninterrupted scan of the same fixture recovers them.
  focus(rowOf(L"RAW files"));
  SendMessageW(opened->window(), WM_COMMAND, IDOK, 0);
  // Three rows in the RAW folder; rows 1 and 2 are toggled with the space key.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return !opened->listingRunning() && names().size() == 3; }, listingPatience));
  for (int row : {1, 2}) {
    focus(row);
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  }
  const test::ScratchFolder output("explorer-session-raw");
  outputFolder = test::toUtf16(output.path());
  outputTyped = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, typeOutputFolder);
  SendMessageW(opened->window(), WM_COMMAND, CMD_RECOVER, 0);
  KillTimer(nullptr, timer);
  ASSERT_TRUE(outputTyped);
  // The two files the truth lists as deleted, by hash. Comparing the sets shows that the recovered
  // content matches them.
  std::set<std::string> expected;
  for (const test::TruthRow& row : test::truthRows("fat32")) {
    if (row.path == "/DELROOT.TXT" || row.path == "/Old stuff/notes.txt") expected.insert(row.sha256);
  }
  std::set<std::string> recovered;
  for (const auto& file : std::filesystem::recursive_directory_iterator(output.path())) {
    if (file.is_regular_file()) recovered.insert(test::sha256OfFile(file.path()));
  }
  EXPECT_EQ(expected.size(), 2u);
  EXPECT_EQ(recovered, expected);
}

// Three files that cannot be sessions: an empty one, a short one and one exactly the size of a
// trailer. The pending flag starts true, so each case shows that a refusal clears it.
TEST(SessionOpening, AFileThatIsNoSessionIsRefusedAndLeavesNothingPending) {
  const test::ScratchFolder folder("session-opening");
  const struct {
    const char* name;
    std::size_t bytes;
  } cases[] = {{"empty.ovs", 0}, {"short.ovs", 4096}, {"trailer-sized.ovs", sessionTrailerBytes}};
  for (const auto& c : cases) {
    const std::filesystem::path file = folder.path() / c.name;
    std::ofstream(file, std::ios::binary) << std::string(c.bytes, 'x');
    OuterLoopState loop;
    loop.sessionLoadPending = true;
    SessionOpening opening;
    // The box watcher is started before choose, because choose shows the box modally and blocks
    // until it is closed.
    std::future<test::gui::MessageBoxSeen> box = test::gui::closeNextMessageBox();
    EXPECT_FALSE(opening.choose(nullptr, test::toUtf16(file), loop, DriveTables{})) << c.name;
    EXPECT_EQ(box.get().text, L"This session file is invalid or not compatible, choose another!") << c.name;
    EXPECT_FALSE(loop.sessionLoadPending) << c.name;
    EXPECT_EQ(loop.selected, nullptr) << c.name;
    // With nothing chosen, load returns nullopt and leaves the exploration as it was.
    EXPECT_FALSE(opening.load(GetModuleHandleW(nullptr), nullptr, test::testDisk().volume, *std::make_unique<Exploration>(),
                              loop))
        << "nothing is loaded without a chosen session";
  }
}

}  // namespace
}  // namespace orvicel::win32
