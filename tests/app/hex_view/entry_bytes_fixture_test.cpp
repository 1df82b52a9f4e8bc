// The hex view over entries of the fixture images: paged through from top
// to bottom it shows exactly the bytes the truth files record, for live
// and deleted files and for a carved entry.
#include "app/hex_view/entry_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/hex_view/hex_rows.h"
#include "app/startup/program_wiring.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/utf.h"
#include "tests/app/explorer/explored_image.h"
#include "tests/app/hex_view/paged_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

// Never set, so each listing runs to its end.
const std::atomic<bool> notCancelled{false};

// Runs each test once for each fixture image the parameter names; the image is mounted while the
// fixture is built, and SetUp checks that before any test body runs.
class EntryBytesFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { ASSERT_TRUE(image_.mounted()); }

  // Builds a fresh model over the entry's bytes, with blocks sized from the volume's cluster size
  // and 37 rows visible, so paging moves 37 rows at a time.
  HexViewModel viewOf(const ScanEntry& entry) {
    HexViewModel model;
    model.load(entryBytes(fileSystemOf(image_.volume()), image_.volume(), wiring_.saving().carved, nullptr, entry),
               hexBlockBytes(image_.volume().bytesPerCluster), 37);
    return model;
  }

  ProgramWiring wiring_;
  ExploredImage image_{GetParam()};
};

TEST_P(EntryBytesFixture, FilesOfTheRootShowTheirTrueBytes) {
  RecordedProgress progress;
  const ListingOutcome root = listFolder(image_.explored(), rootRequest(image_), notCancelled, progress);
  ASSERT_TRUE(root.listing);
  std::size_t shown = 0;
  for (const TruthRow& row : truthRows(GetParam())) {
    // A root file's path has a single slash, as in "/a.txt"; deeper paths have more.
    const bool inRoot = std::count(row.path.begin(), row.path.end(), '/') == 1;
    if (!inRoot || !row.hasContent() || row.size == 0) continue;
    for (std::size_t at = 0; at < root.listing->size(); ++at) {
      const ScanEntry& record = root.listing->record(at);
      // A record matches on its name without the leading slash and on its deleted flag, so a live
      // file and a deleted one of the same name each meet their own truth row.
      if (root.listing->name(at) != platform::utf8ToUtf16(row.path.substr(1)) || (record.deleted != 0) != row.deleted) {
        continue;
      }
      SCOPED_TRACE(row.path);
      HexViewModel model = viewOf(record);
      EXPECT_EQ(model.size(), row.size);
      const std::vector<std::byte> bytes = pageThrough(model);
      EXPECT_EQ(bytes.size(), row.size);
      EXPECT_EQ(sha256Hex(bytes), row.sha256);
      ++shown;
    }
  }
  // At least two files must be checked, so the test cannot pass by matching none.
  EXPECT_GE(shown, 2u);
}

TEST_P(EntryBytesFixture, ALargeCarvedEntryShowsItsSectorsToItsPartialLastRow) {
  const std::vector<std::uint8_t> image = readFileBytes(fixtureImage(GetParam()));
  ASSERT_GT(image.size(), 1'000'000u);
  constexpr std::uint64_t firstSector = 7;
  ScanEntry carved;
  carved.kind = entryKindCarved;
  carved.sector.set(firstSector);
  // Short of the volume's last sectors (NTFS keeps its boot sector's copy there,
  // outside the volume).
  carved.size.set(image.size() - firstSector * 512 - 65536 - 9);
  HexViewModel model = viewOf(carved);
  ASSERT_NE(carved.size.get() % 16, 0u);
  const std::vector<std::byte> bytes = pageThrough(model);
  // The carved bytes are compared with the image file's bytes from offset 7 * 512 = 3584 on.
  const auto* from = reinterpret_cast<const std::byte*>(image.data()) + firstSector * 512;
  ASSERT_EQ(bytes.size(), carved.size.get());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), from));
  const std::uint64_t lastRow = hexRowCount(carved.size.get()) - 1;
  // After paging through, the view rests at the bottom with the last row as its last visible one.
  EXPECT_EQ(model.position().top() + model.position().visibleRows() - 1, lastRow);
  EXPECT_EQ(model.row(lastRow).size(), carved.size.get() % 16);
}

INSTANTIATE_TEST_SUITE_P(Images, EntryBytesFixture, ::testing::Values("fat32", "exfat", "ntfs"));

}  // namespace
}  // namespace orvicel::test
