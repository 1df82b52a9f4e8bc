// The start window as the program opens it: the drives of the machine (Wine
// has few), then the MBR fixture disk and its VMDK dropped on it and loaded
// through the image loading, their rows read back from the list, and one
// partition chosen and mounted. The window runs modally on a thread of its
// own, as in the program's outer loop; the test drives it with messages.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/link_control.h"
#include "app/language/language_texts.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/load_language.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/start_window/win32/start_window.h"
#include "app/start_window/win32/start_window_menus.h"
#include "app/start_window/win32/system_drive_answers.h"
#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/controls/read_errors/win32/reading_windows_setup.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 30s;

bool waitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

// A box the window shows (about the machine's drives, whose reads may fail
// under Wine, or about an image) is answered, so that the test goes on.
void answerMessageBoxes() {
  const std::array<const char16_t*, 2> captions{uiStrings.szWarning.data(), u"Orvicel"};
  for (const char16_t* caption : captions) {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", asWide(caption)); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", asWide(caption))) {
      DWORD process = 0;
      GetWindowThreadProcessId(box, &process);
      if (process == GetCurrentProcessId() && box != startWindow()) PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }
}

// A file dropped from the shell: DROPFILES and the path, wide, ending in
// two NULs. The window frees it.
HDROP dropOf(const std::u16string& path) {
  const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::copy(path.begin(), path.end(), reinterpret_cast<char16_t*>(files + 1));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// The message box the start window shows now, answered with OK once its
// caption is read and waited for until it has gone; empty when none came.
std::wstring answerBoxOfStartWindow() {
  std::wstring caption;
  HWND answered = nullptr;
  waitFor([&caption, &answered] {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
      if (box == startWindow() || GetWindow(box, GW_OWNER) != startWindow()) continue;
      caption = test::gui::windowText(box);
      answered = box;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return true;
    }
    return false;
  });
  waitFor([answered] { return !IsWindow(answered); });
  return caption;
}

void selectRow(int row) {
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(GetDlgItem(startWindow(), IDC_START_LIST), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&select));
}

// The screenshot is named after the test and the screen's resolution, so
// that the runs at 96 and 144 DPI keep theirs side by side.
void saveScreenshotAtThisResolution(HWND window, std::string_view name) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  test::gui::saveScreenshot(window, std::string("StartWindowGui.") + std::string(name) + "." + std::to_string(dpi) + "dpi");
}

struct ExpectedRow {
  const wchar_t* name;
  const wchar_t* fileSystem;
  const wchar_t* capacity;
};

// What the program has in place before its windows open, once for every
// suite of this program.
class ReadingWindows : public testing::Environment {
 public:
  void SetUp() override {
    test::setUpReadingWindows();
    ASSERT_TRUE(registerLinkControlClass(GetModuleHandleW(nullptr)));
  }
  void TearDown() override { test::tearDownReadingWindows(); }
};

[[maybe_unused]] testing::Environment* const readingWindows = testing::AddGlobalTestEnvironment(new ReadingWindows);

class StartWindowGui : public testing::Test {
 protected:

  StartWindowGui() {
    languageFolder_.addEnglish();
    languageFolder_.addPseudoLanguage();
  }

  ~StartWindowGui() override {
    if (dialog_.joinable()) {
      if (HWND window = startWindow()) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
      dialog_.join();
    }
    applyLanguage(IniDocument{}, uiStrings);
    setCurrentLanguage({});
    deleteUiFonts();
  }

  HWND open() {
    dialog_ = std::thread([this] { result_ = runStartWindow(GetModuleHandleW(nullptr), context_); });
    EXPECT_TRUE(waitFor([] { return startWindow() != nullptr; }));
    awaitReady();
    return startWindow();
  }

  // The drives or images are listed once Refresh is enabled again.
  void awaitReady() {
    EXPECT_TRUE(waitFor([] {
      answerMessageBoxes();
      HWND window = startWindow();
      return window != nullptr && IsWindowEnabled(GetDlgItem(window, IDC_START_REFRESH));
    }));
  }

