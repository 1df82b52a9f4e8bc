// The start window as the program opens it: the drives of the machine (Wine
// has few), then the MBR fixture disk and its VMDK dropped on it and loaded
// through the image loading, their rows read back from the list, and one
// partition chosen and mounted.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <atomic>
#include <string>
#include <vector>

#include "app/language/ui_string_table.h"
#include "app/partition_windows/automatic_backup.h"
#include "app/partition_windows/win32/partition_fix_dialog.h"
#include "app/start_window/image_loading.h"
#include "app/start_window/win32/start_window.h"
#include "app/start_window/win32/start_window_menus.h"
#include "app/start_window/win32/system_drive_answers.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/start_window/win32/start_window_gui_fixture.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/message_box_closer.h"
#include "tests/gui/harness/when_shown.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

// What a list view leaves either side of a cell's text.
constexpr int cellMargins = 12;

// The message box the start window shows now, answered with OK once its
// caption is read and waited for until it has gone; empty when none came.
std::wstring answerBoxOfStartWindow() {
  std::wstring caption;
  HWND answered = nullptr;
  // A dialog counts only if it is visible and owned by the start window; its caption is read
  // before OK is posted, because the box is gone soon afterwards.
  waitFor([&caption, &answered] {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
      // The window's read-error and device-wait dialogs wait hidden.
      if (box == startWindow() || GetWindow(box, GW_OWNER) != startWindow() || !IsWindowVisible(box)) continue;
      caption = test::gui::windowText(box);
      answered = box;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return true;
    }
    return false;
  });
  // When no box came, answered stays null and IsWindow(nullptr) is false, so this wait ends at
  // once.
  waitFor([answered] { return !IsWindow(answered); });
  return caption;
}

void selectStartRow(int row) {
  LVITEMW select{};
  // Sets both the selected and the focused state of the row, indexed from 0. The message is sent,
  // not posted, so the state is in place before the caller posts its command.
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(GetDlgItem(startWindow(), IDC_START_LIST), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&select));
}

struct ExpectedRow {
  const wchar_t* name;
  const wchar_t* fileSystem;
  const wchar_t* capacity;
};

void expectRows(std::initializer_list<ExpectedRow> expected) {
  HWND listView = GetDlgItem(startWindow(), IDC_START_LIST);
  // The count is checked with ASSERT first, so the loop below never reads a row past the list's
  // end; the failure message carries every row.
  ASSERT_EQ(test::gui::listViewRowCount(listView), static_cast<int>(expected.size()))
      << StartWindowGui::describe(listView);
  int row = 0;
  for (const ExpectedRow& wanted : expected) {
    // Each mismatch is reported with the index of its row.
    SCOPED_TRACE(row);
    const std::vector<std::wstring> cells = test::gui::listViewRowTexts(listView, row++);
    EXPECT_EQ(cells.at(0), wanted.name);
    EXPECT_EQ(cells.at(1), wanted.fileSystem);
    EXPECT_EQ(cells.at(2), wanted.capacity);
  }
}

// The mbr-disk fixture as the window lists it: its three volumes first, then the whole image,
// whose file-system cell is empty.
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
  // The VMDK's four rows follow the first image's four, so its file name lands at row 7, and row 5
  // is its MBR-P5.
  EXPECT_EQ(test::gui::listViewRowCount(list()), 8) << describe(list());
  EXPECT_EQ(test::gui::listViewCellText(list(), 7, 0), L"mbr-disk-monolithicSparse.vmdk");

  // The second partition of the VMDK is chosen and opened.
  selectStartRow(5);
  // Once the selection is made, OK must be enabled before it is posted.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  PostMessageW(window, WM_COMMAND, IDOK, 0);

  // IDOK from runStartWindow means the chosen row was handed to the outer loop in loop_.selected.
  ASSERT_EQ(close(), IDOK);
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_EQ(loop_.selected->startSector.get(), 12288U);
  SourceWithVolume opened;
  opened.source.setSourceServices(wiring_.sourceServices());
  VolumeTarget target;
  target.startSector = loop_.selected->startSector.get();
  target.sectorCount = loop_.selected->sectorCount.get();
  target.imagePath = loop_.selected->imagePath.get();
  // The chosen record's start, length and image path are enough to mount the volume outside the
  // window, and it must be detected as FAT12, the type listed for MBR-P5.
  ASSERT_TRUE(mountPartition(opened.volume, target, FsKind::detect, MountLoad::tables).mounted);
  EXPECT_EQ(opened.volume.fsKind, FsKind::fat12);
}

