// PARTITIONFIXDLG and FIXDETAILS over a copy of a tool-made disk whose
// partition table and boot sectors were lost: the window shows the found
// volumes, the plan and the automatic backup's place, the details list
// what it would write, and Restore, once the user says yes, leaves the
// image exactly as the driver's `repair --write` leaves a second copy; the
// automatic backup gives the damaged image back byte for byte. With
// nothing checked nothing is written, and a table row beyond the free
// slots is refused. The start window's restore of a backup file writes it
// back after the user confirmed the disk, saving what it replaces first,
// and refuses hostile files, a missing disk and a "No" without writing.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "app/language/ui_string_table.h"
#include "app/partition_windows/automatic_backup.h"
#include "app/partition_windows/win32/backup_restore.h"
#include "app/partition_windows/win32/fix_details_dialog.h"
#include "app/partition_windows/win32/partition_fix_dialog.h"
#include "disk/disk_source.h"
#include "disk/partitions/source_sectors.h"
#include "resources/dialogs/dialog_ids.h"
#include "partition_repair/repair_access.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/when_shown.h"
#include "tests/scan/partition_search/whole_disk_search.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

namespace fs = std::filesystem;
using test::gui::MessageBoxSeen;
using test::gui::WhenShown;

// Casts the UTF-16 units to wchar_t, which matches because wchar_t is 16-bit UTF-16 on Windows,
// then copies them into a wstring.
std::wstring wideText(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
std::wstring wideText(const std::u16string& text) { return wideText(text.c_str()); }

// Reads at most 511 characters plus the terminator; longer text comes back cut short.
std::wstring itemText(HWND tree, HTREEITEM item) {
  wchar_t buffer[512] = {};
  TVITEMW read{};
  read.mask = TVIF_TEXT | TVIF_HANDLE;
  read.hItem = item;
  read.pszText = buffer;
  read.cchTextMax = 512;
  TreeView_GetItem(tree, &read);
  return buffer;
}

// Every item, depth first, indented by its level, with "[x]" or "[ ]" where
// it has a box.
void readTree(HWND tree, HTREEITEM first, int level, std::vector<std::wstring>& lines) {
  // Siblings are walked in a loop and children by recursion, so the lines come out in the order
  // the tree shows them.
  for (HTREEITEM item = first; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
    // The state image index sits in bits 12 to 15 of the item state. In a tree with check boxes, 1
    // means unchecked and 2 checked, and 0 means the item has no box.
    const UINT box = (TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    const std::wstring mark = box == 0 ? L"" : box == 2 ? L"[x] " : L"[ ] ";
    lines.push_back(std::wstring(static_cast<std::size_t>(level) * 2, L' ') + mark + itemText(tree, item));
    readTree(tree, TreeView_GetChild(tree, item), level + 1, lines);
  }
}

std::vector<std::wstring> treeLines(HWND details) {
  HWND tree = GetDlgItem(details, IDC_FIX_DETAILS_TREE);
  std::vector<std::wstring> lines;
  // Starts at level 0, so top branches have no indent and their children get two spaces, as in the
  // "  [x] Primary partition" lines compared below.
  readTree(tree, TreeView_GetRoot(tree), 0, lines);
  return lines;
}

// Toggles an item's box as a click does, and lets the rules answer.
void toggle(HWND details, HTREEITEM item) {
  HWND tree = GetDlgItem(details, IDC_FIX_DETAILS_TREE);
  // The box is flipped first and the dialog told afterwards, so its rules see the new state and
  // can undo a check they refuse.
  TreeView_SetCheckState(tree, item, TreeView_GetCheckState(tree, item) != 1);
  SendMessageW(details, msgFixDetailsCheckToggled, 0, reinterpret_cast<LPARAM>(item));
}

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Reads a column's header text, cut to 63 characters.
std::wstring columnTitle(HWND list, int index) {
  wchar_t title[64]{};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = title;
  column.cchTextMax = 64;
  ListView_GetColumn(list, index, &column);
  return title;
}

class PartitionFixTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  void SetUp() override {
    // Short: a backup's header keeps the last 64 units of the image's path.
    folder = fs::temp_directory_path() / "ofx";
    // Clearing first keeps leftovers from an earlier run out of the backups folder and stops
    // copy_file from failing on an existing target.
    fs::remove_all(folder);
    fs::create_directories(folder / "backups");
    windowImage = copyDamaged("window.img");
    // damaged keeps the bytes as they were before any write, and every later compare goes back to
    // them; found is the search result that both the window and the driver plan from.
    damaged = test::readFileBytes(windowImage);
    found = searchImage(windowImage);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The fixture with its partition table's four entries zeroed too.
  fs::path copyDamaged(const char* name) {
    const fs::path copy = folder / name;
    // Offsets 446 to 509 hold the four 16-byte partition table entries of sector 0, so zeroing 64
    // bytes there loses the table as well as the boot sectors.
    fs::copy_file(test::fixtureImage("search-boot-zeroed"), copy);
    std::vector<std::uint8_t> bytes = test::readFileBytes(copy);
    std::fill_n(bytes.begin() + 446, 64, 0);
    EXPECT_TRUE(test::writeFileBytes(copy, bytes));
    return copy;
  }

  // Opened read-only; the list returned is what the repair window offers and plans from.
  static std::vector<VolumeRecord> searchImage(const fs::path& image) {
    DiskSource source;
    EXPECT_EQ(source.openDeviceSource(test::toUtf16(image), platform::DeviceAccess::readOnly), SourceOpening::opened);
    SourceSectors disk(source);
    std::vector<VolumeRecord> volumes = test::searchWholeDisk(disk);
    source.closeSource();
    return volumes;
  }

  // What the driver's `repair <image> --write` does.
  DiskWriteOutcome repairAsTheDriverDoes(const fs::path& image, const fs::path& backup) {
    DiskSource source;
    EXPECT_EQ(source.openDeviceSource(test::toUtf16(image), platform::DeviceAccess::readWrite), SourceOpening::opened);
    SourceRepairDisk disk(source, test::toUtf16(image));
    // The plan starts from the same found list that the window gets in request(), so the two
    // repairs can be compared byte for byte.
    PlanResult plan = planRepair(disk, repairRequestFor(disk, found));
    EXPECT_TRUE(std::holds_alternative<RepairPlan>(plan));
    SystemStorageQueries queries;
    FileBackupStore store(test::toUtf16(backup), {test::toUtf16(image), std::nullopt}, queries);
    const DiskWriteOutcome outcome = carryOutRepair(disk, std::get<RepairPlan>(plan), store);
    source.closeSource();
    return outcome;
  }

  // The identity callback always says yes, so no question is shown. The store at undo keeps what
  // the restore overwrites, and an unreadable backup is passed on as an empty file.
  static DiskWriteOutcome restoreUnasked(const fs::path& image, const fs::path& backup, const fs::path& undo) {
    DiskSource source;
    EXPECT_EQ(source.openDeviceSource(test::toUtf16(image), platform::DeviceAccess::readWrite), SourceOpening::opened);
    SourceRepairDisk disk(source, test::toUtf16(image));
    SystemStorageQueries queries;
    FileBackupStore store(test::toUtf16(undo), {test::toUtf16(image), std::nullopt}, queries);
    const auto file = readBackupFile(test::toUtf16(backup));
    EXPECT_TRUE(file);
    const DiskWriteOutcome outcome =
        restorePartitionBackup(disk, file ? *file : std::vector<std::uint8_t>{}, [](const BackupDiskIdentity&) { return true; }, store);
    source.closeSource();
    return outcome;
  }

  PartitionFixRequest request() {
    PartitionFixRequest made;
    made.disk.wholeDisk.set(1);
    made.disk.diskIndex.set(0xFFFFFFFF);
    made.disk.imagePath.set(test::toUtf16(windowImage));
    made.diskName = test::toUtf16(windowImage);
    made.found = found;
    // The folder is given with a trailing backslash; the expected backup paths below join it with
    // a file name.
    made.backupFolder = test::toUtf16(folder / "backups") + u"\\";
    return made;
  }

  fs::path folder;
  fs::path windowImage;
  std::vector<std::uint8_t> damaged;
  std::vector<VolumeRecord> found;
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Start", SIZE{400, 200});
};

TEST_F(PartitionFixTest, RestoreWritesWhatTheDriverWritesAndItsAutomaticBackupUndoesIt) {
  const fs::path driverImage = copyDamaged("driver.img");
  const PartitionFixRequest fix = request();
  std::vector<std::vector<std::wstring>> rows;
  std::wstring plan;
  std::wstring backupLine;
  std::vector<std::wstring> details;
  std::vector<MessageBoxSeen> boxes;
  std::wstring planAfter;
  bool restoreLiveAfter = true;
  // The whole dialog session runs inside this callback once the plan control's dialog is shown;
  // runPartitionFixDialog returns after the final IDCANCEL.
  WhenShown script(IDC_PARTITION_FIX_PLAN, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_PARTITION_FIX_LIST);
    for (int row = 0; row < test::gui::listViewRowCount(list); ++row) rows.push_back(test::gui::listViewRowTexts(list, row));
    plan = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_PLAN));
    backupLine = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_BACKUP_PATH));
    test::gui::pumpUntilIdle();
    test::gui::saveTestScreenshot(dialog);
    {
      // Scoped so that it waits only for the details dialog opened by the next SendMessage, which
      // returns after IDOK closes it.
      WhenShown inDetails(IDC_FIX_DETAILS_TREE, [&](HWND detailsDialog) {
        details = treeLines(detailsDialog);
        test::gui::pumpUntilIdle();
        test::gui::saveTestScreenshot(detailsDialog, "details");
        SendMessageW(detailsDialog, WM_COMMAND, IDOK, 0);
      });
      SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_FIX_DETAILS, 0);
    }
    // Armed before Restore is pressed because SendMessage does not return until both boxes are
    // closed: Yes to the question, then OK to the report.
    std::future<std::vector<MessageBoxSeen>> answered = test::gui::answerNextMessageBoxes({IDYES, IDOK});
    SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_FIX_RESTORE, 0);
    boxes = answered.get();
    planAfter = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_PLAN));
    // After a successful restore the plan says nothing is left to restore and the Restore button
    // is disabled.
    restoreLiveAfter = IsWindowEnabled(GetDlgItem(dialog, IDC_PARTITION_FIX_RESTORE)) != FALSE;
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  runPartitionFixDialog(GetModuleHandleW(nullptr), owner.get(), fix);

  ASSERT_EQ(rows.size(), 2u);
  std::set<std::pair<std::wstring, std::wstring>> listed;
  // Columns 1 and 2 are taken as file system and start and compared as a set, so the row order is
  // not part of the check.
  for (const auto& row : rows) listed.emplace(row[1], row[2]);
  EXPECT_EQ(listed, (std::set<std::pair<std::wstring, std::wstring>>{{L"FAT32", L"2 048"}, {L"NTFS", L"71 680"}}));
  EXPECT_TRUE(contains(plan, L"Boot record (sector 2 048) from its copy at sector 2 054")) << plan;
  // The numbers fit together: FAT32 starts at 2,048 and spans 69,632 sectors, so it ends where
  // NTFS starts at 71,680.
  EXPECT_TRUE(contains(plan, L"Partition table (sector 0): row at 2 048, 69 632 sectors, row at 71 680")) << plan;
  // The automatic backup is named from the image's file name with a repair number, inside the
  // backups folder of the request.
  const fs::path automatic = folder / "backups" / "window.img repair-1.ovb";
  EXPECT_EQ(backupLine, wideText(uiStrings.szAutoBackupIn.data()) + L" " + automatic.wstring());
  ASSERT_GE(details.size(), 6u);
  EXPECT_EQ(details[0], L"[x] " + wideText(uiStrings.szMissingPrmaryEntries.data()));
  EXPECT_TRUE(details[1].starts_with(L"  [x] Primary partition - sector: 2 048, total sectors: 69 632")) << details[1];
  EXPECT_TRUE(contains(details[2], L"(FAT32) - ")) << details[2];
  EXPECT_NE(std::find(details.begin(), details.end(), L"[x] " + wideText(uiStrings.szDamagedBR.data())), details.end());

  ASSERT_EQ(boxes.size(), 2u);
  // The question names the disk with its size and sector size and ends with the backup's path, so
  // the user sees where the backup goes before saying yes.
  EXPECT_TRUE(contains(boxes[0].text, windowImage.wstring() + L" (50 MB, 512 bytes per sector)")) << boxes[0].text;
  EXPECT_TRUE(boxes[0].text.ends_with(automatic.wstring())) << boxes[0].text;
  EXPECT_EQ(boxes[1].text, wideText(uiStrings.szPartitionFixDone.data()) + L"\r\n" + automatic.wstring());
  EXPECT_EQ(planAfter, wideText(uiStrings.szNothingToRestore.data()) + L"\r\n");
  EXPECT_FALSE(restoreLiveAfter);

  // The driver repairs a second damaged copy only after the window is done; equal bytes mean both
  // wrote the same sectors.
  ASSERT_EQ(repairAsTheDriverDoes(driverImage, folder / "driver.ovb").result, DiskWriteResult::done);
  const std::vector<std::uint8_t> repaired = test::readFileBytes(windowImage);
  EXPECT_NE(repaired, damaged);
  EXPECT_TRUE(repaired == test::readFileBytes(driverImage)) << "the window and the driver repaired differently";
  ASSERT_TRUE(fs::exists(automatic));
  // Writing the automatic backup back must give the exact bytes the image had before the repair.
  ASSERT_EQ(restoreUnasked(windowImage, automatic, folder / "undo.ovb").result, DiskWriteResult::done);
  EXPECT_TRUE(test::readFileBytes(windowImage) == damaged) << "the automatic backup did not give the disk back";
}

