// An encrypted NTFS entry in the hex view and in a tile through the
// system's own import, as far as this system carries it out. Wine's folders are not NTFS (and
// its raw import is a stub): the view shows no bytes and says why, and the
// explorer says once, on its own thread, that a temporary folder on NTFS is
// needed, then opens the folders dialog. On Windows with the folder on
// NTFS the made-up key records are refused: no bytes, and no box, since
// another folder would not help.
#include "app/win32/explorer_encrypted_viewing.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/explorer/listing.h"
#include "app/explorer/win32/explorer_focused_row.h"
#include "app/hex_view/win32/hex_view_control.h"
#include "app/language/ui_string_table.h"
#include "app/recovery_windows/win32/system_encrypted_file_import.h"
#include "app/thumbnail_view/win32/entry_picture_maker.h"
#include "app/win32/explorer_hex_view.h"
#include "tests/support/listing_file_systems.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/app/win32/hex_view_suite.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/filesystems/ntfs/efs/fake_encrypted_import.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

std::wstring statusText(HWND dialog) {
  wchar_t text[512]{};
  GetDlgItemTextW(dialog, IDC_HEX_VIEW_STATUS, text, 512);
  return text;
}

class ExplorerEncryptedViewingTest : public test::HexViewSuite {
 protected:
  ~ExplorerEncryptedViewingTest() override { hexView.closeWindow(); }

  void showInHexView(const ScanEntry& entry) {
    ListingBuilder rows(test::fileSystemOfKind(FsKind::ntfs));
    ASSERT_TRUE(rows.append(entry, u"secret.jpg"));
    FocusedRow focused;
    focused.listing = rows.finish();
    commands.run(ExplorerFeature::hexView, explorer.get(), focused);
    test::gui::pumpUntilIdle();
  }

  test::RecordingEvents diskEvents;
  test::ScopedEvents scopedDiskEvents{diskEvents};
  test::FakeNtfsVolume volume;
  const std::vector<test::RunSpec> runs{{4, 700}};
  test::TestSaving saving;
  const std::unique_ptr<SystemEncryptedFileImport> import = SystemEncryptedFileImport::load();
  const SavingContext context{.writer = saving.writer, .carved = saving.carved, .encryptedImport = import.get()};
  const test::ScratchFolder scratch{"efs-viewing"};
  std::vector<HWND> foldersAskedOver;
  ExplorerHexView hexView{saving.carved};
  ExplorerEncryptedViewing viewing{context, [this](HWND owner) { foldersAskedOver.push_back(owner); },
                                   [this] { return test::toUtf16(scratch.path()); }};
  ExplorerCommandTable commands = test::commandTableOf(viewing, hexView);
  test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", {300, 200});
};

