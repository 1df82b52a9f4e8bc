// PARTITIONSCANDLG over a tool-made disk whose MBR entries were zeroed: the
// search finds its three volumes, logs them, saves a session that loads
// back with them, says so when a save cannot be written, and goes on to
// the results with Next. SUBPARTDLG lists what was found and opens the
// partition of the row picked, by the row's own record even when rows
// before it are gone; its Settings follow the picked row.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <set>
#include <future>
#include <string>
#include <vector>

#include "app/controls/win32/display_color_brushes.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/partition_windows/win32/found_partitions_dialog.h"
#include "app/partition_windows/win32/partition_search_dialog.h"
#include "resources/dialogs/dialog_ids.h"
#include "scan/partition_search/partition_session_file.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/when_shown.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::gui::WhenShown;

std::wstring logText(HWND dialog) { return test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_SEARCH_LOG)); }

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Shown, whether or not the dialog itself is on screen yet.
bool shown(HWND dialog, int id) { return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

class PartitionWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override {
    folder = fs::temp_directory_path() / "orvicel-partition-windows";
    fs::remove_all(folder);
    fs::create_directories(folder);
    image = test::toUtf16(test::fixtureImage("search-mbr-zeroed"));
    ASSERT_EQ(source.openDeviceSource(image, platform::DeviceAccess::readOnly), SourceOpening::opened);
  }
  void TearDown() override {
    source.closeSource();
    fs::remove_all(folder);
  }

  PartitionSearchRequest request() {
    PartitionSearchRequest made{.source = source,
                                .setup = {},
                                .start = {},
                                .diskName = image,
                                .image = std::nullopt,
                                .imagePaths = {},
                                .chooseSessionFile = [this](HWND, std::u16string_view proposed) {
                                  proposedName = proposed;
                                  return std::optional(chosenSessionFile);
                                },
                                .reached = {}};
    made.setup.imagePath = image;
    return made;
  }

  // Waits for the search's end; a search that never ends fails the test
  // and closes the dialog, so the program ends now instead of at ctest's
  // limit. The wait is generous: under a full machine Wine runs the
  // search many times slower than alone.
  static bool waitForSearchEnd(HWND dialog) {
    if (test::gui::pumpUntil([&] { return searchDone(dialog); }, 120s)) return true;
    ADD_FAILURE() << "the search did not end";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return false;
  }

  // The search's end: Next stays live and the status says it is done.
  static bool searchDone(HWND dialog) {
    return test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_SEARCH_STATUS)) ==
           asWideString(uiStrings.szHDDScanDone.data());
  }
  static std::wstring asWideString(const char16_t* text) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text));
  }

  fs::path folder;
  std::u16string image;
  DiskSource source;
  std::u16string chosenSessionFile;
  std::u16string proposedName;
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Start", SIZE{400, 200});
};

TEST_F(PartitionWindowsTest, SearchFindsTheVolumesSavesAndGoesOnToTheResults) {
  chosenSessionFile = test::toUtf16(folder / "half.ovsp");
  PartitionSearchRequest search = request();
  std::wstring log;
  std::wstring caption;
  bool pauseLiveAtTheEnd = true;
  bool doneStaysShown = false;
  WhenShown script(IDC_PARTITION_SEARCH_LOG, [&](HWND dialog) {
    caption = test::gui::windowText(dialog);
    if (!waitForSearchEnd(dialog)) return;
    test::gui::pumpUntilIdle();
    // Several refresh periods later the status still says the search is done.
    test::gui::pumpMessages(400ms);
    doneStaysShown = searchDone(dialog);
    log = logText(dialog);
    pauseLiveAtTheEnd = enabled(dialog, IDC_PARTITION_SEARCH_PAUSE);
    EXPECT_TRUE(enabled(dialog, IDC_PARTITION_SEARCH_SAVE));
    EXPECT_TRUE(enabled(dialog, IDC_PARTITION_SEARCH_NEXT));
    SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_SEARCH_SAVE, 0);
    test::gui::pumpUntilIdle();
    log = logText(dialog);
    test::gui::saveTestScreenshot(dialog);
    SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_SEARCH_NEXT, 0);
  });
  EXPECT_EQ(runPartitionSearchDialog(GetModuleHandleW(nullptr), owner.get(), search), PartitionSearchOutcome::results);

  EXPECT_EQ(caption, L"Searching partitions on: search-mbr-zeroed.img (56 MB)");
  EXPECT_FALSE(pauseLiveAtTheEnd);
  EXPECT_TRUE(doneStaysShown);
  // The table's entries were zeroed: each find is lost.
  for (const wchar_t* line : {L"FAT32 detected at sector: 2048", L"NTFS detected at sector: 71680",
                              L"EXFAT detected at sector: 96256", L"(12 MB) - Lost", L"State of search saved:"}) {
    EXPECT_NE(log.find(line), std::wstring::npos) << line;
  }
  std::set<std::uint64_t> starts;
  for (const VolumeRecord& found : search.reached.found) starts.insert(found.startSector.get());
  EXPECT_EQ(starts, (std::set<std::uint64_t>{2048, 71680, 96256}));
  EXPECT_EQ(proposedName, u"search-mbr-zeroed.img.ovsp");
  const PartitionSessionLoad saved = loadPartitionSession(chosenSessionFile);
  ASSERT_TRUE(saved.session);
  EXPECT_EQ(saved.session->found.size(), 3u);
  EXPECT_EQ(saved.session->source, image);
}