// At the size the window opens with, every text of the list shows whole:
// the names of images and volumes are not cut to "mbr-wiped.i...".
TEST_F(StartWindowGui, EveryTextOfTheListFitsItsColumn) {
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  drop(test::fixtureImage("search-mbr-zeroed"));
  drop(test::buildPath("fixtures/mbr-disk-monolithicSparse.vmdk"));
  ASSERT_GT(test::gui::listViewRowCount(list()), 0);
  const HWND header = ListView_GetHeader(list());
  const std::vector<std::wstring> titles = test::gui::listViewColumnTitles(list());
  for (int column = 0; column < test::gui::listViewColumnCount(list()); ++column) {
    const int width = ListView_GetColumnWidth(list(), column);
    // A title fits when its width in the header's font plus the 12 pixels of margin is no wider
    // than the column; a 90-pixel title needs a column of at least 102.
    EXPECT_LE(test::gui::textWidth(header, titles[static_cast<std::size_t>(column)]) + cellMargins, width)
        << "the title of column " << column;
    // The first column holds the drive's picture too, when the list has
    // pictures.
    int picture = 0;
    int pictureHeight = 0;
    // picture stays 0 for every column but the first, and also when the list has no small image
    // list.
    if (HIMAGELIST pictures = ListView_GetImageList(list(), LVSIL_SMALL); column == 0 && pictures != nullptr) {
      ImageList_GetIconSize(pictures, &picture, &pictureHeight);
    }
    for (int row = 0; row < test::gui::listViewRowCount(list()); ++row) {
      const std::wstring text = test::gui::listViewCellText(list(), row, column);
      // Cells are measured in the list's own font, and the icon's width is added in column 0.
      EXPECT_LE(test::gui::textWidth(list(), text) + picture + cellMargins, width)
          << std::string(text.begin(), text.end()) << " in column " << column;
    }
  }
  test::gui::saveTestScreenshot(window);
  // Cancel ends the window, so that close() can join its thread.
  PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  close();
}

TEST_F(StartWindowGui, DriveSettingsTakeOnlyAVolumeAndExploreItWithThem) {
  std::atomic<int> shown{0};
  std::u16string settingsOf;
  // The stub runs on the window's thread, hence the atomic count; it answers true, and the test
  // expects the window to take that as OK.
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
  // With nothing selected, the command shows a box titled with the program's name and does not
  // call the tool.
  EXPECT_EQ(answerBoxOfStartWindow(), L"Orvicel") << "no row is selected";
  selectStartRow(3);  // the whole image
  PostMessageW(window, WM_COMMAND, cmdDriveSettings, 0);
  // For the whole-image row, the box's title names the image and the tool is still not called.
  EXPECT_EQ(answerBoxOfStartWindow(), L"Orvicel - mbr-disk.img") << "a whole disk has no drive settings";
  EXPECT_EQ(shown.load(), 0);

  selectStartRow(1);
  PostMessageW(window, WM_COMMAND, cmdDriveSettings, 0);
  // Only the selected volume, MBR-P5, reaches the tool; the window then ends with IDOK and hands
  // that volume to the loop with no search mode.
  ASSERT_EQ(close(), IDOK) << "the settings' OK explores the volume";
  EXPECT_EQ(shown.load(), 1);
  EXPECT_EQ(settingsOf, u"MBR-P5");
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_EQ(loop_.selected->displayLabel.get(), u"MBR-P5");
  EXPECT_EQ(loop_.searchMode, PartitionSearchMode::none);
}

TEST_F(StartWindowGui, MountNtfsProposesTheSelectedRowAndExploresTheRowChosen) {
  std::u16string proposed = u"<not asked>";
  context_.tools.mountNtfsFromSector = [&](HWND, const DriveTables& tables,
                                           const VolumeRecord* selected) -> const VolumeRecord* {
    // Records which row the window proposed and answers with the tables' last record, so the test
    // can check that the returned pointer, not the proposed row, reaches loop_.selected.
    proposed = selected != nullptr ? selected->displayLabel.get() : u"<none>";
    return &tables.volumes.back();
  };
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  drop(test::fixtureImage("mbr-disk"));
  selectStartRow(1);

  PostMessageW(window, WM_COMMAND, cmdMountNtfs, 0);
  ASSERT_EQ(close(), IDOK) << "the dialog's OK explores the row it chose";
  EXPECT_EQ(proposed, u"MBR-P5");
  ASSERT_NE(loop_.selected, nullptr);
  EXPECT_EQ(loop_.selected, &tables_.volumes.back());
  EXPECT_EQ(loop_.searchMode, PartitionSearchMode::none);
}

