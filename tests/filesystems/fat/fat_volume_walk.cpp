/*
 * Mounts fixture images into the shared test disk, walks the mounted folder tree with fatFindFirst
 * and fatFindNext, reads a fixture's tab-separated truth file, and checks the walk against it.
 * walkMountedVolume starts walkFolder at the root folder id. walkFolder lists one folder
 * completely, closes its handle, and only then recurses into the subfolders it collected; one set
 * of entered folder ids is shared by the whole walk. expectListingMatchesTruth needs a volume
 * already mounted through mountFixture. It pairs each truth row with a walked path, trying an
 * exact match first and then pathsMatch, which accepts '_' in place of a lost first character.
 */
#include "tests/filesystems/fat/fat_volume_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "filesystems/fat/fat_find.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/utf.h"
#include "tests/support/test_paths.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

// walkFolder returns without listing a folder whose depth exceeds this, where the root is depth 0,
// so folders at depth 33 and deeper are never listed.
constexpr int maxDepth = 32;

// On FAT32 the root folder is the chain starting at the volume's rootCluster; for the other kinds
// the id 1 is handed to fatFindFirst as the root.
std::uint32_t rootFolderId() {
  const MountedVolume& volume = testDisk().volume;
  return volume.fsKind == FsKind::fat32 ? volume.rootCluster : 1;
}

bool isDotName(std::u16string_view name) { return name == u"." || name == u".."; }

// Appends each listable record of one folder to `out` with its path, then recurses into its
// subfolders. `entered` guards against cycles: a folder id already inserted returns at once, so a
// folder whose first cluster leads back to an ancestor is listed only once and the walk still
// ends.
void walkFolder(EntryChecks& checks, std::uint32_t folderId, const std::string& path, int depth, std::set<std::uint32_t>& entered,
                std::vector<WalkedEntry>& out) {
  if (depth > maxDepth || !entered.insert(folderId).second) return;
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(testDisk().volume, checks, nullptr, folderId, record, fatModeFullChecks, index, size, arrayBytes, -1, u"");
  // With no handle, the folder adds no entries.
  if (!handle) return;
  // Subfolders are entered only after this folder's handle is closed, so only one find handle is
  // open at a time.
  std::vector<std::pair<std::uint32_t, std::string>> folders;
  do {
    const std::u16string_view name = handle->currentLongName();
    // Records with the unusable-short-name cluster marker, volume labels, records whose attribute
    // is exactly 0x0F, and the dot entries are skipped; `continue` in a do-while still goes to the
    // condition, so fatFindNext advances past them.
    if (record.firstCluster.get() == unusableShortNameCluster || (record.attribute & attributeVolumeLabel) != 0 ||
        record.attribute == 0x0F || isDotName(name)) {
      continue;
    }
    // The root path is empty, so every path starts with '/': a file A inside folder B becomes
    // "/B/A".
    const std::string childPath = path + "/" + platform::utf16ToUtf8(name);
    out.push_back({childPath, record});
    // Deleted folders are entered too, as long as their first cluster is 2 or more; 0 and 1 are
    // not FAT data cluster numbers, and 1 would name the root on FAT12/16 here.
    if ((record.attribute & attributeFolder) != 0 && record.firstCluster.get() >= 2) {
      folders.emplace_back(record.firstCluster.get(), childPath);
    }
  } while (fatFindNext(*handle, record, fatModeFullChecks, index) == FindNext::found);
  fatCloseDir(std::move(handle));
  // Depth-first in listing order: a subfolder's entries follow all of its parent's entries.
  for (const auto& [cluster, childPath] : folders) walkFolder(checks, cluster, childPath, depth + 1, entered, out);
}

// Splits on '/' and drops empty parts, so leading, trailing and doubled slashes don't matter:
// "/a//b/" gives {a, b}.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::stringstream stream{std::string(path)};
  for (std::string part; std::getline(stream, part, '/');) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// An exact match wins, so a row is not paired with a '_' sibling while its exact name is also
// listed; otherwise the first loose match is used, or null.
const WalkedEntry* findListed(const std::vector<WalkedEntry>& listed, const FatTruthRow& row) {
  const auto exact =
      std::find_if(listed.begin(), listed.end(), [&](const WalkedEntry& e) { return e.path == row.path; });
  if (exact != listed.end()) return &*exact;
  const auto loose =
      std::find_if(listed.begin(), listed.end(), [&](const WalkedEntry& e) { return pathsMatch(e.path, row.path); });
  return loose != listed.end() ? &*loose : nullptr;
}

}  // namespace

