// The recovery's dialogs over the FAT32 fixture, driven by messages as a
// user would: the output folder typed into dialog 105, the statistics of
// dialog 104, the saving in dialog 106 with Skip and Abort pressed while a
// large file is surely being written, and a folder on the source refused.
// What was saved is held against the fixture's truth by SHA-256.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/check_marks.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/font_priming_dialog.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/recovery_windows/win32/output_folder_dialog.h"
#include "app/recovery_windows/win32/recover_entries.h"
#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "resources/dialogs/dialog_ids.h"
#include "scan/exploration.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/driver/listing_folder_reader.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// Files this large wait at their first chunk while the gate is armed, so
// that a button can be pressed while one is being saved; or their first
// chunk fails as a write to a full disk does.
constexpr std::uint64_t gatedFileSize = 1024 * 1024;

// GatedWriter forwards every call to the program's writer. Only writeRecoveredChunk for files of
// at least gatedFileSize differs: it either fails as a full disk would, or blocks on the condition
// variable while armed, so the test can press a button while such a file is mid-save.
class GatedWriter final : public ChunkWriter {
 public:
  explicit GatedWriter(ChunkWriter& writer) : writer_(writer) {}

  // The flag is atomic because the test thread sets it while the thread that writes chunks reads
  // it.
  void failLargeFiles() { failing_ = true; }

  void arm() {
    const std::lock_guard guard(lock_);
    armed_ = true;
  }
  // This is true only while a writer is inside the wait: holding_ is set when the wait begins and
  // cleared after it.
  bool holding() {
    const std::lock_guard guard(lock_);
    return holding_;
  }
  // Clearing armed_ and notifying lets any held writer go on. TearDown also calls this, so a test
  // that stops early leaves no writer blocked.
  void release() {
    const std::lock_guard guard(lock_);
    armed_ = false;
    changed_.notify_all();
  }

  void beginFile(const ChunkDestination& to) override { writer_.beginFile(to); }
  bool writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk, std::uint64_t fileSize) override {
    // The failure marks the current file failed and asks the question through the run's events.
    // The test expects that question to carry the disk-full text. An abortRecovery answer also
    // sets abortSaving, and either answer makes this chunk report failure.
    if (fileSize >= gatedFileSize && failing_) {
      to.run->currentFileWriteFailed = true;
      if (to.run->events.outputWriteFailed(true) == WriteFailureAnswer::abortRecovery) to.run->abortSaving = true;
      return false;
    }
    if (fileSize >= gatedFileSize) {
      std::unique_lock guard(lock_);
      // holding_ copies armed_, so when the gate is not armed the wait returns at once and
      // holding() never reports true.
      holding_ = armed_;
      // The predicate covers a release that came before the wait and any spurious wakeup.
      changed_.wait(guard, [this] { return !armed_; });
      holding_ = false;
    }
    // The lock is released at the end of the block above, so the real write runs without holding
    // it.
    return writer_.writeRecoveredChunk(to, chunk, fileSize);
  }
  bool writeZeroChunk(const ChunkDestination& to, std::uint64_t bytes, std::uint64_t fileSize) override {
    return writer_.writeZeroChunk(to, bytes, fileSize);
  }
  bool restartFile(const ChunkDestination& to) override { return writer_.restartFile(to); }
  void endFile(const ChunkDestination& to, std::uint64_t fileSize) override { writer_.endFile(to, fileSize); }
  void fileNotCreated(RecoveryRun& run, std::uint64_t fileSize) override { writer_.fileNotCreated(run, fileSize); }

 private:
  ChunkWriter& writer_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool holding_ = false;
  std::atomic<bool> failing_{false};
};

// ReaderContents adapts the test's FolderReader to FolderContents, passing the folder by address
// for listing and forwarding the key query.
class ReaderContents final : public FolderContents {
 public:
  explicit ReaderContents(test::FolderReader& reader) : reader_(reader) {}
  void listFolder(const ScanEntry& folder, const Found& found) override { reader_.listFolder(&folder, found); }
  std::uint64_t folderKey(const ScanEntry& folder) const override { return reader_.folderKey(folder); }

 private:
  test::FolderReader& reader_;
};