  void drop(const std::filesystem::path& image) {
    HWND window = startWindow();
    ASSERT_NE(window, nullptr);
    // The window shows the Images tab once the image is loaded (or
    // refused); it starts from another tab.
    HWND tabs = GetDlgItem(window, IDC_START_TABS);
    SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(test::toUtf16(image))), 0);
    EXPECT_TRUE(waitFor([tabs] {
      answerMessageBoxes();
      return TabCtrl_GetCurSel(tabs) == 7;
    }));
    awaitReady();
  }

  INT_PTR close() {
    dialog_.join();
    return result_.load();
  }

  static HWND list() { return GetDlgItem(startWindow(), IDC_START_LIST); }

  static std::wstring describe(HWND listView) {
    std::wstring text;
    for (int row = 0; row < test::gui::listViewRowCount(listView); ++row) {
      for (const std::wstring& cell : test::gui::listViewRowTexts(listView, row)) text += cell + L" | ";
      text += L"\n";
    }
    return text;
  }

  static void expectRows(std::initializer_list<ExpectedRow> expected) {
    HWND listView = list();
    ASSERT_EQ(test::gui::listViewRowCount(listView), static_cast<int>(expected.size())) << describe(listView);
    int row = 0;
    for (const ExpectedRow& wanted : expected) {
      SCOPED_TRACE(row);
      const std::vector<std::wstring> cells = test::gui::listViewRowTexts(listView, row++);
      EXPECT_EQ(cells.at(0), wanted.name);
      EXPECT_EQ(cells.at(1), wanted.fileSystem);
      EXPECT_EQ(cells.at(2), wanted.capacity);
    }
  }

  test::TestLanguageFolder languageFolder_;
  ProgramWiring wiring_;
  DriveTables tables_;
  OuterLoopState loop_;
  StartWindowContext context_{tables_, loop_, {}};
  std::thread dialog_;
  std::atomic<INT_PTR> result_{-2};
};

const std::initializer_list<ExpectedRow> mbrDiskRows = {
    {L"MBR-P1", L"FAT16", L"4 MB"},
    {L"MBR-P5", L"FAT12", L"2 MB"},
    {L"MBR-P6", L"FAT16", L"3 MB"},
    {L"mbr-disk.img", L"", L"12 MB"},
};

TEST_F(StartWindowGui, ListsDroppedImagesAndOpensAPartition) {
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);

  drop(test::fixtureImage("mbr-disk"));
  EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(window, IDC_START_TABS)), 7) << "loaded images are shown on their tab";
  expectRows(mbrDiskRows);

  drop(test::buildPath("fixtures/mbr-disk-monolithicSparse.vmdk"));
  EXPECT_EQ(test::gui::listViewRowCount(list()), 8) << describe(list());
  EXPECT_EQ(test::gui::listViewCellText(list(), 7, 0), L"mbr-disk-monolithicSparse.vmdk");

  // The second partition of the VMDK is chosen and opened.
  selectRow(5);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  PostMessageW(window, WM_COMMAND, IDOK, 0);

  ASSERT_EQ(close(), IDOK);
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_EQ(loop_.selected->startSector.get(), 12288U);
  SourceWithVolume opened;
  VolumeTarget target;
  target.startSector = loop_.selected->startSector.get();
  target.sectorCount = loop_.selected->sectorCount.get();
  target.imagePath = loop_.selected->imagePath.get();
  ASSERT_EQ(mountPartition(opened.volume, target, FsKind::detect, MountLoad::tables), 1);
  EXPECT_EQ(opened.volume.fsKind, FsKind::fat12);
}