TEST_F(PartitionFixTest, TableRowsBeyondTheFreeSlotsAreRefusedAndNothingCheckedWritesNothing) {
  // Three entries kept in the gap before the volumes leave one free slot.
  for (int slot = 0; slot < 3; ++slot) {
    // Each entry gets a nonzero type byte at +4, a start of slot + 1 at +8 and one sector at +12.
    // Sectors 1 to 3 lie before the volumes at 2,048, which leaves one free slot for two found
    // volumes.
    damaged[446 + 16 * slot + 4] = 0x83;
    damaged[446 + 16 * slot + 8] = static_cast<std::uint8_t>(slot + 1);
    damaged[446 + 16 * slot + 12] = 1;
  }
  ASSERT_TRUE(test::writeFileBytes(windowImage, damaged));
  found = searchImage(windowImage);
  const PartitionFixRequest fix = request();
  std::vector<std::wstring> before;
  std::vector<std::wstring> refused;
  MessageBoxSeen slotsTold;
  MessageBoxSeen nothingTold;
  std::wstring planAfterDetails;
  WhenShown script(IDC_PARTITION_FIX_PLAN, [&](HWND dialog) {
    {
      WhenShown inDetails(IDC_FIX_DETAILS_TREE, [&](HWND details) {
        HWND tree = GetDlgItem(details, IDC_FIX_DETAILS_TREE);
        before = treeLines(details);
        HTREEITEM rowsBranch = TreeView_GetRoot(tree);
        // The second row under the first branch; checking it would need a second free slot.
        HTREEITEM secondRow = TreeView_GetNextSibling(tree, TreeView_GetChild(tree, rowsBranch));
        // Armed before the toggle because the box holds the toggle's SendMessage until it is
        // closed.
        std::future<MessageBoxSeen> told = test::gui::closeNextMessageBox();
        toggle(details, secondRow);
        slotsTold = told.get();
        // Read after the refusal; the expectation below is that the tree went back to how it was.
        refused = treeLines(details);
        // Unchecking every checked top branch leaves the repair with nothing to do.
        for (HTREEITEM branch = rowsBranch; branch != nullptr; branch = TreeView_GetNextSibling(tree, branch)) {
          if (TreeView_GetCheckState(tree, branch) == 1) toggle(details, branch);
        }
        SendMessageW(details, WM_COMMAND, IDOK, 0);
      });
      SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_FIX_DETAILS, 0);
    }
    planAfterDetails = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_PLAN));
    // Restore with an empty plan only shows a box. The backups folder stays empty, so no backup
    // was made either.
    std::future<MessageBoxSeen> told = test::gui::closeNextMessageBox();
    SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_FIX_RESTORE, 0);
    nothingTold = told.get();
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  runPartitionFixDialog(GetModuleHandleW(nullptr), owner.get(), fix);

  ASSERT_GE(before.size(), 4u);
  EXPECT_TRUE(before[1].starts_with(L"  [x] Primary partition - sector: 2 048")) << before[1];
  EXPECT_EQ(slotsTold.text, wideText(uiStrings.szNotEnoughSlotsInPartitionTable.data()));
  EXPECT_EQ(refused, before) << "a refused check changed the plan";
  EXPECT_EQ(planAfterDetails, wideText(uiStrings.szNothingToRestore.data()) + L"\r\n");
  EXPECT_EQ(nothingTold.text, wideText(uiStrings.szNothingToRestore.data()));
  EXPECT_TRUE(test::readFileBytes(windowImage) == damaged);
  EXPECT_TRUE(fs::is_empty(folder / "backups"));
}

