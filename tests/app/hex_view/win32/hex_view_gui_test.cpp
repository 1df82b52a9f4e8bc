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
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/utf.h"
#include "tests/app/explorer/explored_image.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/sha256.h"
#include "tests/support/truth_rows.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// Never set, so the root listing runs to its end.
const std::atomic<bool> notCancelled{false};

// What the view shows, as its window's thread draws it.
class Shown {
 public:
  // Holds one snapshot; each shown() call takes a fresh one, so a Shown kept in a variable stays
  // as it was when taken.
  explicit Shown(std::shared_ptr<const HexViewSnapshot> snapshot) : snapshot_(std::move(snapshot)) {}
  std::uint64_t size() const { return snapshot_->size; }
  std::uint64_t top() const { return snapshot_->top; }
  std::uint32_t visibleRows() const { return snapshot_->visibleRows; }
  bool scrollable() const { return hexRowCount(size()) > visibleRows(); }
  std::optional<HexLine> line(std::uint32_t screenRow) const {
    if (screenRow >= snapshot_->lines.size()) return std::nullopt;
    return snapshot_->lines[screenRow];
  }
  std::span<const std::byte> row(std::uint64_t row) const {
    // Rows outside the snapshot's window give an empty span; row >= top is checked first, so the
    // subtraction cannot wrap.
    if (row < top() || row - top() >= snapshot_->rows.size()) return {};
    return snapshot_->rows[static_cast<std::size_t>(row - top())];
  }

 private:
  std::shared_ptr<const HexViewSnapshot> snapshot_;
};

class HexViewGui : public testing::Test {
 protected:
  // The view's window class is registered once for the suite, and its GDI objects are freed after
  // the last test.
  static void SetUpTestSuite() { ASSERT_TRUE(registerHexViewClass(GetModuleHandleW(nullptr))); }
  static void TearDownTestSuite() { freeHexViewGdi(); }
  void SetUp() override { ASSERT_TRUE(image_.mounted()); }
  // Closes the dialog before the members it reads from are destroyed.
  ~HexViewGui() override { dialog_.close(); }