// The scan-mode dialog the start window opened for a whole disk.
HWND awaitScanModeDialog() {
  HWND found = nullptr;
  waitFor([&found] {
    // The loop keeps the last matching dialog; the slider's id tells the scan-mode dialog apart
    // from other dialogs the window owns.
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
  selectStartRow(3);

  // On a whole-disk row, OK opens the scan-mode choice instead of ending the window.
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  HWND dialog = awaitScanModeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(test::gui::windowText(dialog), L"Physical drive scan: mbr-disk.img");
  // Cancel is tried first: the dialog must close and the start window must stay open.
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(waitFor([dialog] { return !IsWindow(dialog); }));
  EXPECT_EQ(startWindow(), window) << "Cancel leaves the start window open";

  PostMessageW(window, WM_COMMAND, IDOK, 0);
  dialog = awaitScanModeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"0");
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_RAW, BM_CLICK, 0, 0);
  // Sectors are 512 bytes, so 5 MiB is 5 × 2048 = 10240 sectors.
  SetDlgItemTextW(dialog, IDC_SCAN_MODE_MEBIBYTES, L"5");
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"10240");
  // 99 MiB is past the 12 MiB disk, so the field is clamped to 11 MiB, which is 11 × 2048 = 22528
  // sectors.
  SetDlgItemTextW(dialog, IDC_SCAN_MODE_MEBIBYTES, L"99");
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_MEBIBYTES), L"11") << "clamped to the disk";
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"22528");

  HWND slider = GetDlgItem(dialog, IDC_SCAN_MODE_SLIDER);
  // TBM_SETPOS does not notify the dialog, so the WM_HSCROLL that a trackbar sends its parent is
  // sent by hand; position 125 gives sector 12288, half of 24,576.
  SendMessageW(slider, TBM_SETPOS, TRUE, 125);
  SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 125), reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"12288");
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_RAW_BACKWARD, BM_CLICK, 0, 0);
  // The backward raw scan starts at the last sector, 24576 − 1 = 24575; switching back to a
  // forward scan restores the slider's 12288.
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"24575") << "the backward scan starts at the end";
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_RAW, BM_CLICK, 0, 0);
  EXPECT_EQ(fieldText(dialog, IDC_SCAN_MODE_SECTOR), L"12288");
  saveScreenshotAtThisResolution(dialog, "ScanMode");

  // Confirming hands the whole-disk row to the loop, with a raw scan starting from the chosen
  // sector.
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
  // Runs on the test thread with no window: enumeration must complete on its own and must not
  // report read errors.
  const DriveEnumerationResult result = enumerateDrives(drives, tables);
  EXPECT_FALSE(result.readErrorsSeen);
  EXPECT_FALSE(result.stoppedByClose);
  // A slot in tables.disks may be empty; at least one slot must hold a disk.
  const bool diskListed = std::any_of(tables.disks.begin(), tables.disks.end(),
                                      [](const std::optional<PhysicalDiskRecord>& disk) { return disk.has_value(); });
  EXPECT_TRUE(diskListed) << "the test machine shows at least one physical drive";
}

TEST_F(StartWindowGui, ImagesStayLoadedWhenTheWindowOpensAgain) {
  test::useLanguage(u"English");
  open();
  drop(test::fixtureImage("mbr-disk"));
  PostMessageW(startWindow(), WM_COMMAND, IDCANCEL, 0);
  // Exit ends runStartWindow with 0.
  ASSERT_EQ(close(), 0) << "Exit leaves the program";

  // A second run of the window on a new thread, with the same tables_ and loop_ as the first.
  open();
  SendMessageW(GetDlgItem(startWindow(), IDC_START_TABS), TCM_SETCURSEL, 7, 0);
  NMHDR change{GetDlgItem(startWindow(), IDC_START_TABS), IDC_START_TABS, static_cast<UINT>(TCN_SELCHANGE)};
  // TCM_SETCURSEL does not notify the parent, so the TCN_SELCHANGE that a click would bring is
  // sent by hand to make the window fill the Images tab.
  SendMessageW(startWindow(), WM_NOTIFY, IDC_START_TABS, reinterpret_cast<LPARAM>(&change));
  expectRows(mbrDiskRows);
}