// A first run: no settings folder was ever made. The folder of the
// automatic backup is made as the window opens, its file named before the
// question and in it, and Restore writes the table with the backup on disk.
TEST_F(PartitionFixTest, OnAFirstRunTheBackupFolderIsMadeShownAndTheRepairWritten) {
  PartitionFixRequest fix = request();
  const fs::path fresh = folder / "fresh profile" / "AppData" / "Local";
  // An empty first argument with a fresh local data path; the expected folder is Orvicel\Backups
  // beneath that path.
  fix.backupFolder = automaticBackupFolder(u"", test::toUtf16(fresh));
  const fs::path automatic = fresh / "Orvicel" / "Backups" / "window.img repair-1.ovb";
  std::wstring backupLine;
  bool folderMadeBeforeAsking = false;
  std::vector<MessageBoxSeen> boxes;
  WhenShown script(IDC_PARTITION_FIX_PLAN, [&](HWND dialog) {
    backupLine = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_BACKUP_PATH));
    // Read before Restore is pressed, which shows the folder is made when the window opens and not
    // when writing.
    folderMadeBeforeAsking = fs::is_directory(fresh / "Orvicel" / "Backups");
    std::future<std::vector<MessageBoxSeen>> answered = test::gui::answerNextMessageBoxes({IDYES, IDOK});
    SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_FIX_RESTORE, 0);
    boxes = answered.get();
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // Restore does not end the window with a choice, so the cancel that follows leaves no value.
  EXPECT_FALSE(runPartitionFixDialog(GetModuleHandleW(nullptr), owner.get(), fix));

  EXPECT_TRUE(folderMadeBeforeAsking);
  EXPECT_EQ(backupLine, wideText(uiStrings.szAutoBackupIn.data()) + L" " + automatic.wstring());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].text.ends_with(automatic.wstring())) << boxes[0].text;
  EXPECT_EQ(boxes[1].text, wideText(uiStrings.szPartitionFixDone.data()) + L"\r\n" + automatic.wstring());
  EXPECT_TRUE(fs::exists(automatic));
  const std::vector<std::uint8_t> repaired = test::readFileBytes(windowImage);
  // Bytes 446 to 509, the table zeroed in copyDamaged, are no longer all zero.
  EXPECT_NE(std::vector<std::uint8_t>(repaired.begin() + 446, repaired.begin() + 510),
            std::vector<std::uint8_t>(64, 0))
      << "the table was written";
}