  void show(const ScanEntry& entry, std::u16string name) {
    MountedVolume& volume = image_.volume();
    CarvedFileData& carved = wiring_.saving().carved;
    // The opener takes the volume and carved data by reference and the entry by value, and hands
    // entryBytes the stop flag the worker passes in.
    dialog_.show(explorer_.get(), {.open = [&volume, &carved, entry](const std::atomic<bool>& stop) {
                                     return HexOpened{entryBytes(fileSystemOf(volume), volume, carved, nullptr, entry, &stop), {}};
                                   },
                                   .blockBytes = hexBlockBytes(volume.bytesPerCluster),
                                   .name = std::move(name)});
    ASSERT_NE(dialog_.window(), nullptr);
    settle();
  }
  // The reading thread has done what it was asked and the window drew it.
  void settle() const {
    // Pumps messages until the view's worker is idle, then pumps the rest so the posted news is
    // drawn before the test reads it.
    ASSERT_TRUE(test::gui::pumpUntil([&] { return !hexViewBusy(dialog_.view()); }, 30s));
    test::gui::pumpUntilIdle();
  }
  Shown shown() const { return Shown(hexViewSnapshot(dialog_.view())); }
  void press(WPARAM key) {
    SendMessageW(dialog_.view(), WM_KEYDOWN, key, 0);
    settle();
  }
  void send(UINT message, WPARAM wParam) {
    // Wheel messages go to the dialog window, the rest go straight to the view control.
    SendMessageW(message == WM_MOUSEWHEEL ? dialog_.window() : dialog_.view(), message, wParam, 0);
    settle();
  }
  std::wstring title() const {
    wchar_t text[256]{};
    GetWindowTextW(dialog_.window(), text, 256);
    return text;
  }
  // The rows on screen, as bytes, from the texts the control draws.
  std::vector<std::byte> bytesOnScreen(std::uint64_t fromRow) const {
    std::vector<std::byte> bytes;
    // The loop ends at the first screen row with no line, that is, past the lines the snapshot
    // holds.
    for (std::uint32_t screenRow = 0; const std::optional<HexLine> line = shown().line(screenRow); ++screenRow) {
      const std::uint64_t row = shown().top() + screenRow;
      // Rows taken from an earlier page are skipped: the last page down stops at the bottom and
      // can overlap the page before it.
      if (row < fromRow) continue;
      const std::span<const std::byte> data = shown().row(row);
      // Each line on screen must be the text the row helpers make of that row's bytes.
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
    // Keeps the largest live root file with content; of equal sizes the first found stays.
    if (!chosen || row.size > chosen->size) chosen = row;
  }
  ASSERT_TRUE(chosen);
  const std::u16string name = platform::utf8ToUtf16(chosen->path.substr(1));
  std::optional<ScanEntry> entry;
  for (std::size_t at = 0; at < root.listing->size(); ++at) {
    // If a name occurs more than once in the listing, the last record wins.
    if (root.listing->name(at) == name) entry = root.listing->record(at);
  }
  ASSERT_TRUE(entry);
  show(*entry, name);

  EXPECT_TRUE(IsWindowVisible(dialog_.window()));
  // wchar_t and char16_t are both 16 bits on Windows, so copying unit by unit keeps the name.
  EXPECT_EQ(title(), std::wstring(name.begin(), name.end()) + L" - Orvicel [HEX VIEW]");
  EXPECT_EQ(shown().size(), chosen->size);
  ASSERT_GT(shown().visibleRows(), 10u);
  test::gui::saveTestScreenshot(dialog_.window());

  std::vector<std::byte> seen;
  std::uint64_t next = 0;
  // Bounded at 100000 pages; the loop ends once a page down leaves the top where it was.
  for (int pages = 0; pages < 100'000; ++pages) {
    const std::vector<std::byte> page = bytesOnScreen(next);
    seen.insert(seen.end(), page.begin(), page.end());
    // The first row not yet taken, where the next page starts.
    next = shown().top() + shown().visibleRows();
    const std::uint64_t before = shown().top();
    press(VK_NEXT);
    if (shown().top() == before) break;
  }
  EXPECT_EQ(seen.size(), chosen->size);
  EXPECT_EQ(test::sha256Hex(seen), chosen->sha256);

  press(VK_HOME);
  EXPECT_EQ(shown().top(), 0u);
  // The wheel moves by the system's lines per notch.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA));
  // One notch down is -WHEEL_DELTA; it moves the top by the system's lines only when the entry
  // does not fit the screen.
  EXPECT_EQ(shown().top(), shown().scrollable() ? lines : 0u);

  // Escape hides the dialog and lets the entry go; it stays for the next.
  SendMessageW(dialog_.window(), WM_COMMAND, IDCANCEL, 0);
  settle();
  EXPECT_FALSE(IsWindowVisible(dialog_.window()));
  // Size 0 shows the entry was let go while the window stays.
  EXPECT_EQ(shown().size(), 0u);
}

TEST_F(HexViewGui, ALargeCarvedEntryPagesToItsPartialLastRow) {
  ScanEntry carved;
  carved.kind = entryKindCarved;
  carved.sector.set(3);
  // 20 MiB + 5 bytes from sector 3: the last row holds 5 bytes.
  carved.size.set(20 * 1024 * 1024 + 5);
  show(carved, u"f0000003.bin");
  const std::uint64_t lastRow = hexRowCount(carved.size.get()) - 1;

  press(VK_END);
  const Shown at = shown();
  // At the end, the last row is the bottom screen row.
  EXPECT_EQ(at.top() + at.visibleRows() - 1, lastRow);
  const std::optional<HexLine> last = shown().line(at.visibleRows() - 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->offset, hexOffsetText(lastRow * 16));
  EXPECT_EQ(shown().row(lastRow).size(), 5u);
  // Five pairs take 5 * 3 - 1 = 14 characters, and blanks fill the other 34 of the 48 hex columns.
  EXPECT_EQ(last->data.substr(14, 34), std::u16string(34, u' '));
  EXPECT_FALSE(shown().line(at.visibleRows()));
  // The bar's thumb sits at its bottom.
  SCROLLINFO bar{};
  bar.cbSize = sizeof(SCROLLINFO);
  bar.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(dialog_.view(), SB_VERT, &bar));
  // The bottom of a Win32 scroll bar is nMax - nPage + 1.
  EXPECT_EQ(bar.nPos, bar.nMax - static_cast<int>(bar.nPage) + 1);
  test::gui::saveTestScreenshot(dialog_.window());

  // The scroll bar's own requests move it the same way.
  send(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(shown().top(), 0u);
  send(WM_VSCROLL, SB_PAGEDOWN);
  // From the top, one page down moves by the visible rows.
  EXPECT_EQ(shown().top(), at.visibleRows());
  send(WM_VSCROLL, SB_BOTTOM);
  // SB_BOTTOM puts the last row on the bottom screen row, as End did.
  EXPECT_EQ(shown().top(), lastRow + 1 - at.visibleRows());
}

TEST_F(HexViewGui, AnEmptyEntryShowsNoRowsAndDoesNotScroll) {
  ScanEntry empty;
  empty.kind = entryKindCarved;
  empty.sector.set(3);
  show(empty, u"empty.bin");
  // The size is left unset; the view draws no line, and neither a page key nor the bar's bottom
  // moves its top.
  EXPECT_FALSE(shown().line(0));
  press(VK_NEXT);
  send(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(shown().top(), 0u);
  test::gui::saveTestScreenshot(dialog_.window());
}

}  // namespace
}  // namespace orvicel::win32
