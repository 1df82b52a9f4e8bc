/*
 * Checks the HTML rows that formatCatalogueDump builds. There is one row per format, sorted by
 * label with case ignored; some labels appear once or twice and others are left out entirely. Each
 * row is a table row indented by eleven tabs, with CR LF line ends, a label cell, a description
 * cell and an application cell that holds "-" when there is none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carving/types/catalogue_dump.h"

namespace orvicel {
namespace {

// The rows' labels in the order written.
std::vector<std::string> labels(const std::string& rows) {
  // Collects the text of each <strong> element in order of appearance. Each search resumes one
  // byte past the last match.
  std::vector<std::string> found;
  const std::string open = "<strong>";
  for (std::size_t at = rows.find(open); at != std::string::npos; at = rows.find(open, at + 1)) {
    const std::size_t start = at + open.size();
    found.push_back(rows.substr(start, rows.find("</strong>", start) - start));
  }
  return found;
}

TEST(CatalogueDump, OneRowPerFormatSortedByLabelIgnoringCase) {
  const CatalogueDump dump = formatCatalogueDump();
  const std::vector<std::string> written = labels(dump.rows);
  // The row count must equal both 267 and the number of labels actually found in the text.
  EXPECT_EQ(dump.rowCount, 267u);
  ASSERT_EQ(written.size(), dump.rowCount);
  EXPECT_EQ(written.front(), "360");
  EXPECT_EQ(written.back(), "ZIP");
  const auto position = [&](const std::string& label) {
    return std::find(written.begin(), written.end(), label) - written.begin();
  };
  // "3MF" sorts before "7z", and digits sort before letters, so "7z" comes before "AAC".
  EXPECT_LT(position("3MF"), position("7z"));
  EXPECT_LT(position("7z"), position("AAC"));
  EXPECT_EQ(std::count(written.begin(), written.end(), "TGA"), 1);
  EXPECT_EQ(std::count(written.begin(), written.end(), "TIF"), 1);
  // PLIST is the one label expected on two rows.
  EXPECT_EQ(std::count(written.begin(), written.end(), "PLIST"), 2);
  for (const char* relabelled : {"DAT (CDXA)", "DAT (ULEAD)", "DB", "TXT"}) {
    EXPECT_EQ(std::count(written.begin(), written.end(), relabelled), 1) << relabelled;
  }
  // These labels get no row at all.
  for (const char* leftOut : {"TXTu", "TXTa", "ZZZ", "SLDXXX", "INSV.MP4", "TXT.STL", "FIRST", "LAST", "THUMBS.DB"}) {
    EXPECT_EQ(std::count(written.begin(), written.end(), leftOut), 0) << leftOut;
  }
}

TEST(CatalogueDump, RowsFollowThePagesTemplate) {
  const std::string rows = formatCatalogueDump().rows;
  const std::string indent(11, '\t');
  // The full expected JPG row, with its eleven-tab indent, CR LF endings and "-" in the
  // application cell.
  const std::string jpeg = indent + "<tr>\r\n" + indent +
                           "  <td height=\"21\"><div align=\"left\"><strong>JPG</strong></div></td>\r\n" + indent +
                           "  <td><div align=\"left\"><span itemprop=\"name\">JPEG Image</span></div></td>\r\n" +
                           indent + "  <td><div align=\"left\">-</div></td>\r\n" + indent + "</tr>\r\n";
  EXPECT_NE(rows.find(jpeg), std::string::npos);
  // The Outlook description cell must be followed directly by an application cell reading
  // "Outlook".
  EXPECT_NE(rows.find("<span itemprop=\"name\">Outlook Personal Information Store File</span></div></td>\r\n" + indent +
                      "  <td><div align=\"left\">Outlook</div>"),
            std::string::npos);
}

}  // namespace
}  // namespace orvicel