// Without any folder nothing is asked and nothing written, and the window
// says why before Restore and again when it is pressed.
TEST_F(PartitionFixTest, WithoutABackupFolderTheWindowSaysWhyAndWritesNothing) {
  PartitionFixRequest fix = request();
  // With an empty folder the backup line and the Restore box both give the no-folder text, and
  // nothing is written.
  fix.backupFolder.clear();
  std::wstring backupLine;
  MessageBoxSeen told;
  WhenShown script(IDC_PARTITION_FIX_PLAN, [&](HWND dialog) {
    backupLine = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_BACKUP_PATH));
    std::future<MessageBoxSeen> box = test::gui::closeNextMessageBox();
    SendMessageW(dialog, WM_COMMAND, IDC_PARTITION_FIX_RESTORE, 0);
    told = box.get();
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  runPartitionFixDialog(GetModuleHandleW(nullptr), owner.get(), fix);
  EXPECT_TRUE(contains(backupLine, wideText(uiStrings.szNoBackupFolder.data()))) << backupLine;
  EXPECT_TRUE(contains(told.text, wideText(uiStrings.szRepairNotWritten.data()))) << told.text;
  EXPECT_TRUE(contains(told.text, wideText(uiStrings.szNoBackupFolder.data()))) << told.text;
  EXPECT_TRUE(test::readFileBytes(windowImage) == damaged);
}