// Answers as a user of this thread's dialogs would: each tick looks at the
// dialog in front and runs the step given for it.
struct DialogScript {
  std::function<void(HWND)> outputFolder;
  std::function<void(HWND)> preparing;
  std::function<void(HWND)> saving;
  // The saving dialog's question about a failed write (which may come
  // before the dialog was first shown).
  std::function<void(HWND)> question = nullptr;
};

// This finds a standard dialog-class window captioned Warning that was created by this thread, so
// boxes from other threads or processes are ignored.
HWND questionBox() {
  for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", asWide(uiStrings.szWarning.data())); window != nullptr;
       window = FindWindowExW(nullptr, window, L"#32770", asWide(uiStrings.szWarning.data()))) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) return window;
  }
  return nullptr;
}

// EnumThreadWindows walks this thread's top-level windows. The first visible one that has a child
// with the given id is returned, and returning FALSE stops the walk.
HWND dialogWith(int controlId) {
  struct Search {
    int id;
    HWND found;
  } search{controlId, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        // Hidden windows are skipped, so a dialog that exists but is not yet shown gets no
        // scripted step.
        if (!IsWindowVisible(window) || GetDlgItem(window, s->id) == nullptr) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string fileSha256(const std::filesystem::path& path) { return test::sha256OfFile(path); }

// Truth paths begin with "/". That slash is dropped so the rest joins under the output folder,
// with its bytes read as UTF-8.
std::filesystem::path outputOf(const std::filesystem::path& folder, const std::string& truthPath) {
  const std::string relative = truthPath.substr(1);
  return folder / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
}

// The output folder typed as a user would, the shell window after the
// recovery declined, and OK pressed.
void typeFolderAndOk(HWND dialog, const std::u16string& folder) {
  // The folder is typed straight into the field, and explore-after is unchecked so no shell window
  // opens. OK is posted, so the dialog handles it from its own loop after this tick returns.
  SetDlgItemTextW(dialog, IDC_OUTPUT_PATH_FOLDER, asWide(folder.c_str()));
  CheckDlgButton(dialog, IDC_OUTPUT_PATH_EXPLORE_AFTER, BST_UNCHECKED);
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

std::vector<std::wstring> statisticsColumn(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_PREPARING_STATISTICS);
  std::vector<std::wstring> values;
  for (int row = 0; row < ListView_GetItemCount(list); ++row) {
    std::array<wchar_t, 32> text{};
    // Column 1 holds the values. At most 31 characters plus the terminator are read per row.
    ListView_GetItemText(list, row, 1, text.data(), static_cast<int>(text.size()));
    values.emplace_back(text.data());
  }
  return values;
}

class RecoveryDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  // SetUp allocates the sector buffers, mounts the FAT32 fixture image and builds a reader over
  // the explored volume. It then lists the root into items, unchecked and in the listing's order,
  // which the walk order tests rely on.
  void SetUp() override {
    ASSERT_EQ(test::testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(test::fixtureImage("fat32"))}}).mounted);
    reader = std::make_unique<test::ListingFolderReader>(ExploredVolume{test::testDisk().volume, exploration, *checks});
    contents = std::make_unique<ReaderContents>(*reader);
    reader->listFolder(nullptr, [&](const ScanEntry& record, std::u16string_view name, bool folder) {
      items.push_back({record, std::u16string(name), folder, false});
    });
  }
  // The gate is released before the source closes, so any writer still held can finish.
  void TearDown() override {
    gate.release();
    test::testDisk().source.closeSource();
  }

  // The gate is the writer, so tests can hold or fail large files. Tests change joinName, source,
  // storage and checkOnUsersBehalf on the returned copy as needed.
  RecoveryRequest request() {
    return {.volume = test::testDisk().volume,
            .saving = {.writer = gate, .carved = wiring.saving().carved},
            .folders = *contents,
            .items = items,
            .namedRow = 0,
            .checkOnUsersBehalf = std::nullopt,
            .joinName = {},
            .currentFolder = u"F:\\",
            .source = {},
            .storage = nullptr};
  }

  // The walk saves the root's files, then enters the root's folders in
  // the listing's order.
  bool walkedAfterFiller(const std::string& path) const {
    // For a path such as "/docs/a.txt", the top folder is the text between the first and second
    // slash. Root files have no second slash and are saved before any folder, so they count as
    // walked before filler.
    const std::size_t slash = path.find('/', 1);
    if (slash == std::string::npos) return false;
    const std::string top = path.substr(1, slash - 1);
    const std::u16string folder = test::toUtf16(std::filesystem::path(std::u8string(top.begin(), top.end())));
    // Top folders are entered in row order, so a folder whose row comes after filler's is reached
    // only after the large file.
    return rowIndex(folder) > rowIndex(u"filler");
  }

  // The index is the distance of row()'s reference from the start of items, so it holds only while
  // row returns an element of items.
  std::size_t rowIndex(std::u16string_view name) const { return static_cast<std::size_t>(&row(name) - items.data()); }

  // The large file of /filler did not come out whole; what the walk saved
  // before it did, and what comes after it only when the recovery went on.
  // The rows not wholly saved stay checked.
  void expectStoppedAtTheLargeFile(const std::filesystem::path& output, bool laterFilesSaved) const {
    // Deleted files and files without content have nothing to compare.
    for (const test::TruthRow& file : truth) {
      if (file.deleted || !file.hasContent()) continue;
      const std::string hash = fileSha256(outputOf(output, file.path));
      if (file.path == "/filler/zeros.bin") {
        // zeros.bin is the large file that was held or failed at its first chunk.
        EXPECT_NE(hash, file.sha256) << "a file stopped within its first chunk is not whole";
      } else if (walkedAfterFiller(file.path)) {
        EXPECT_EQ(hash == file.sha256, laterFilesSaved) << file.path;
      } else {
        EXPECT_EQ(hash, file.sha256) << file.path;
      }
    }
    // filler was not wholly saved, so its row stays checked. README.TXT was saved, so its row is
    // unchecked.
    EXPECT_TRUE(row(u"filler").checked);
    EXPECT_FALSE(row(u"README.TXT").checked);
  }

  void checkAll() {
    for (RecoveryItem& item : items) item.checked = true;
  }

  // This is a linear search by exact name. On a miss the test is marked failed but still gets the
  // first row, so items must not be empty.
  const RecoveryItem& row(std::u16string_view name) const {
    for (const RecoveryItem& item : items) {
      if (item.name == name) return item;
    }
    ADD_FAILURE() << "no row of that name";
    return items.front();
  }

  // Runs recoverEntries with the script answering its dialogs.
  bool recover(RecoveryRequest& recovery, DialogScript script) {
    // The script sits in a static because a TIMERPROC has no context pointer. A timer without a
    // window posts WM_TIMER to this thread, so any message loop recoverEntries runs here
    // dispatches onTick every 10 ms.
    script_ = std::move(script);
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, onTick);
    const bool ran = recoverEntries(owner.get(), recovery);
    KillTimer(nullptr, timer);
    // The script is cleared so lambdas that capture this test's locals are never called after it
    // returns.
    script_ = {};
    return ran;
  }

  ProgramWiring wiring;
  Exploration exploration;
  // wiring and exploration are declared first, so both are constructed before checks uses them.
  std::unique_ptr<EntryChecks> checks = wiring.entryChecksFor(exploration.lists);
  std::unique_ptr<test::ListingFolderReader> reader;
  std::unique_ptr<ReaderContents> contents;
  // gate is declared after wiring, so the writer it wraps already exists.
  GatedWriter gate{wiring.saving().writer};
  std::vector<RecoveryItem> items;
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
  const std::vector<test::TruthRow> truth = test::truthRows("fat32");

 private:
  // Each tick looks for the three dialogs by a control id each, and runs the step every tick while
  // that dialog is visible. Steps must therefore guard against acting twice, as the typed, pressed
  // and aborted flags do.
  static void CALLBACK onTick(HWND, UINT, UINT_PTR, DWORD) {
    const std::pair<int, std::function<void(HWND)>&> steps[] = {{IDC_OUTPUT_PATH_EXPLORE_AFTER, script_.outputFolder},
                                                                 {IDC_PREPARING_STATISTICS, script_.preparing},
                                                                 {IDC_SAVING_FILE_PROGRESS, script_.saving}};
    for (const auto& [controlId, step] : steps) {
      HWND dialog = dialogWith(controlId);
      if (dialog != nullptr && step) step(dialog);
    }
    if (HWND box = questionBox(); box != nullptr && script_.question) script_.question(box);
  }
  static inline DialogScript script_;
};

