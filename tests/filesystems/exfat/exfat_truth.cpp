/*
 * Turns a fixture's truth rows into a map by path and checks a listing against it in both
 * directions: every row listed alike, and nothing listed beyond the rows. exfatFixtures finds the
 * exFAT images by file name, in a stable sorted order.
 */
#include "tests/filesystems/exfat/exfat_truth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/test_paths.h"

namespace orvicel::test {

std::map<std::string, TruthRow> loadTruth(const std::string& fixture) {
  std::map<std::string, TruthRow> rows;
  // If two rows share a path, the later one wins.
  for (TruthRow& row : truthRows(fixture)) rows[row.path] = std::move(row);
  return rows;
}

void expectListedAsTruth(const std::map<std::string, TruthRow>& truth,
                         const std::map<std::string, ListedFact>& listed) {
  for (const auto& [path, row] : truth) {
    const auto it = listed.find(path);
    // An ASSERT here returns at the first missing path, which also skips the reverse pass.
    ASSERT_NE(it, listed.end()) << "not listed: " << path;
    EXPECT_EQ(it->second.folder, row.folder) << path;
    EXPECT_EQ(it->second.deleted, row.deleted) << path;
    if (!row.folder) {
      EXPECT_EQ(it->second.size, row.size) << path;
    }
  }
  // The reverse pass catches entries that were listed but that the script never wrote.
  for (const auto& [path, fact] : listed) EXPECT_TRUE(truth.count(path)) << "listed but not in the truth: " << path;
}

std::vector<std::string> exfatFixtures() {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(sourcePath("tests/fixtures"))) {
    const std::string file = item.path().filename().string();
    const std::string suffix = ".img.xz";
    if (!file.ends_with(suffix)) continue;
    const std::string name = file.substr(0, file.size() - suffix.size());
    // "exfat.img.xz" gives "exfat". Other image names are taken only if they start with "exfat-c".
    if (name == "exfat" || name.starts_with("exfat-c")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orvicel::test