TEST_F(StartWindowGui, DriveSettingsTakeOnlyAVolumeAndExploreItWithThem) {
  std::atomic<int> shown{0};
  std::u16string settingsOf;
  context_.tools.driveSettings = [&](HWND, const VolumeRecord& row) {
    settingsOf = row.displayLabel.get();
    ++shown;
    return true;
  };
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  drop(test::fixtureImage("mbr-disk"));

  PostMessageW(window, WM_COMMAND, cmdDriveSettings, 0);
  EXPECT_EQ(answerBoxOfStartWindow(), L"Orvicel") << "no row is selected";
  selectRow(3);  // the whole image
  PostMessageW(window, WM_COMMAND, cmdDriveSettings, 0);
  EXPECT_EQ(answerBoxOfStartWindow(), L"Orvicel - mbr-disk.img") << "a whole disk has no drive settings";
  EXPECT_EQ(shown.load(), 0);

  selectRow(1);
  PostMessageW(window, WM_COMMAND, cmdDriveSettings, 0);
  ASSERT_EQ(close(), IDOK) << "the settings' OK explores the volume";
  EXPECT_EQ(shown.load(), 1);
  EXPECT_EQ(settingsOf, u"MBR-P5");
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_EQ(loop_.selected->displayLabel.get(), u"MBR-P5");
  EXPECT_EQ(loop_.searchMode, PartitionSearchMode::none);
}

// The scan-mode dialog the start window opened for a whole disk.
HWND awaitScanModeDialog() {
  HWND found = nullptr;
  waitFor([&found] {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
      // Visible: its fields are filled.
      if (GetWindow(box, GW_OWNER) == startWindow() && GetDlgItem(box, IDC_SCAN_MODE_SLIDER) != nullptr &&
          IsWindowVisible(box)) {
        found = box;
      }
    }
    return found != nullptr;
  });
  return found;
}

std::wstring fieldText(HWND dialog, int id) { return test::gui::windowText(GetDlgItem(dialog, id)); }

TEST_F(StartWindowGui, AWholeDiskOpensThroughTheScanModeChoice) {
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  drop(test::fixtureImage("mbr-disk"));  // 12 MiB: 24,576 sectors
  selectRow(3);

  PostMessageW(window, WM_COMMAND, IDOK, 0);
  HWND dialog = awaitScanModeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(test::gui::windowText(dialog), L"Physical drive scan: mbr-disk.img");
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(waitFor([dialog] { return !IsWindow(dialog); }));
  EXPECT_EQ(startWindow(), window) << "Cancel leaves the start window open";

  PostMessageW(window, WM_COMMAND, IDOK, 0);
  dialog = awaitScanModeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"0");
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_RAW, BM_CLICK, 0, 0);
  SetDlgItemTextW(dialog, IDC_SCAN_MODE_MEBIBYTES, L"5");
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"10240");
  SetDlgItemTextW(dialog, IDC_SCAN_MODE_MEBIBYTES, L"99");
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_MEBIBYTES), L"11") << "clamped to the disk";
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"22528");

  HWND slider = GetDlgItem(dialog, IDC_SCAN_MODE_SLIDER);
  SendMessageW(slider, TBM_SETPOS, TRUE, 125);
  SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 125), reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"12288");
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_RAW_BACKWARD, BM_CLICK, 0, 0);
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"24575") << "the backward scan starts at the end";
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_RAW, BM_CLICK, 0, 0);
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"12288");
  saveScreenshotAtThisResolution(dialog, "ScanMode");

  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(close(), IDOK);
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_NE(loop_.selected->wholeDisk.get(), 0U);
  EXPECT_EQ(loop_.searchMode, PartitionSearchMode::rawScan);
  EXPECT_EQ(loop_.searchStartSector, 12288U);
}

// Wine's physical drives answer the storage queries but refuse every read:
// they are listed as disks, with nothing read from them and no warning of
// read errors.
TEST(SystemDriveEnumeration, ADriveThatRefusesReadsIsListedWithoutReadErrors) {
  SystemDrives drives;
  DriveTables tables;
  const DriveEnumerationResult result = enumerateDrives(drives, tables);
  EXPECT_FALSE(result.readErrorsSeen);
  EXPECT_FALSE(result.stoppedByClose);
  const bool diskListed = std::any_of(tables.disks.begin(), tables.disks.end(),
                                      [](const std::optional<PhysicalDiskRecord>& disk) { return disk.has_value(); });
  EXPECT_TRUE(diskListed) << "the test machine shows at least one physical drive";
}