TEST_F(RecoveryDialogsTest, RecoversTheCheckedTreeByteExactThroughTheDialogs) {
  const test::ScratchFolder output("recovery-dialogs-all");
  checkAll();
  RecoveryRequest recovery = request();
  bool typed = false;
  std::vector<std::wstring> statistics;
  std::wstring title;
  const bool ran = recover(recovery, {.outputFolder =
                                          [&](HWND dialog) {
                                            if (typed) return;
                                            typed = true;
                                            title = test::gui::windowText(dialog);
                                            test::gui::saveTestScreenshot(dialog);
                                            typeFolderAndOk(dialog, test::toUtf16(output.path()));
                                          },
                                      .preparing = [&](HWND dialog) { statistics = statisticsColumn(dialog); },
                                      .saving = nullptr});
  ASSERT_TRUE(ran);
  EXPECT_EQ(title.rfind(L"Recover \"", 0), 0u) << std::string(title.begin(), title.end());
  EXPECT_NE(title.find(L"\" - select output path"), std::wstring::npos);

  std::size_t files = 0;
  std::size_t folders = 0;
  for (const test::TruthRow& file : truth) {
    (file.folder ? folders : files) += 1;
    if (file.deleted || !file.hasContent()) continue;
    EXPECT_EQ(fileSha256(outputOf(output.path(), file.path)), file.sha256) << file.path;
  }
  // Every entry of the tree was counted: the statistics' totals.
  ASSERT_EQ(statistics.size(), 8u);
  // Row 0 is folders total and row 4 is files total, following statisticsRows' order.
  EXPECT_EQ(statistics[0], std::to_wstring(folders));
  EXPECT_EQ(statistics[4], std::to_wstring(files));
  // Rows that were wholly saved are unchecked afterwards.
  EXPECT_FALSE(row(u"README.TXT").checked);
  EXPECT_FALSE(row(u"filler").checked);
}

