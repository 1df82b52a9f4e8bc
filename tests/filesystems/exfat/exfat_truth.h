// The rows of an exFAT fixture's truth file (tests/fixtures/<name>.truth.tsv):
// every file and folder the fixture script wrote, by path, and which
// fixtures there are.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/truth_rows.h"

namespace orvicel::test {

// Rows by path ("/Documents/Reports").
std::map<std::string, TruthRow> loadTruth(const std::string& fixture);

// What a listing found at a path.
struct ListedFact {
  bool folder = false;
  bool deleted = false;
  std::uint64_t size = 0;
};

// Fails the test for each truth row not listed alike (folder, deleted, a
// file's size) and for each listed path the truth does not have.
void expectListedAsTruth(const std::map<std::string, TruthRow>& truth,
                         const std::map<std::string, ListedFact>& listed);

// The exFAT fixtures committed: "exfat" and any "exfat-c<size>".
std::vector<std::string> exfatFixtures();

}  // namespace orvicel::test