TEST_F(ExplorerEncryptedViewingTest, AnEntryThatCannotBeDecryptedShowsNoBytesAndTheFolderIsAskedForOnce) {
  ASSERT_NE(import, nullptr);
  // A 3,000-byte file with made-up key records.
  const ScanEntry entry = test::putEncryptedFile(volume, 41, runs, 3000, test::metadataOf(600, 0x5C));
  viewing.explore(ProtectedSource{});  // an image: nothing to keep off
  commands.explorerOpened(explorer.get());
  hexView.explore(&test::testDisk().volume, &viewing.decryption());
  const bool folderOnNtfs = import->onNtfsVolume(test::toUtf16(scratch.path() / "probe"));
  std::cout << "temporary folder on NTFS: " << folderOnNtfs << "\n";

  std::optional<std::future<test::gui::MessageBoxSeen>> box;
  if (!folderOnNtfs) box = test::gui::closeNextMessageBox();
  showInHexView(entry);
  const HWND dialog = hexView.dialogWindow();
  ASSERT_NE(dialog, nullptr);
  const HWND view = GetDlgItem(dialog, IDC_HEX_VIEW_LIST);
  ASSERT_TRUE(test::gui::pumpUntil([&] { return !hexViewBusy(view); }, 30s));
  test::gui::pumpUntilIdle();
  const std::shared_ptr<const HexViewSnapshot> shown = hexViewSnapshot(view);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->size, 0u) << "no ciphertext shown as the file";
  EXPECT_EQ(statusText(dialog), reinterpret_cast<const wchar_t*>(uiStrings.szHexNotDecrypted.data()));
  test::gui::saveTestScreenshot(dialog);

  if (!folderOnNtfs) {
    const test::gui::MessageBoxSeen seen = box->get();
    EXPECT_EQ(seen.caption, L"Orvicel - EFS file detected");
    EXPECT_EQ(seen.text, L"Orvicel needs temporary folder on NTFS volume to display NTFS Encrypted Files.");
    test::gui::pumpUntilIdle();
    EXPECT_EQ(foldersAskedOver, std::vector<HWND>{explorer.get()}) << "the folders dialog follows the box";

    // Once per run: the next entry shown asks nothing.
    showInHexView(entry);
    ASSERT_TRUE(test::gui::pumpUntil([&] { return !hexViewBusy(view); }, 30s));
    test::gui::pumpMessages(300ms);
    EXPECT_EQ(foldersAskedOver.size(), 1u);
  } else {
    test::gui::pumpMessages(300ms);
    EXPECT_TRUE(foldersAskedOver.empty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path() / "OrvicelTemp")) << "no temporary file left";
}

// The tiles' maker runs on the generator's thread: it posts, and the box
// comes once on the explorer's thread however many tiles meet the folder.
TEST_F(ExplorerEncryptedViewingTest, ATileOfAnEncryptedVideoKeepsItsIconAndTheFolderIsAskedForOnce) {
  ASSERT_NE(import, nullptr);
  const ScanEntry entry = test::putEncryptedFile(volume, 41, runs, 3000, test::metadataOf(600, 0x5C));
  ListingBuilder rows(test::fileSystemOfKind(FsKind::ntfs));
  ASSERT_TRUE(rows.append(entry, u"secret.mp4") && rows.append(entry, u"holiday.mp4"));
  const std::shared_ptr<const Listing> listing = rows.finish();
  viewing.explore(ProtectedSource{});
  commands.explorerOpened(explorer.get());
  EntryPictureMaker maker(test::testDisk().volume, saving.carved, &viewing.decryption());
  if (import->onNtfsVolume(test::toUtf16(scratch.path() / "probe"))) GTEST_SKIP() << "the folder is on NTFS here";

  auto box = test::gui::closeNextMessageBox();
  const std::atomic<bool> stop{false};
  std::thread generator([&] {
    for (std::size_t row = 0; row < listing->size(); ++row) {
      EXPECT_TRUE(maker.canHavePicture(*listing, row));
      EXPECT_EQ(maker.make(*listing, row, 96, 72, 0xFFFFFF, stop), nullptr) << "no frame of ciphertext";
    }
  });
  generator.join();
  // The box shows once the explorer's thread takes its messages.
  ASSERT_TRUE(test::gui::pumpUntil([&] { return box.wait_for(0s) == std::future_status::ready; }, 15s));
  EXPECT_EQ(box.get().caption, L"Orvicel - EFS file detected");
  test::gui::pumpMessages(300ms);
  EXPECT_EQ(foldersAskedOver, std::vector<HWND>{explorer.get()});
}

// The system's import as slow as that of a large file: it waits in its
// first piece until the test lets it go (or the viewer stops it).
class SlowImport final : public EncryptedFileImport {
 public:
  bool onNtfsVolume(std::u16string_view path) override { return fake.onNtfsVolume(path); }
  bool importFile(std::u16string_view path, EfsImportStream& stream) override {
    started = true;
    while (!released.load()) std::this_thread::sleep_for(2ms);
    return fake.importFile(path, stream);
  }
  test::FakeImport fake;
  std::atomic<bool> started{false};
  std::atomic<bool> released{false};
};

