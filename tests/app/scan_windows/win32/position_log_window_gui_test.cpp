// DLGLOG over a window standing in for the explorer: each showing runs the
// statistic on a worker and adds its line; its START and END boxes are
// answered by the test.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "app/scan_windows/win32/position_log_window.h"
#include "filesystems/store/scan_entry_fields.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

class PositionLogGui : public testing::Test {
 protected:
  PositionLogGui() {
    const std::lock_guard walk(lists_.resultsWalkLock);
    EXPECT_EQ(createResultLists(lists_), 1);
  }
  ~PositionLogGui() override {
    log_.close();
    const std::lock_guard walk(lists_.resultsWalkLock);
    freeResultLists(lists_);
  }

  void addFile(std::uint64_t firstCluster) {
    ScanEntry entry;
    entry.name.set(lists_.lostNames.add(u"file.bin"));
    setNtfsFirstLcn(entry, firstCluster);
    dynListAppendBytes(lists_.entryList, &entry, scanEntrySize);
  }
  void addCarved(std::uint64_t sector) {
    ScanEntry entry;
    entry.sector.set(sector);
    dynListAppendBytes(lists_.rawList, &entry, scanEntrySize);
  }
  // The log's lines once `count` are there (the worker's line arrives as
  // a message to this thread).
  std::vector<std::wstring> linesOnce(std::size_t count) {
    HWND list = GetDlgItem(log_.window(), IDC_POSITION_LOG_LIST);
    test::gui::pumpUntil([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) >= static_cast<LRESULT>(count); }, 10s);
    std::vector<std::wstring> lines;
    for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
      std::wstring line(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
      lines.push_back(line);
    }
    return lines;
  }

  ResultLists lists_;
  PositionLogWindow log_;
};

TEST_F(PositionLogGui, EachShowingAddsTheMostFrequentDistanceAfterItsStartBox) {
  // Three carved items 5 sectors past a file's start, three 9 past.
  addFile(10);
  for (const std::uint64_t sector : {15, 19, 15, 19, 15, 19}) addCarved(sector);
  const test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", {400, 300});

  auto start = test::gui::closeNextMessageBox();
  log_.show(explorer.get(), lists_, {.clusterBase = 0, .sectorsPerCluster = 1});
  EXPECT_EQ(start.get().text, L"START");
  auto endBox = test::gui::closeNextMessageBox();
  const std::vector<std::wstring> lines = linesOnce(1);
  EXPECT_EQ(lines, std::vector<std::wstring>{L"5, 2"});
  EXPECT_EQ(endBox.get().text, L"END");
  EXPECT_TRUE(IsWindowVisible(log_.window()));
  test::gui::saveScreenshot(log_.window(), "PositionLog.Statistic");

  SendMessageW(log_.window(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(log_.window())) << "Escape only hides it";
}

}  // namespace
}  // namespace orvicel::win32
