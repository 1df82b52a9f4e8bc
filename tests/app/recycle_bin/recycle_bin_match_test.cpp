/*
 * Checks how a Recycle Bin listing entry is matched to an information file's original path, and
 * how the whole bin is judged from its listed items, its information files and the current time.
 * The first test covers joining folder and name, letter case, hidden extensions and loose
 * prefixes; the second covers how old a matching deletion is.
 */
#include "app/recycle_bin/recycle_bin_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvicel {
namespace {

// One hour in file-time units, used to place deletion times on either side of the one-day line the
// cases test.
constexpr std::uint64_t hours = 3600 * fileTimeUnitsPerSecond;
constexpr std::uint64_t now = 133'000'000'000'000'000;  // a day in 2022

TEST(RecycleBinMatch, ComparesWholePaths) {
  struct Case {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* original;
    bool matches;
  };
  // Folder and name join with one backslash whether or not the folder ends in one; the name may
  // leave off the original's last extension, so "report" matches "report.pdf" and "report.pdf"
  // matches "report.pdf.bak", but any other leftover, such as "x" in ".pdfx" or " 2019.pdf", is
  // another file.
  const Case cases[] = {
      {u"C:\\Docs", u"report.pdf", u"C:\\Docs\\report.pdf", true},
      {u"C:\\Docs\\", u"report.pdf", u"C:\\Docs\\report.pdf", true},
      {u"C:\\Docs", u"Report.PDF", u"c:\\docs\\report.pdf", true},
      {u"C:\\Docs", u"report", u"C:\\Docs\\report.pdf", true},  // known extensions hidden
      {u"C:\\Docs", u"report", u"C:\\Docs\\report", true},
      {u"C:\\Docs", u"report", u"C:\\Docs\\report 2019.pdf", false},  // a loose prefix is another file
      {u"C:\\Docs", u"report", u"C:\\Docs\\reports\\a.pdf", false},
      {u"C:\\Docs", u"rep", u"C:\\Docs\\report.pdf", false},
      {u"C:\\Docs", u"report.pdf", u"C:\\Docs\\report.pdf.bak", true},  // ".bak" hidden
      {u"C:\\Docs", u"report.pdf", u"C:\\Docs\\report.pdfx", false},
      {u"C:\\Docs", u"my.folder", u"C:\\Docs\\my.folder", true},
      {u"C:\\My.Docs", u"notes", u"C:\\My.Docs\\notes", true},
      {u"C:\\My", u"Docs\\notes", u"C:\\My.Docs\\notes", false},
      {u"D:\\Docs", u"report.pdf", u"C:\\Docs\\report.pdf", false},
      {u"C:\\Docs", u"", u"C:\\Docs\\", false},
  };
  for (const Case& c : cases) {
    const RecycleBinItem item{c.folder, c.name};
    // The time given here is only there to fill the information; the cases differ in paths alone.
    const RecycleBinInfo info{now, c.original};
    SCOPED_TRACE(std::string(item.displayName.begin(), item.displayName.end()) + " / " +
                 std::string(info.originalPath.begin(), info.originalPath.end()));
    EXPECT_EQ(describesItem(info, item), c.matches);
  }
}

TEST(RecycleBinMatch, JudgesTheBinByAgeAndMatch) {
  const std::vector<RecycleBinItem> listed{{u"C:\\Docs", u"report.pdf"}, {u"D:\\", u"photo.jpg"}};
  struct Case {
    const char* name;
    std::vector<RecycleBinItem> items;
    std::vector<RecycleBinInfo> infos;
    RecycleBinState state;
  };
  // An empty listing is empty whatever information files exist; otherwise the bin holds fresh
  // files only if some information file matches a listed item and was deleted less than a day
  // before now and not after it, so 23 hours counts, 25 hours or one hour ahead does not.
  const Case cases[] = {
      {"an empty bin, even with stale information files", {}, {{now - hours, u"C:\\Docs\\report.pdf"}},
       RecycleBinState::empty},
      {"deleted 23 hours ago", listed, {{now - 23 * hours, u"C:\\Docs\\report.pdf"}}, RecycleBinState::holdsFreshFiles},
      {"deleted 25 hours ago", listed, {{now - 25 * hours, u"C:\\Docs\\report.pdf"}}, RecycleBinState::holdsFiles},
      {"deleted in the future", listed, {{now + hours, u"C:\\Docs\\report.pdf"}}, RecycleBinState::holdsFiles},
      {"a fresh file that is not listed", listed, {{now - hours, u"C:\\Docs\\other.pdf"}}, RecycleBinState::holdsFiles},
      {"no information files", listed, {}, RecycleBinState::holdsFiles},
      {"the second of several", listed,
       {{now - 30 * hours, u"C:\\Docs\\report.pdf"}, {now - 2 * hours, u"D:\\photo.jpg"}},
       RecycleBinState::holdsFreshFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(judgeRecycleBin(c.items, c.infos, now), c.state);
  }
}

}  // namespace
}  // namespace orvicel