TEST_F(StartWindowGui, ALanguageChosenFromTheWindowRelocalisesIt) {
  test::useLanguage(u"English");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(test::gui::windowText(bottomIcon(IDC_START_LANGUAGE)), L"Language (English)");

  PostMessageW(window, WM_COMMAND, IDC_START_LANGUAGE, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(waitFor([&dialog] {
    dialog = FindWindowW(L"#32770", L"Language");
    // The dialog is found by its class and caption and must be owned by the start window.
    return dialog != nullptr && GetWindow(dialog, GW_OWNER) == startWindow();
  }));
  HWND languages = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
  int pseudo = -1;
  // The list may fill after the dialog shows, so its rows are polled until the Pseudo entry
  // appears.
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

  // The pseudo language wraps texts in [!! and !!], so that mark in the title shows that the open
  // window changed language.
  EXPECT_TRUE(waitFor([window] { return test::gui::windowText(window).find(L"[!!") != std::wstring::npos; }))
      << "the open window took the new language";
  EXPECT_EQ(test::gui::windowText(bottomIcon(IDC_START_LANGUAGE)), L"[!! Language !!] (Pseudo)");
  EXPECT_EQ(test::gui::windowText(GetDlgItem(window, IDCANCEL)), L"[!! E&xit !!]");
}

// An image whose table was wiped: its listing finds the volumes the table
// lost, and the window offers their repair once the image is listed; a
// volume opened there is explored without a search first.
TEST_F(StartWindowGui, AnImageWithLostPartitionsOffersTheRepairWhoseOpenExploresAVolume) {
  std::vector<std::uint64_t> offered;
  VolumeRecord offeredDisk{};
  VolumeRecord opened{};
  // Called by the window once the wiped image is listed; it records what was offered and opens the
  // second candidate, so it needs at least two.
  context_.tools.repairDisk = [&](HWND owner, const RepairOffer& offer, OuterLoopState&) -> const VolumeRecord* {
    EXPECT_EQ(owner, startWindow());
    offeredDisk = offer.disk;
    for (const VolumeRecord& candidate : offer.candidates) offered.push_back(candidate.startSector.get());
    if (offer.candidates.size() < 2) return nullptr;
    opened = offer.candidates[1];
    // The candidate gets the image's path from the disk record, so that it names a volume of that
    // image.
    opened.imagePath = offer.disk.imagePath;
    return &opened;
  };
  ASSERT_NE(open(), nullptr);
  const std::filesystem::path image = test::fixtureImage("search-mbr-zeroed");
  postDrop(image);
  // The window ends by itself once the repair tool returns a volume, which turns result_ from -2;
  // boxes are answered meanwhile.
  EXPECT_TRUE(waitFor([this] {
    answerMessageBoxes();
    return result_.load() != -2;
  }));
  EXPECT_EQ(close(), IDOK);
  // The offer holds the volumes at sectors 2048, 71680 and 96256; the second of them, 71680, is
  // the one opened.
  EXPECT_EQ(offered, (std::vector<std::uint64_t>{2048, 71680, 96256}));
  EXPECT_EQ(offeredDisk.wholeDisk.get(), 1u);
  EXPECT_EQ(offeredDisk.imagePath.get(), test::toUtf16(image));
  ASSERT_EQ(loop_.selected, &opened);
  EXPECT_EQ(loop_.selected->startSector.get(), 71680u);
  EXPECT_EQ(loop_.searchMode, PartitionSearchMode::none) << "explored at once, without a search";
}

// A new user's way through a wiped table, with no settings folder ever
// made: the image is dropped on the start window, the repair it offers is
// confirmed, and the table is written with its automatic backup on disk,
// all without a partition search. Loaded again, the image lists its
// volumes from its table and offers no repair.
TEST_F(StartWindowGui, AWipedTableIsRepairedFromTheStartWindowWithoutASearch) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "orvicel-start-repair";
  // Whatever an earlier run left is removed first, so the copy does not collide and the backup's
  // existence check sees only this run's file.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path image = folder / "wiped.img";
  fs::copy_file(test::fixtureImage("search-mbr-zeroed"), image);
  const fs::path localData = folder / "fresh profile" / "Local";
  // Where the automatic backup of this repair of wiped.img is expected, under the profile folder
  // given to automaticBackupFolder.
  const fs::path backup = localData / "Orvicel" / "Backups" / "wiped.img repair-1.ovb";
  std::atomic<bool> repaired{false};
  std::vector<test::gui::MessageBoxSeen> boxes;
  std::wstring backupLine;
  context_.tools.repairDisk = [&](HWND owner, const RepairOffer& offer, OuterLoopState&) -> const VolumeRecord* {
    PartitionFixRequest request;
    request.disk = offer.disk;
    request.diskName = offer.disk.imagePath.get();
    request.found = offer.candidates;
    request.backupFolder = automaticBackupFolder(u"", test::toUtf16(localData));
    // Runs once the fix dialog shows its plan: it reads the backup path, arms answers for the two
    // boxes the restore brings up, restores, then cancels the dialog.
    test::gui::WhenShown script(IDC_PARTITION_FIX_PLAN, [&](HWND dialog) {
      backupLine = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_BACKUP_PATH));
      auto answered = test::gui::answerNextMessageBoxes({IDYES, IDOK});
      SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_FIX_RESTORE, 0);
      boxes = answered.get();
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    runPartitionFixDialog(GetModuleHandleW(nullptr), owner, request);
    // Returning null leaves the start window open, as checked below.
    repaired = true;
    return nullptr;
  };
  ASSERT_NE(open(), nullptr);
  const auto started = std::chrono::steady_clock::now();
  postDrop(image);
  EXPECT_TRUE(waitFor([&] { return repaired.load(); }));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // The time from the drop to the end of the repair is stored as a property in the test's report.
  RecordProperty("drop_to_repaired_ms", static_cast<int>(took.count()));
  EXPECT_NE(startWindow(), nullptr) << "the start window stays for the next choice";

  EXPECT_TRUE(backupLine.ends_with(backup.wstring())) << backupLine;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].text.ends_with(backup.wstring())) << boxes[0].text;
  EXPECT_TRUE(boxes[1].text.ends_with(backup.wstring())) << boxes[1].text;
  EXPECT_TRUE(fs::exists(backup));
  DriveTables again;
  // Loaded anew into other tables, the repaired file must bring no repair offer and must list the
  // same three volumes from its table.
  const ImageLoad reloaded = loadImageIntoTables(test::toUtf16(image), again, wiring_.sourceServices());
  EXPECT_FALSE(reloaded.repairOffer) << "the table describes every volume now";
  std::vector<std::uint64_t> listed;
  for (const VolumeRecord& row : again.volumes) {
    // Only volume rows read from the table count; whole-disk rows and rows from a backup are left
    // out.
    if (row.wholeDisk.get() == 0 && row.backupUsed.get() == 0) listed.push_back(row.startSector.get());
  }
  EXPECT_EQ(listed, (std::vector<std::uint64_t>{2048, 71680, 96256}));
  PostMessageW(startWindow(), WM_COMMAND, IDCANCEL, 0);
  close();
  fs::remove_all(folder);
}

