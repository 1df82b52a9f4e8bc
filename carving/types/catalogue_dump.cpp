/*
 * Turns the type catalogue into HTML table rows. formatCatalogueDump walks the records, skips the
 * sentinels and the indexes in leftOut, and renames a few labels through relabels. It then sorts
 * by label, ignoring ASCII case, and appends each row through appendRow. The helpers keep no
 * state, and each call builds its text afresh.
 */
#include "carving/types/catalogue_dump.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "carving/types/catalogue.h"

namespace orvicel {

namespace {

// Records that would repeat a row: the twins of a format and the records
// that only the program itself tells apart.
constexpr std::array<RawTypeIndex, 21> leftOut{4,  28, 41, 60, 61, 65, 66, 67, 72, 73, 74,
                                               77, 96, 128, 152, 156, 159, 160, 179, 188, 219};

// Labels that the page words differently from the results tree.
struct Relabel {
  RawTypeIndex index;
  std::string_view label;
};
constexpr std::array<Relabel, 4> relabels{{{47, "DAT (CDXA)"}, {90, "DAT (ULEAD)"}, {91, "DB"}, {129, "TXT"}}};

struct Row {
  std::string_view label;
  std::string_view description;
  std::string_view application;
};

// Linear search of the four relabels; any other record keeps its own narrow label.
std::string_view pageLabel(const RawFileType& type) {
  for (const Relabel& relabel : relabels) {
    if (relabel.index == type.index) return relabel.label;
  }
  return type.label.narrow();
}

// ASCII only, so the order never depends on a locale.
char lowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool labelBefore(const Row& left, const Row& right) {
  return std::lexicographical_compare(left.label.begin(), left.label.end(), right.label.begin(), right.label.end(),
                                      [](char a, char b) { return lowerAsciiChar(a) < lowerAsciiChar(b); });
}

// An empty description or application shows as a dash, so no cell is left blank.
std::string_view orDash(std::string_view text) { return text.empty() ? std::string_view("-") : text; }

void appendRow(std::string& out, const Row& row) {
  constexpr std::string_view indent = "\t\t\t\t\t\t\t\t\t\t\t";
  out.append(indent).append("<tr>\r\n");
  out.append(indent).append("  <td height=\"21\"><div align=\"left\"><strong>").append(row.label);
  out.append("</strong></div></td>\r\n");
  out.append(indent).append("  <td><div align=\"left\"><span itemprop=\"name\">").append(orDash(row.description));
  out.append("</span></div></td>\r\n");
  out.append(indent).append("  <td><div align=\"left\">").append(orDash(row.application)).append("</div></td>\r\n");
  out.append(indent).append("</tr>\r\n");
}

}  // namespace

CatalogueDump formatCatalogueDump() {
  std::vector<Row> rows;
  for (const RawFileType* type : rawTypeCatalogue()) {
    // Sentinel records get no row on the page.
    if (type->index == noRawType || type->index == rawClosingSentinel) continue;
    if (std::find(leftOut.begin(), leftOut.end(), type->index) != leftOut.end()) continue;
    rows.push_back({pageLabel(*type), type->description, type->application});
  }
  // Stable, so labels equal ignoring case keep catalogue order: the two SWF rows come out 45
  // before 46.
  std::stable_sort(rows.begin(), rows.end(), labelBefore);
  CatalogueDump dump;
  for (const Row& row : rows) appendRow(dump.rows, row);
  dump.rowCount = rows.size();
  return dump;
}

}  // namespace orvicel