// Recover (JOIN): the two checked files, in the listing's order, make one
// file named after the first and the last.
TEST_F(RecoveryDialogsTest, JoinModeAppendsTheCheckedFilesToOneFileNamedAfterThem) {
  const test::ScratchFolder output("recovery-dialogs-join");
  // The join follows the listing's order, so the first and last names are chosen by row index.
  const std::u16string first = rowIndex(u"README.TXT") < rowIndex(u"one-byte.bin") ? u"README.TXT" : u"one-byte.bin";
  const std::u16string last = first == u"README.TXT" ? u"one-byte.bin" : u"README.TXT";
  items[rowIndex(first)].checked = true;
  items[rowIndex(last)].checked = true;
  RecoveryRequest recovery = request();
  recovery.joinName = joinName(first, last);
  ASSERT_TRUE(recover(recovery, {.outputFolder = [&](HWND dialog) { typeFolderAndOk(dialog, test::toUtf16(output.path())); },
                                 .preparing = nullptr,
                                 .saving = nullptr}));
  std::vector<std::filesystem::path> made;
  for (const auto& entry : std::filesystem::directory_iterator(output.path())) made.push_back(entry.path().filename());
  // Join mode must produce exactly one file in the output folder.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made.front().u16string(), first + u" - " + last);

  std::ifstream joined(output.path() / made.front(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(joined)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  // Both files are walked through the joined bytes in order, each slice hashed against its truth.
  // The final offset must equal the total size, so nothing extra was written.
  for (const std::u16string& name : {first, last}) {
    const std::string path = "/" + std::string(name.begin(), name.end());
    const auto file = std::find_if(truth.begin(), truth.end(), [&](const test::TruthRow& r) { return r.path == path; });
    ASSERT_NE(file, truth.end());
    ASSERT_LE(at + file->size, bytes.size());
    EXPECT_EQ(test::sha256Hex(std::as_bytes(std::span(bytes.data() + at, file->size))), file->sha256) << path;
    at += file->size;
  }
  EXPECT_EQ(at, bytes.size());
}

struct ButtonCase {
  int button;
  bool laterFilesSaved;
};

// The big file of /filler is held at its first chunk while the button is
// pressed; the folders after it in the walk show whether the recovery went
// on.
TEST_F(RecoveryDialogsTest, SkipEndsTheCurrentFileAndAbortTheRecoveryWithinAChunk) {
  // Skip lets later files be saved, while Cancel stops them. Each pass re-arms the gate and checks
  // every row again, because the previous pass unchecked the rows it saved.
  for (const ButtonCase c : {ButtonCase{IDC_SAVING_SKIP, true}, ButtonCase{IDCANCEL, false}}) {
    SCOPED_TRACE(c.button);
    const test::ScratchFolder output(c.button == IDCANCEL ? "recovery-dialogs-abort" : "recovery-dialogs-skip");
    checkAll();
    gate.arm();
    RecoveryRequest recovery = request();
    bool pressed = false;
    std::wstring shownName;
    const bool ran = recover(recovery, {.outputFolder = [&](HWND dialog) { typeFolderAndOk(dialog, test::toUtf16(output.path())); },
                                        .preparing = nullptr,
                                        .saving =
                                            [&](HWND dialog) {
                                              // The step acts once, and only while a writer is
                                              // actually held, so the button press lands mid-file.
                                              if (pressed || !gate.holding()) return;
                                              pressed = true;
                                              // Pending messages are handled first so the name
                                              // field shows the held file.
                                              test::gui::pumpUntilIdle();
                                              shownName = test::gui::windowText(GetDlgItem(dialog, IDC_SAVING_FILE_NAME));
                                              if (c.button == IDCANCEL) test::gui::saveTestScreenshot(dialog);
                                              // SendMessage runs the button's handler before the
                                              // gate opens, so the choice is recorded while the
                                              // chunk is still held.
                                              SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
                                              gate.release();
                                            }});
    ASSERT_TRUE(ran);
    EXPECT_TRUE(pressed);
    EXPECT_NE(shownName.find(L"zeros.bin"), std::wstring::npos);
    expectStoppedAtTheLargeFile(output.path(), c.laterFilesSaved);
  }
}

struct AnswerCase {
  int answer;
  bool laterFilesSaved;
};

// A write that fails for want of room asks the saving dialog's question:
// OK skips the file and goes on, Cancel ends the recovery.
TEST_F(RecoveryDialogsTest, AFullDiskAsksWhetherToSkipTheFileOrEndTheRecovery) {
  // Failing stays on for both passes.
  gate.failLargeFiles();
  for (const AnswerCase c : {AnswerCase{IDOK, true}, AnswerCase{IDCANCEL, false}}) {
    SCOPED_TRACE(c.answer);
    const test::ScratchFolder output(c.answer == IDOK ? "recovery-dialogs-full-ok" : "recovery-dialogs-full-cancel");
    checkAll();
    RecoveryRequest recovery = request();
    int asked = 0;
    HWND answeredBox = nullptr;
    std::wstring question;
    const bool ran = recover(recovery, {.outputFolder = [&](HWND dialog) { typeFolderAndOk(dialog, test::toUtf16(output.path())); },
                                        .preparing = nullptr,
                                        .saving = nullptr,
                                        .question =
                                            [&](HWND box) {
                                              // The same box is seen on several ticks until it
                                              // closes, so each box is answered once and counted
                                              // once.
                                              if (box == answeredBox) return;
                                              answeredBox = box;
                                              ++asked;
                                              question = test::gui::windowText(GetDlgItem(box, 0xFFFF));
                                              // The answer is posted, so the box's own modal loop
                                              // handles it after this tick returns.
                                              PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(c.answer), 0);
                                            }});
    ASSERT_TRUE(ran);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(question, asWide(uiStrings.szDiskIsFull.data()));
    expectStoppedAtTheLargeFile(output.path(), c.laterFilesSaved);
  }
}

// Abort while the statistics are shown: no saving dialog, nothing saved,
// every row still checked.
TEST_F(RecoveryDialogsTest, AbortInThePreparingDialogSavesNothing) {
  const test::ScratchFolder output("recovery-dialogs-prepare-abort");
  checkAll();
  RecoveryRequest recovery = request();
  bool aborted = false;
  bool savingShown = false;
  const bool ran = recover(recovery, {.outputFolder = [&](HWND dialog) { typeFolderAndOk(dialog, test::toUtf16(output.path())); },
                                      .preparing =
                                          [&](HWND dialog) {
                                            if (aborted) return;
                                            aborted = true;
                                            test::gui::saveTestScreenshot(dialog);
                                            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                                          },
                                      .saving = [&](HWND) { savingShown = true; }});
  // recoverEntries still returns true here, although the user aborted at the statistics; Cancel in
  // the output dialog gives false instead.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(aborted);
  EXPECT_FALSE(savingShown);
  EXPECT_TRUE(std::filesystem::is_empty(output.path()));
  for (const RecoveryItem& item : items) EXPECT_TRUE(item.checked);
}

// A stand-in for the system: drive Q: is the source's volume; every other
// folder lies on another volume of another disk.
class SourceOnQ final : public StorageQueries {
 public:
  std::optional<std::u16string> absolutePath(std::u16string_view path) override { return std::u16string(path); }
  std::optional<std::u16string> dosDeviceTarget(char16_t) override { return std::nullopt; }
  std::optional<std::u16string> volumeMountPoint(std::u16string_view path) override {
    return std::u16string(path.substr(0, 3));
  }
  std::optional<std::u16string> volumeGuidPath(std::u16string_view mountPoint) override {
    return std::u16string(mountPoint == u"Q:\\" ? sourceVolume : otherVolume);
  }
  std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view volume) override {
    return std::vector<std::uint32_t>{volume == sourceVolume ? 3u : 5u};
  }
  bool isRemoteRoot(std::u16string_view) override { return false; }

  static constexpr std::u16string_view sourceVolume = u"\\\\?\\Volume{00000000-0000-0000-0000-0000000000aa}\\";
  static constexpr std::u16string_view otherVolume = u"\\\\?\\Volume{00000000-0000-0000-0000-0000000000bb}\\";
};