// The candidates with their free space under the disk's group; Open hands
// the picked volume out, placed on its disk, with the settings it was given.
TEST_F(PartitionFixTest, OpenHandsThePickedVolumeOutOnItsDisk) {
  PartitionFixRequest fix = request();
  fix.groupHeader = u"Image: window.img";
  std::wstring lastColumn;
  bool openBefore = true;
  bool openAfter = false;
  WhenShown script(IDC_PARTITION_FIX_PLAN, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_PARTITION_FIX_LIST);
    lastColumn = columnTitle(list, 4);
    openBefore = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    // Nothing is selected at first, so Open starts disabled; selecting row 1 turns it on.
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    openAfter = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const std::optional<FoundPartitionsChoice> opened = runPartitionFixDialog(GetModuleHandleW(nullptr), owner.get(), fix);
  EXPECT_EQ(lastColumn, wideText(uiStrings.szFreeColumn.data()));
  EXPECT_FALSE(openBefore);
  EXPECT_TRUE(openAfter);
  ASSERT_TRUE(opened);
  // Row 1 is expected to be found[1]. The handed-out record is a volume on the image (wholeDisk
  // 0), marked as taken from the partition list.
  EXPECT_EQ(opened->record.startSector.get(), found[1].startSector.get());
  EXPECT_EQ(opened->record.imagePath.get(), test::toUtf16(windowImage));
  EXPECT_EQ(opened->record.wholeDisk.get(), 0u);
  EXPECT_EQ(opened->settings.fromPartitionList, 1);
  EXPECT_TRUE(test::readFileBytes(windowImage) == damaged) << "opening writes nothing";
}