TEST_F(StartWindowGui, AFileThatIsNoImageAddsNoRow) {
  test::useLanguage(u"English");
  open();
  const test::ScratchFolder folder("start-window-missing");
  // The folder exists but the file does not, so the drop is refused without adding an image path
  // or a row.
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

// Runs the fixture's window once for each language case.
class StartWindowScreenshot : public StartWindowGui, public testing::WithParamInterface<ScreenshotCase> {};

TEST_P(StartWindowScreenshot, Screenshot) {
  test::useLanguage(GetParam().language);
  HWND window = open();
  drop(test::fixtureImage("mbr-disk"));
  drop(test::buildPath("fixtures/mbr-disk-monolithicSparse.vmdk"));
  // titleMark is the caption text expected in the case's language.
  EXPECT_NE(test::gui::windowText(window).find(GetParam().titleMark), std::wstring::npos)
      << "the title comes from the language";
  saveScreenshotAtThisResolution(window, GetParam().name);
}

const ScreenshotCase screenshotCases[] = {
    {u"English", "English", L"please select drive"},
    {u"Pseudo", "Pseudo", L"[!! please select drive !!]"},
};

// Each instance is named after its case, as Languages/StartWindowScreenshot.Screenshot/English and
// Languages/StartWindowScreenshot.Screenshot/Pseudo.
INSTANTIATE_TEST_SUITE_P(Languages, StartWindowScreenshot, testing::ValuesIn(screenshotCases),
                         [](const testing::TestParamInfo<ScreenshotCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace orvicel::win32