class SlowDecryptionTest : public test::HexViewSuite {
 protected:
  ~SlowDecryptionTest() override {
    import.released = true;
    hexView.closeWindow();
  }

  test::RecordingEvents diskEvents;
  test::ScopedEvents scopedDiskEvents{diskEvents};
  test::FakeNtfsVolume volume;
  test::TestSaving saving;
  SlowImport import;
  const SavingContext context{.writer = saving.writer, .carved = saving.carved, .encryptedImport = &import};
  const test::ScratchFolder scratch{"efs-slow-viewing"};
  ExplorerHexView hexView{saving.carved};
  ExplorerEncryptedViewing viewing{context, [](HWND) {}, [this] { return test::toUtf16(scratch.path()); }};
  ExplorerCommandTable commands = test::commandTableOf(viewing, hexView);
  test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", {300, 200});
};

// While the system re-creates a large encrypted file, the hex view is up,
// says it is reading, and answers the keys at once; the bytes come when
// the import ends.
TEST_F(SlowDecryptionTest, TheHexViewAnswersWhileAnEncryptedFileIsDecrypted) {
  const std::uint64_t fileBytes = 70 * test::fakeNtfsClusterBytes + 10;
  const std::vector<test::RunSpec> runs{{40, 700}, {40, 900}};
  const ScanEntry entry = test::putEncryptedFile(volume, 41, runs, fileBytes, test::metadataOf(600, 0x5C));
  viewing.explore(ProtectedSource{});
  commands.explorerOpened(explorer.get());
  hexView.explore(&test::testDisk().volume, &viewing.decryption());

  ListingBuilder rows(test::fileSystemOfKind(FsKind::ntfs));
  ASSERT_TRUE(rows.append(entry, u"secret.jpg"));
  FocusedRow focused;
  focused.listing = rows.finish();
  const auto asked = std::chrono::steady_clock::now();
  commands.run(ExplorerFeature::hexView, explorer.get(), focused);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s) << "the command returns while the file is decrypted";
  const HWND dialog = hexView.dialogWindow();
  ASSERT_NE(dialog, nullptr);
  const HWND view = GetDlgItem(dialog, IDC_HEX_VIEW_LIST);
  ASSERT_TRUE(test::gui::pumpUntil([&] { return import.started.load(); }, 10s));

  // Input is answered while the import waits.
  for (const WPARAM key : {VK_NEXT, VK_DOWN, VK_END}) {
    DWORD_PTR result = 0;
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_NE(SendMessageTimeoutW(view, WM_KEYDOWN, key, 0, SMTO_NORMAL, 500, &result), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 500ms);
  }
  EXPECT_NE(SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 500, nullptr), 0);
  test::gui::pumpMessages(600ms);
  EXPECT_TRUE(hexViewBusy(view));
  EXPECT_FALSE(hexViewSnapshot(view)->opened) << "shown as being read";
  test::gui::saveTestScreenshot(dialog);

  import.released = true;
  ASSERT_TRUE(test::gui::pumpUntil([&] { return !hexViewBusy(view); }, 30s));
  test::gui::pumpUntilIdle();
  const std::shared_ptr<const HexViewSnapshot> shown = hexViewSnapshot(view);
  EXPECT_TRUE(shown->opened);
  ASSERT_FALSE(import.fake.received.empty()) << std::string(shown->note.begin(), shown->note.end());
  // What the import re-created, as far as the entry's size goes.
  ASSERT_EQ(shown->size, std::min<std::uint64_t>(import.fake.received.size(), fileBytes));
  ASSERT_FALSE(shown->rows.empty());
  // The keys pressed meanwhile moved the view once the file was there.
  EXPECT_GT(shown->top, 0u);
  const std::size_t at = static_cast<std::size_t>(shown->top) * 16;
  EXPECT_TRUE(std::equal(shown->rows[0].begin(), shown->rows[0].end(),
                         reinterpret_cast<const std::byte*>(import.fake.received.data()) + at));
}

}  // namespace
}  // namespace orvicel::win32