// A language picked before the repair opens reaches every text it shows:
// its caption, its buttons, its columns and the plan.
TEST_F(PartitionFixTest, EveryTextOfTheRepairComesFromTheLanguage) {
  const test::TestLanguageFolder languages;
  // The pseudo language is expected to wrap its texts in "[!!" and "!!]", so any text not taken
  // from the language shows up as plain English.
  languages.addEnglish();
  languages.addPseudoLanguage();
  test::useLanguage(u"Pseudo");
  std::wstring caption;
  std::wstring restore;
  std::wstring plan;
  std::wstring header;
  WhenShown script(IDC_PARTITION_FIX_PLAN, [&](HWND dialog) {
    caption = test::gui::windowText(dialog);
    restore = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_RESTORE));
    plan = test::gui::windowText(GetDlgItem(dialog, IDC_PARTITION_FIX_PLAN));
    header = columnTitle(GetDlgItem(dialog, IDC_PARTITION_FIX_LIST), 4);
    test::gui::pumpUntilIdle();
    test::gui::saveTestScreenshot(dialog);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  runPartitionFixDialog(GetModuleHandleW(nullptr), owner.get(), request());
  // Switched back before the checks, so English is active again even when one of them fails.
  test::useLanguage(u"English");
  EXPECT_TRUE(caption.starts_with(L"[!!")) << caption;
  EXPECT_TRUE(restore.starts_with(L"[!!")) << restore;
  EXPECT_TRUE(header.starts_with(L"[!!")) << header;
  EXPECT_TRUE(contains(plan, L"[!! Partition table !!]")) << plan;
  EXPECT_TRUE(contains(plan, L"[!! Boot record !!]")) << plan;
}

// Each test starts from an image the driver repaired, with that repair's automatic backup in
// backup.ovb. Listing the image in tables.imagePaths lets restoreBackupFile find it as a connected
// disk.
class BackupRestoreTest : public PartitionFixTest {
 protected:
  // The damaged image repaired with its automatic backup in backup.ovb.
  void SetUp() override {
    PartitionFixTest::SetUp();
    ASSERT_EQ(repairAsTheDriverDoes(windowImage, folder / "backup.ovb").result, DiskWriteResult::done);
    repaired = test::readFileBytes(windowImage);
    tables.imagePaths.push_back(test::toUtf16(windowImage));
  }