TEST_F(StartWindowGui, ImagesStayLoadedWhenTheWindowOpensAgain) {
  test::useLanguage(u"English");
  open();
  drop(test::fixtureImage("mbr-disk"));
  PostMessageW(startWindow(), WM_COMMAND, IDCANCEL, 0);
  ASSERT_EQ(close(), 0) << "Exit leaves the program";

  open();
  SendMessageW(GetDlgItem(startWindow(), IDC_START_TABS), TCM_SETCURSEL, 7, 0);
  NMHDR change{GetDlgItem(startWindow(), IDC_START_TABS), IDC_START_TABS, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(startWindow(), WM_NOTIFY, IDC_START_TABS, reinterpret_cast<LPARAM>(&change));
  expectRows(mbrDiskRows);
}

TEST_F(StartWindowGui, ALanguageChosenFromTheWindowRelocalisesIt) {
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(test::gui::windowText(GetDlgItem(window, IDC_START_LANGUAGE)), L"Language (English)");

  PostMessageW(window, WM_COMMAND, IDC_START_LANGUAGE, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(waitFor([&dialog] {
    dialog = FindWindowW(L"#32770", L"Language");
    return dialog != nullptr && GetWindow(dialog, GW_OWNER) == startWindow();
  }));
  HWND languages = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
  int pseudo = -1;
  const bool listed = waitFor([&] {
    for (int row = 0; row < test::gui::listViewRowCount(languages); ++row) {
      if (test::gui::listViewCellText(languages, row, 0) == L"Pseudo") pseudo = row;
    }
    return pseudo >= 0;
  });
  // A dialog left open would keep the start window from closing at the end.
  if (!listed) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(listed) << "the language dialog lists the pseudo language";
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(languages, LVM_SETITEMSTATE, static_cast<WPARAM>(pseudo), reinterpret_cast<LPARAM>(&select));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);

  EXPECT_TRUE(waitFor([window] { return test::gui::windowText(window).find(L"[!!") != std::wstring::npos; }))
      << "the open window took the new language";
  EXPECT_EQ(test::gui::windowText(GetDlgItem(window, IDC_START_LANGUAGE)), L"[!! Language !!] (Pseudo)");
  EXPECT_EQ(test::gui::windowText(GetDlgItem(window, IDCANCEL)), L"[!! E&xit !!]");
}

TEST_F(StartWindowGui, AFileThatIsNoImageAddsNoRow) {
  test::useLanguage(u"English");
  open();
  const test::ScratchFolder folder("start-window-missing");
  drop(folder / "missing.img");
  EXPECT_TRUE(tables_.imagePaths.empty());
  EXPECT_EQ(test::gui::listViewRowCount(list()), 0) << describe(list());
}

// Screenshots with two images loaded, in English and in the pseudo
// language that marks every text it gave.
struct ScreenshotCase {
  const char16_t* language;
  const char* name;
  const wchar_t* titleMark;
};

class StartWindowScreenshot : public StartWindowGui, public testing::WithParamInterface<ScreenshotCase> {};

TEST_P(StartWindowScreenshot, Screenshot) {
  test::useLanguage(GetParam().language);
  HWND window = open();
  drop(test::fixtureImage("mbr-disk"));
  drop(test::buildPath("fixtures/mbr-disk-monolithicSparse.vmdk"));
  EXPECT_NE(test::gui::windowText(window).find(GetParam().titleMark), std::wstring::npos)
      << "the title comes from the language";
  saveScreenshotAtThisResolution(window, GetParam().name);
}

const ScreenshotCase screenshotCases[] = {
    {u"English", "English", L"please select drive"},
    {u"Pseudo", "Pseudo", L"[!! please select drive !!]"},
};

INSTANTIATE_TEST_SUITE_P(Languages, StartWindowScreenshot, testing::ValuesIn(screenshotCases),
                         [](const testing::TestParamInfo<ScreenshotCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace orvicel::win32