// A search continued from a session file lists what it found before, each
// with what it is to the disk's table now, as the session's finds load.
TEST_F(PartitionWindowsTest, AContinuedSearchListsItsEarlierFindsWithTheirStatus) {
  PartitionSearchRequest search = request();
  VolumeRecord earlier{};
  earlier.fileSystemName.set(u"FAT32");
  earlier.foundLabel.set(u"EARLIER");
  earlier.startSector.set(2048);
  earlier.sectorCount.set(69632);
  earlier.bytesPerSector.set(512);
  search.start.found = {earlier};
  search.start.tailPassDone = true;
  search.start.position = 114000;  // near the end: the search ends soon
  std::wstring log;
  WhenShown script(IDC_PARTITION_SEARCH_LOG, [&](HWND dialog) {
    if (!waitForSearchEnd(dialog)) return;
    test::gui::pumpUntilIdle();
    log = logText(dialog);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  runPartitionSearchDialog(GetModuleHandleW(nullptr), owner.get(), search);
  const std::size_t listed = log.find(L"FAT32 detected at sector: 2048 - EARLIER (34 MB) - Lost");
  EXPECT_NE(listed, std::wstring::npos) << log;
  EXPECT_LT(listed, log.find(asWideString(uiStrings.szStartingPartitionScan.data()))) << "listed before the search goes on";
}

TEST_F(PartitionWindowsTest, AFailedSaveIsToldAndNeverLoggedAsSaved) {
  chosenSessionFile = test::toUtf16(folder / "no such folder" / "state.ovsp");
  PartitionSearchRequest search = request();
  std::wstring log;
  test::gui::MessageBoxSeen told;
  WhenShown script(IDC_PARTITION_SEARCH_LOG, [&](HWND dialog) {
    if (!waitForSearchEnd(dialog)) return;
    std::future<test::gui::MessageBoxSeen> box = test::gui::closeNextMessageBox();
    SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_SEARCH_SAVE, 0);
    told = box.get();
    test::gui::pumpUntilIdle();
    log = logText(dialog);
    EXPECT_TRUE(enabled(dialog, IDC_PARTITION_SEARCH_SAVE)) << "a failed save can be tried again";
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runPartitionSearchDialog(GetModuleHandleW(nullptr), owner.get(), search), PartitionSearchOutcome::closed);
  EXPECT_EQ(told.text, asWideString(uiStrings.szPartitionSessionNotWritten.data()));
  EXPECT_EQ(log.find(L"State of search saved:"), std::wstring::npos);
  EXPECT_NE(log.find(asWideString(uiStrings.szPartitionSessionNotWritten.data())), std::wstring::npos);
  EXPECT_FALSE(fs::exists(folder / "no such folder" / "state.ovsp"));
}

std::vector<VolumeRecord> foundVolumes() {
  std::vector<VolumeRecord> records(3);
  const char16_t* systems[] = {u"FAT32", u"NTFS", u"FAT32(-)"};
  const char16_t* labels[] = {u"CARD", u"DATA", u""};
  const std::uint64_t starts[] = {2048, 71680, 0};
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].fileSystemName.set(systems[i]);
    records[i].foundLabel.set(labels[i]);
    records[i].startSector.set(starts[i]);
    records[i].sectorCount.set(24'576);
    records[i].bytesPerSector.set(512);
  }
  records[1].damaged.set(1);
  return records;
}

void selectRow(HWND list, int row) {
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

TEST_F(PartitionWindowsTest, FoundPartitionsListOpensThePickedRowsOwnRecord) {
  const std::vector<VolumeRecord> records = foundVolumes();
  std::vector<std::vector<std::wstring>> rows;
  bool openBefore = true;
  bool settingsOfWholeDisk = true;
  WhenShown script(IDC_FOUND_PARTITIONS_LIST, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FOUND_PARTITIONS_LIST);
    for (int row = 0; row < test::gui::listViewRowCount(list); ++row) rows.push_back(test::gui::listViewRowTexts(list, row));
    openBefore = enabled(dialog, IDOK);
    selectRow(list, 2);
    settingsOfWholeDisk = enabled(dialog, IDC_FOUND_PARTITIONS_SETTINGS);
    selectRow(list, 1);
    test::gui::pumpUntilIdle();
    test::gui::saveTestScreenshot(dialog);
    // With the first row gone, the row now first still stands for the NTFS.
    ListView_DeleteItem(list, 0);
    selectRow(list, 0);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const std::optional<FoundPartitionsChoice> chosen =
      chooseFoundPartition(GetModuleHandleW(nullptr), owner.get(), records);

  ASSERT_EQ(rows.size(), 3u);
  // Without the disk's table each find is judged by its own damage.
  EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"CARD", L"FAT32", L"2 048", L"12 MB", L"Lost"}));
  EXPECT_EQ(rows[1], (std::vector<std::wstring>{L"DATA", L"NTFS", L"71 680", L"12 MB", L"Overwritten"}));
  EXPECT_EQ(rows[2][0], L"SUB DRIVE 3");
  EXPECT_FALSE(openBefore);
  EXPECT_FALSE(settingsOfWholeDisk);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->record.startSector.get(), 71680u);
  EXPECT_EQ(chosen->settings.fromPartitionList, 1);
}