  std::vector<MessageBoxSeen> restore(const fs::path& backup, std::vector<int> answers) {
    // Armed first because restoreBackupFile does not return until its boxes are answered.
    std::future<std::vector<MessageBoxSeen>> answered = test::gui::answerNextMessageBoxes(std::move(answers));
    restoreBackupFile(owner.get(), test::toUtf16(backup), tables, test::toUtf16(folder / "backups") + u"\\");
    return answered.get();
  }

  std::vector<std::uint8_t> repaired;
  DriveTables tables;
};

TEST_F(BackupRestoreTest, WritesTheBackupBackOnceTheDiskIsConfirmedAndKeepsWhatItReplaced) {
  const std::vector<MessageBoxSeen> boxes = restore(folder / "backup.ovb", {IDYES, IDOK});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(contains(boxes[0].text, wideText(uiStrings.szBackupQuestion.data()))) << boxes[0].text;
  EXPECT_TRUE(contains(boxes[0].text, windowImage.wstring() + L" (50 MB, 512 bytes per sector)?")) << boxes[0].text;
  // The undo file is named from the image with an undo number, in the backups folder passed to
  // restoreBackupFile, and the question ends with its path.
  const fs::path undo = folder / "backups" / "window.img undo-1.ovb";
  EXPECT_TRUE(boxes[0].text.ends_with(undo.wstring())) << boxes[0].text;
  EXPECT_TRUE(boxes[1].text.starts_with(wideText(uiStrings.szBackupSucces.data()))) << boxes[1].text;
  // backup.ovb holds the sectors from before the driver's repair, so writing it back returns the
  // image to the damaged bytes.
  EXPECT_TRUE(test::readFileBytes(windowImage) == damaged) << "the backup was not written back";
  // The undo file takes the restore back.
  ASSERT_TRUE(fs::exists(undo));
  // Writing the undo file back returns the image to its repaired bytes.
  ASSERT_EQ(restoreUnasked(windowImage, undo, folder / "again.ovb").result, DiskWriteResult::done);
  EXPECT_TRUE(test::readFileBytes(windowImage) == repaired);
}

TEST_F(BackupRestoreTest, RefusesWithoutWritingAndSaysWhy) {
  const std::vector<std::uint8_t> good = test::readFileBytes(folder / "backup.ovb");
  std::vector<std::uint8_t> outside = good;
  // The first record's first sector past the disk's end.
  storeLittleEndian<std::uint64_t>(outside.data() + sizeof(PartitionBackupHeader), 1ull << 40);
  std::vector<std::uint8_t> otherDisk = good;
  otherDisk[12] = 'Z';  // the first unit of the disk's name
  // As an older version wrote it: no checksum block, and the header says so.
  std::vector<std::uint8_t> older(good.begin(), good.end() - sizeof(BackupChecksumBlock));
  // With integrity set to 0, the header no longer claims the removed checksum block.
  storeLittleEndian<std::uint16_t>(older.data() + offsetof(PartitionBackupHeader, integrity), 0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<int> answers;
    std::wstring told;
  };
  // Each case expects exactly one box, starting with the given text, after which the image still
  // holds its repaired bytes and no undo file exists. The file without a checksum is answered No
  // to its question.
  const std::vector<Case> cases = {
      {"not a backup", {'h', 'e', 'l', 'l', 'o'}, {IDOK}, wideText(uiStrings.szBadBackupFile.data())},
      {"record moved past the disk's end", outside, {IDOK},
       wideText(uiStrings.szBackupFail.data()) + L"\r\n\r\n" + wideText(backupRefusalText({BackupRefusal::checksumFails, 0}))},
      {"no checksum, not accepted", older, {IDNO}, wideText(uiStrings.szBackupWithoutChecksum.data())},
      {"disk not connected", otherDisk, {IDOK}, wideText(uiStrings.szDiskMissing.data())},
      {"the user says no", good, {IDNO}, wideText(uiStrings.szBackupQuestion.data())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share case.ovb, which is overwritten each time.
    ASSERT_TRUE(test::writeFileBytes(folder / "case.ovb", c.file));
    const std::vector<MessageBoxSeen> boxes = restore(folder / "case.ovb", c.answers);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.starts_with(c.told)) << boxes[0].text;
    EXPECT_TRUE(test::readFileBytes(windowImage) == repaired);
    EXPECT_TRUE(fs::is_empty(folder / "backups")) << "an undo file was left";
  }
}

}  // namespace
}  // namespace orvicel::win32