// Checks both directions. Each truth row must be listed with the same folder flag and deleted
// flag, where any state other than "existing" counts as deleted, and files must also match in
// size. Then each listed entry must loosely match some row. ASSERT_NE ends the test at the first
// missing row.
void expectListingMatchesTruth(std::string_view fixture, std::string_view part) {
  const std::vector<WalkedEntry> listed = walkMountedVolume(noContentChecks());
  const std::vector<FatTruthRow> truth = fatTruthRows(fixture, part);
  // Fails at once on an empty truth, so a wrong fixture or part name cannot pass with nothing
  // checked.
  ASSERT_FALSE(truth.empty());
  for (const FatTruthRow& row : truth) {
    const WalkedEntry* entry = findListed(listed, row);
    ASSERT_NE(entry, nullptr) << row.path << " is not listed";
    EXPECT_EQ((entry->record.attribute & attributeFolder) != 0, row.folder) << row.path;
    EXPECT_EQ(entry->record.deleted != 0, row.state != "existing") << row.path;
    if (!row.folder) {
      EXPECT_EQ(entry->record.size.get(), row.size) << row.path;
    }
  }
  for (const WalkedEntry& entry : listed) {
    const bool known =
        std::any_of(truth.begin(), truth.end(), [&](const FatTruthRow& row) { return pathsMatch(entry.path, row.path); });
    EXPECT_TRUE(known) << entry.path << " is listed but not in the truth";
  }
}

bool mountFixture(std::string_view fixture, std::uint64_t startSector, std::uint64_t sectorCount) {
  return mountVolume(testDisk().volume, {.where = {.startSector = startSector, .sectorCount = sectorCount == 0 ? noSector : sectorCount, .imagePath = toUtf16(fixtureImage(fixture))}}).mounted;
}

std::vector<WalkedEntry> walkMountedVolume(EntryChecks& checks) {
  std::vector<WalkedEntry> entries;
  std::set<std::uint32_t> entered;
  // Each call starts a fresh entered set, so a second walk lists everything again.
  walkFolder(checks, rootFolderId(), "", 0, entered, entries);
  return entries;
}

std::vector<FatTruthRow> fatTruthRows(std::string_view fixture, std::string_view part) {
  // A missing truth file records a failure and yields no rows.
  std::ifstream in(sourcePath("tests/fixtures/" + std::string(fixture) + ".truth.tsv"));
  EXPECT_TRUE(in.good()) << fixture;
  std::vector<FatTruthRow> rows;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    // Blank and '#' lines are dropped before the header test, so the first other line is taken as
    // the column-name row.
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;  // the column names
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    // Rows with fewer than five tab-separated fields are dropped. Column 0 is the path, 1 the
    // size, 3 the state and 4 the kind; column 2 is not read.
    if (fields.size() < 5) continue;
    std::string path = fields[0];
    // "p1:/a/b" belongs to partition p1 and keeps "/a/b". With part "p1", rows of other partitions
    // and unprefixed rows are skipped; with no part, every prefixed row is skipped.
    if (const auto colon = path.find(":/"); colon != std::string::npos) {
      if (path.substr(0, colon) != part) continue;
      path = path.substr(colon + 1);
    } else if (!part.empty()) {
      continue;
    }
    // std::stoull throws if the size field is not a number.
    rows.push_back({path, std::stoull(fields[1]), fields[3], fields[4] == "folder"});
  }
  return rows;
}

// Components pair one to one. A differing listed component passes only if it starts with '_' and
// its remainder equals the truth component minus that component's first character.
bool pathsMatch(std::string_view listed, std::string_view truth) {
  const auto a = components(listed);
  const auto b = components(truth);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // The lost first letter: '_' for one byte of the truth's name.
    if (a[i].empty() || a[i][0] != '_' || b[i].empty()) return false;
    // lead moves past the UTF-8 continuation bytes (10xxxxxx) after the first byte. For truth "éa"
    // (C3 A9 61), lead ends at 2, so a listed "_a" matches.
    std::size_t lead = 1;
    while (lead < b[i].size() && (static_cast<unsigned char>(b[i][lead]) & 0xC0) == 0x80) ++lead;
    if (a[i].substr(1) != b[i].substr(lead)) return false;
  }
  return true;
}

}  // namespace orvicel::test
