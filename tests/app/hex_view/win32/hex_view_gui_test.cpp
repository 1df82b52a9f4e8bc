// HEXVIEW over entries of the FAT32 fixture: what the HexLV shows, paged
// with its keys, is the file's true content; a large carved entry pages to
// its partial last row, which is the last row on screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>

#include "app/hex_view/entry_bytes.h"
#include "app/hex_view/hex_rows.h"
#include "app/hex_view/win32/hex_view_control.h"
#include "app/hex_view/win32/hex_view_dialog.h"
#include "app/startup/program_wiring.h"
#include "filesystems/readers/file_system_readers.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/utf.h"
#include "tests/app/explorer/explored_image.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/sha256.h"
#include "tests/support/truth_rows.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

const std::atomic<bool> notCancelled{false};

class HexViewGui : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(registerHexViewClass(GetModuleHandleW(nullptr))); }
  static void TearDownTestSuite() { freeHexViewGdi(); }
  void SetUp() override { ASSERT_TRUE(image_.mounted()); }
  ~HexViewGui() override { dialog_.close(); }

  void show(const ScanEntry& entry, std::u16string name) {
    MountedVolume& volume = image_.volume();
    dialog_.show(explorer_.get(), {.bytes = entryBytes(fileSystemOf(volume), volume, wiring_.saving().carved, nullptr, entry),
                                   .blockBytes = hexBlockBytes(volume.bytesPerCluster),
                                   .name = std::move(name)});
    ASSERT_NE(dialog_.window(), nullptr);
    test::gui::pumpUntilIdle();
  }
  const HexViewModel& shown() const { return *hexViewModel(dialog_.view()); }
  void press(WPARAM key) {
    SendMessageW(dialog_.view(), WM_KEYDOWN, key, 0);
    test::gui::pumpUntilIdle();
  }
  std::wstring title() const {
    wchar_t text[256]{};
    GetWindowTextW(dialog_.window(), text, 256);
    return text;
  }
  // The rows on screen, as bytes, from the texts the control draws.
  std::vector<std::byte> bytesOnScreen(std::uint64_t fromRow) const {
    std::vector<std::byte> bytes;
    for (std::uint32_t screenRow = 0; const std::optional<HexLine> line = shown().line(screenRow); ++screenRow) {
      const std::uint64_t row = shown().position().top() + screenRow;
      if (row < fromRow) continue;
      const std::span<const std::byte> data = shown().row(row);
      EXPECT_EQ(line->offset, hexOffsetText(row * 16));
      EXPECT_EQ(line->data, hexRowText(data));
      bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
  }

  ProgramWiring wiring_;
  test::ExploredImage image_{"fat32"};
  test::gui::UniqueWindow explorer_ = test::gui::createHostWindow(L"Explorer", {300, 200});
  HexViewDialog dialog_;
};

TEST_F(HexViewGui, AFilePagedWithItsKeysShowsItsTrueBytes) {
  test::RecordedProgress progress;
  const ListingOutcome root = listFolder(image_.explored(), test::rootRequest(image_), notCancelled, progress);
  // The largest live file of the root that the truth knows.
  std::optional<test::TruthRow> chosen;
  for (const test::TruthRow& row : test::truthRows("fat32")) {
    if (std::count(row.path.begin(), row.path.end(), '/') != 1 || row.deleted || !row.hasContent()) continue;
    if (!chosen || row.size > chosen->size) chosen = row;
  }
  ASSERT_TRUE(chosen);
  const std::u16string name = platform::utf8ToUtf16(chosen->path.substr(1));
  std::optional<ScanEntry> entry;
  for (std::size_t at = 0; at < root.listing->size(); ++at) {
    if (root.listing->name(at) == name) entry = root.listing->record(at);
  }
  ASSERT_TRUE(entry);
  show(*entry, name);

  EXPECT_TRUE(IsWindowVisible(dialog_.window()));
  EXPECT_EQ(title(), std::wstring(name.begin(), name.end()) + L" - Orvicel [HEX VIEW]");
  EXPECT_EQ(shown().size(), chosen->size);
  ASSERT_GT(shown().position().visibleRows(), 10u);
  test::gui::saveTestScreenshot(dialog_.window());

  std::vector<std::byte> seen;
  std::uint64_t next = 0;
  for (int pages = 0; pages < 100'000; ++pages) {
    const std::vector<std::byte> page = bytesOnScreen(next);
    seen.insert(seen.end(), page.begin(), page.end());
    next = shown().position().top() + shown().position().visibleRows();
    const std::uint64_t before = shown().position().top();
    press(VK_NEXT);
    if (shown().position().top() == before) break;
  }
  EXPECT_EQ(seen.size(), chosen->size);
  EXPECT_EQ(test::sha256Hex(seen), chosen->sha256);

  press(VK_HOME);
  EXPECT_EQ(shown().position().top(), 0u);
  // The wheel moves by the system's lines per notch.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  SendMessageW(dialog_.window(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(shown().position().top(), shown().position().scrollable() ? lines : 0u);

  // Escape hides the dialog and lets the entry go; it stays for the next.
  SendMessageW(dialog_.window(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(dialog_.window()));
  EXPECT_EQ(shown().size(), 0u);
}

TEST_F(HexViewGui, ALargeCarvedEntryPagesToItsPartialLastRow) {
  ScanEntry carved;
  carved.kind = entryKindCarved;
  carved.sector.set(3);
  carved.size.set(20 * 1024 * 1024 + 5);
  show(carved, u"f0000003.bin");
  const std::uint64_t lastRow = hexRowCount(carved.size.get()) - 1;

  press(VK_END);
  const HexScrollState& at = shown().position();
  EXPECT_EQ(at.top() + at.visibleRows() - 1, lastRow);
  const std::optional<HexLine> last = shown().line(at.visibleRows() - 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->offset, hexOffsetText(lastRow * 16));
  EXPECT_EQ(shown().row(lastRow).size(), 5u);
  EXPECT_EQ(last->data.substr(14, 34), std::u16string(34, u' '));
  EXPECT_FALSE(shown().line(at.visibleRows()));
  // The bar's thumb sits at its bottom.
  SCROLLINFO bar{};
  bar.cbSize = sizeof(SCROLLINFO);
  bar.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(dialog_.view(), SB_VERT, &bar));
  EXPECT_EQ(bar.nPos, bar.nMax - static_cast<int>(bar.nPage) + 1);
  test::gui::saveTestScreenshot(dialog_.window());

  // The scroll bar's own requests move it the same way.
  SendMessageW(dialog_.view(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(shown().position().top(), 0u);
  SendMessageW(dialog_.view(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(shown().position().top(), at.visibleRows());
  SendMessageW(dialog_.view(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(shown().position().top(), lastRow + 1 - at.visibleRows());
}

TEST_F(HexViewGui, AnEmptyEntryShowsNoRowsAndDoesNotScroll) {
  ScanEntry empty;
  empty.kind = entryKindCarved;
  empty.sector.set(3);
  show(empty, u"empty.bin");
  EXPECT_FALSE(shown().line(0));
  press(VK_NEXT);
  SendMessageW(dialog_.view(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(shown().position().top(), 0u);
  test::gui::saveTestScreenshot(dialog_.window());
}

}  // namespace
}  // namespace orvicel::win32