TEST_F(PartitionWindowsTest, BackLeavesTheFoundPartitionsWithoutAChoiceAndRepairIsOfferedOnlyWithItsHook) {
  const std::vector<VolumeRecord> records = foundVolumes();
  bool repairShownWithoutHook = true;
  WhenShown script(IDC_FOUND_PARTITIONS_LIST, [&](HWND dialog) {
    repairShownWithoutHook = shown(dialog, IDC_FOUND_PARTITIONS_REPAIR);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(chooseFoundPartition(GetModuleHandleW(nullptr), owner.get(), records));
  EXPECT_FALSE(repairShownWithoutHook);

  std::optional<std::uint64_t> repaired;
  WhenShown withRepair(IDC_FOUND_PARTITIONS_LIST, [&](HWND dialog) {
    EXPECT_TRUE(shown(dialog, IDC_FOUND_PARTITIONS_REPAIR));
    selectRow(GetDlgItem(dialog, IDC_FOUND_PARTITIONS_LIST), 1);
    SendMessageW(dialog, WM_COMMAND, IDC_FOUND_PARTITIONS_REPAIR, 0);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  FoundPartitionsActions hooks;
  hooks.repair = [&](HWND, const VolumeRecord& picked) { repaired = picked.startSector.get(); };
  EXPECT_FALSE(chooseFoundPartition(GetModuleHandleW(nullptr), owner.get(), records, hooks));
  EXPECT_EQ(repaired, 71680u);
}

// The colour the list gives a row, as its custom draw asks.
COLORREF rowColour(HWND dialog, HWND list, int row, COLORREF* background = nullptr) {
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = list;
  draw.nmcd.hdr.idFrom = IDC_FOUND_PARTITIONS_LIST;
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
  draw.nmcd.lItemlParam = listViewItemParam(list, row);
  draw.clrText = CLR_DEFAULT;
  draw.clrTextBk = CLR_DEFAULT;
  SendMessageW(dialog, WM_NOTIFY, IDC_FOUND_PARTITIONS_LIST, reinterpret_cast<LPARAM>(&draw));
  if (background != nullptr) *background = draw.clrTextBk;
  return draw.clrText;
}

// After a search over the disk whose MBR entries were zeroed: each find
// says what it is to the table the disk holds now, in its colour; the
// picked row stands out in the highlight colours. (The image's group
// header is the portable rule's; Wine's list view keeps no groups to read
// back.)
TEST_F(PartitionWindowsTest, ResultsSayWhatEachFindIsToTheDisksTableNow) {
  const std::vector<VolumeRecord> records = foundVolumes();
  FoundPartitionsLooks looks;
  looks.statuses = {FoundStatus::ok, FoundStatus::overwritten, FoundStatus::lost};
  looks.groupHeader = u"Image: search-mbr-zeroed.img";
  std::vector<std::wstring> statuses;
  std::vector<COLORREF> colours;
  COLORREF selectedText = 0;
  COLORREF selectedBack = 0;
  WhenShown script(IDC_FOUND_PARTITIONS_LIST, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FOUND_PARTITIONS_LIST);
    for (int row = 0; row < test::gui::listViewRowCount(list); ++row) {
      statuses.push_back(test::gui::listViewRowTexts(list, row).back());
      colours.push_back(rowColour(dialog, list, row));
    }
    selectRow(list, 1);
    selectedText = rowColour(dialog, list, 1, &selectedBack);
    test::gui::pumpUntilIdle();
    test::gui::saveTestScreenshot(dialog);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(chooseFoundPartition(GetModuleHandleW(nullptr), owner.get(), records, {}, looks));
  EXPECT_EQ(statuses, (std::vector<std::wstring>{L"Ok", L"Overwritten", L"Lost"}));
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0], displayColors()[DisplayColor::existing]);
  EXPECT_EQ(colours[1], RGB(0xFF, 0, 0));
  EXPECT_EQ(colours[2], RGB(0, 0xA0, 0));
  EXPECT_EQ(selectedText, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(selectedBack, GetSysColor(COLOR_HIGHLIGHT));
}

// A language picked before the search reaches every text of its window and
// of the list that follows: captions, buttons, statuses.
TEST_F(PartitionWindowsTest, TheSearchAndTheListTakeTheirTextsFromTheLanguage) {
  const test::TestLanguageFolder languages;
  languages.addEnglish();
  languages.addPseudoLanguage();
  test::useLanguage(u"Pseudo");
  PartitionSearchRequest search = request();
  std::wstring searchCaption;
  std::wstring closeText;
  WhenShown searching(IDC_PARTITION_SEARCH_LOG, [&](HWND dialog) {
    searchCaption = test::gui::windowText(dialog);
    closeText = test::gui::windowText(GetDlgItem(dialog, IDCANCEL));
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  runPartitionSearchDialog(GetModuleHandleW(nullptr), owner.get(), search);

  const std::vector<VolumeRecord> records = foundVolumes();
  std::wstring listCaption;
  std::wstring openText;
  std::wstring status;
  WhenShown listing(IDC_FOUND_PARTITIONS_LIST, [&](HWND dialog) {
    listCaption = test::gui::windowText(dialog);
    openText = test::gui::windowText(GetDlgItem(dialog, IDOK));
    status = test::gui::listViewRowTexts(GetDlgItem(dialog, IDC_FOUND_PARTITIONS_LIST), 0).back();
    test::gui::pumpUntilIdle();
    test::gui::saveTestScreenshot(dialog);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  chooseFoundPartition(GetModuleHandleW(nullptr), owner.get(), records);
  test::useLanguage(u"English");

  EXPECT_TRUE(searchCaption.starts_with(L"[!! Searching partitions on: !!]")) << searchCaption;
  EXPECT_EQ(closeText, L"[!! &Close !!]");
  EXPECT_EQ(listCaption, L"[!! Detected partitions !!]");
  EXPECT_EQ(openText, L"[!! &Open !!]");
  EXPECT_EQ(status, L"[!! Lost !!]");
}

}  // namespace
}  // namespace orvicel::win32
