// Test helpers: mounting a FAT fixture (or one partition of a disk fixture)
// and walking every folder of it with find-first / find-next, and the rows
// of a fixture's truth file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel::test {

struct WalkedEntry {
  std::string path;  // from the root, '/'-separated, UTF-8
  ScanEntry record;
};

// Mounts an image (the whole file, or `sectorCount` sectors from
// `startSector`) with its tables. 1 when mounted.
bool mountFixture(std::string_view fixture, std::uint64_t startSector = 0, std::uint64_t sectorCount = 0);

// Every record of every folder below the root of the mounted volume, with
// mode 0 and no filter; folders (deleted ones too) are entered once each.
// ".", "..", labels and records callers skip are left out. `checks` judge
// the deleted entries.
std::vector<WalkedEntry> walkMountedVolume(EntryChecks& checks);

struct FatTruthRow {
  std::string path;  // without a "pN:" prefix
  std::uint64_t size = 0;
  std::string state;  // existing, deleted, deleted-overwritten
  bool folder = false;
};

// The rows of tests/fixtures/<fixture>.truth.tsv; with `part` ("p1") only
// that partition's.
std::vector<FatTruthRow> fatTruthRows(std::string_view fixture, std::string_view part = {});

// Walks the mounted volume and expects every truth row (of `part`) listed
// with its kind, size and state, and nothing listed that the truth lacks.
void expectListingMatchesTruth(std::string_view fixture, std::string_view part = {});

// Whether a listed path names a truth path: component by component equal,
// except that a deleted short name shows '_' for the letter it lost.
bool pathsMatch(std::string_view listed, std::string_view truth);

}  // namespace orvicel::test
