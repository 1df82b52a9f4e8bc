/*
 * Reads tests/fixtures/<fixture>.truth.tsv below the checkout and parses each line that starts
 * with the prefix, minus that prefix, into a TruthRow.
 */
#include "tests/support/truth_rows.h"

#include <fstream>
#include <sstream>

#include "tests/support/test_paths.h"

namespace orvicel::test {

std::vector<TruthRow> truthRows(std::string_view fixture, std::string_view prefix) {
  std::ifstream in(sourcePath("tests/fixtures/" + std::string(fixture) + ".truth.tsv"));
  std::vector<TruthRow> rows;
  for (std::string line; std::getline(in, line);) {
    // Skips blank lines, '#' comments, the "path\t" header row and rows of other prefixes; an
    // empty prefix matches every line.
    if (line.empty() || line[0] == '#' || line.rfind("path\t", 0) == 0 || line.rfind(prefix, 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream fields(line.substr(prefix.size()));
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    if (cells.size() < 5) continue;
    // Any state other than "existing" counts as deleted; stoull throws on a size that is no
    // number.
    rows.push_back({cells[0], std::stoull(cells[1]), cells[2], cells[3] != "existing", cells[4] == "folder"});
  }
  return rows;
}

}  // namespace orvicel::test