TEST_F(RecoveryDialogsTest, AFolderOnTheSourceIsRefusedAndTheDialogStays) {
  SourceOnQ storage;
  RecoveryRequest recovery = request();
  // The letter, volume and disk match SourceOnQ, so Q:\Recovered is judged to lie on the source.
  recovery.source = {.letter = u'Q', .volume = std::u16string(SourceOnQ::sourceVolume), .disks = {3}};
  recovery.storage = &storage;
  // Row 0 is checked for the user, so the test can see it unchecked again when nothing is
  // recovered.
  recovery.checkOnUsersBehalf = 0;
  int step = 0;
  bool warned = false;
  bool stayed = false;
  std::wstring offered;
  const bool ran = recover(recovery, {.outputFolder = [&](HWND dialog) {
                                        if (step++ != 0) return;
                                        // The answerer starts first because the refusal box is
                                        // modal and SendMessage returns only once it is answered.
                                        auto answered = test::answerMessageBox(uiStrings.szOverwriteProtection.data(), IDOK);
                                        SetDlgItemTextW(dialog, IDC_OUTPUT_PATH_FOLDER, L"Q:\\Recovered");
                                        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                                        warned = answered.get();
                                        // After the refusal the dialog still exists, and its
                                        // combo's first entry is the refused folder with a
                                        // backslash added.
                                        stayed = IsWindow(dialog) != FALSE;
                                        std::array<wchar_t, 64> first{};
                                        SendDlgItemMessageW(dialog, IDC_OUTPUT_PATH_FOLDER, CB_GETLBTEXT, 0,
                                                            reinterpret_cast<LPARAM>(first.data()));
                                        offered = first.data();
                                        // Cancel leaves the dialog, so recoverEntries returns
                                        // false.
                                        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                                      },
                                      .preparing = nullptr,
                                      .saving = nullptr});
  EXPECT_FALSE(ran);
  EXPECT_TRUE(warned);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(offered, L"Q:\\Recovered\\");
  // The row checked on the user's behalf is unchecked again; the refused
  // folder is offered next time.
  EXPECT_FALSE(items[0].checked);
  // The refused folder is remembered in the shared settings' history as the newest entry.
  const std::vector<std::u16string> history = outputFolderSettings().history.newestFirst();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.front(), u"Q:\\Recovered\\");
}

}  // namespace
}  // namespace orvicel::win32
