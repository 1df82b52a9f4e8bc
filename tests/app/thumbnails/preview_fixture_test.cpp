// The preview bytes of the pictures on a FAT32 image made by real tools
// (tests/fixtures/make-fat32-pictures.sh): plain pictures, JPEG files,
// TIFF and camera RAW files with the JPEG the layout placed inside them,
// truncated and damaged copies, read live, deleted and carved by the deep
// scan, each against the picture's place and SHA-256 the script wrote down.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup/program_wiring.h"
#include "app/startup/volume_deep_scan.h"
#include "app/thumbnails/jpeg_frame_size.h"
#include "app/thumbnails/preview_data.h"
#include "app/thumbnails/tile_jpeg_source.h"
#include "app/thumbnails/tile_source.h"
#include "disk/mount.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/file_system/file_system.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "tests/driver/volume_carving.h"
#include "tests/filesystems/filedata/fat_listing.h"
#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Names the FAT32 image that each test mounts through fixtureImage.
constexpr std::string_view fixture = "fat32-pictures";

// One line of the fixture's TSV: path, outcome name, picture offset, picture length and SHA-256,
// where "-" means there is no digest to compare.
struct PreviewRow {
  std::string path;
  PreviewOutcome outcome;
  std::size_t offset;
  std::size_t length;
  std::string sha256;
};

// An unknown name fails the test and gives notAPicture, which none of the expected names maps to,
// so that row's checks fail as well.
PreviewOutcome outcomeNamed(const std::string& name) {
  if (name == "found") return PreviewOutcome::found;
  if (name == "noEmbeddedPicture") return PreviewOutcome::noEmbeddedPicture;
  if (name == "notItsFormat") return PreviewOutcome::notItsFormat;
  if (name == "notRead") return PreviewOutcome::notRead;
  ADD_FAILURE() << "no outcome " << name;
  return PreviewOutcome::notAPicture;
}

// Reads the tab-separated rows and skips blank lines, lines starting with '#', and the header line
// starting with "path". A field that is not a number makes stoul throw, which ends the test.
std::vector<PreviewRow> previewRows() {
  std::ifstream file(sourcePath("tests/fixtures/fat32-pictures.previews.tsv"));
  std::vector<PreviewRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#' || line.starts_with("path\t")) continue;
    std::istringstream fields(line);
    PreviewRow row;
    std::string outcome, offset, length;
    std::getline(fields, row.path, '\t');
    std::getline(fields, outcome, '\t');
    std::getline(fields, offset, '\t');
    std::getline(fields, length, '\t');
    std::getline(fields, row.sha256, '\t');
    row.outcome = outcomeNamed(outcome);
    row.offset = std::stoul(offset);
    row.length = std::stoul(length);
    rows.push_back(row);
  }
  return rows;
}

// Throws rather than returning a default row, so a path missing from the TSV fails loudly.
const PreviewRow& rowOf(const std::vector<PreviewRow>& rows, std::string_view path) {
  for (const PreviewRow& row : rows) {
    if (row.path == path) return row;
  }
  throw std::runtime_error("no preview row " + std::string(path));
}

// rfind gives npos when there is no '/', and npos + 1 wraps to 0, so a bare name comes back whole.
// "/Camera/IMG_0006.JPG" gives "IMG_0006.JPG".
std::u16string nameOf(const std::u16string& path) { return path.substr(path.rfind(u'/') + 1); }

class PicturePreviews : public ::testing::Test {
 protected:
  // Disk state is reset before mounting and again in TearDown, so no test sees another test's
  // mount.
  void SetUp() override {
    resetDiskState();
    ASSERT_TRUE(mountVolume(volume(), {.where = {.imagePath = toUtf16(fixtureImage(fixture))}}).mounted);
  }
  void TearDown() override { resetDiskState(); }

  static MountedVolume& volume() { return testDisk().volume; }
  // Built afresh on each call from the mounted volume's file system, the volume, and the carved
  // data of the wiring's saving context.
  PreviewSource source() { return {fileSystemOf(volume()), volume(), *carved}; }

  // Members initialise in declaration order, and the later ones depend on the earlier ones: saving
  // comes from wiring, and carved points into saving.
  const ProgramWiring wiring;
  const SavingContext saving = wiring.saving();
  CarvedFileData* carved = &saving.carved;
  const std::vector<PreviewRow> rows = previewRows();
};

TEST_F(PicturePreviews, EachPictureGivesTheBytesItsLayoutPlacedThereLiveAndDeleted) {
  // Keeps an unreadable or short TSV from letting the loop below pass with nothing checked.
  ASSERT_GT(rows.size(), 15u);
  const std::vector<ListedEntry> listed = listMountedFatVolume();
  const WorkBuffer work(64 * 1024);
  int deleted = 0;
  for (const PreviewRow& row : rows) {
    SCOPED_TRACE(row.path);
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const ListedEntry& entry) {
      return !entry.folder && namesTruthPath(entry.path, platform::utf8ToUtf16(row.path));
    });
    ASSERT_NE(found, listed.end());
    // Adds one for each row whose entry is deleted; the image holds two deleted pictures.
    deleted += found->entry.deleted;
    // With the caller's work buffer and without: the same bytes.
    for (const std::span<std::byte> buffer : {work.bytes(), std::span<std::byte>()}) {
      const PreviewData preview = extractPreviewData(source(), found->entry, nameOf(found->path), buffer);
      EXPECT_EQ(preview.outcome, row.outcome);
      EXPECT_EQ(preview.pictureOffset, row.offset);
      EXPECT_EQ(preview.pictureLength, row.length);
      // "-" marks rows with no picture bytes to hash.
      if (row.sha256 != "-") {
        EXPECT_EQ(sha256Hex(preview.picture()), row.sha256);
      }
    }
  }
  EXPECT_EQ(deleted, 2);
}

TEST_F(PicturePreviews, AnEntryThatIsNoPictureIsNotRead) {
  const std::vector<ListedEntry> listed = listMountedFatVolume();
  ASSERT_FALSE(listed.empty());
  // Whatever the first listed entry is, the name notes.txt makes it no picture, so nothing is
  // read.
  const PreviewData preview = extractPreviewData(source(), listed.front().entry, u"notes.txt");
  EXPECT_EQ(preview.outcome, PreviewOutcome::notAPicture);
  EXPECT_TRUE(preview.bytes.empty());
}

// The deleted pictures lie in free space, where the deep scan carves them
// by their content; read as carved files, they give the same pictures.
TEST_F(PicturePreviews, CarvedPicturesGiveThePicturesOfTheDeletedFiles) {
  Exploration exploration;
  QuietDeepScanEvents events;
  SilentCarveEvents carving;
  // Runs the whole deep scan forward from sector 0 with no content checks, which carves the
  // deleted pictures from free space.
  ASSERT_EQ(runVolumeDeepScan({.wiring = wiring,
                               .volume = volume(),
                               .exploration = exploration,
                               .checks = noContentChecks(),
                               .events = events,
                               .carveEvents = carving,
                               .start = {},
                               .startSector = 0,
                               .reverse = std::nullopt,
                               .partitions = nullptr}),
            DeepScanEnd::finished);
  std::vector<ScanEntry> carvedEntries;
  {
    // The carved list is copied while its lock is held. Its length is in bytes, so dividing by
    // sizeof(ScanEntry) gives the entry count.
    const std::lock_guard guard(exploration.lists.rawListLock);
    carvedEntries.resize(exploration.lists.rawList.length / sizeof(ScanEntry));
    std::memcpy(carvedEntries.data(), exploration.lists.rawList.data, carvedEntries.size() * sizeof(ScanEntry));
  }
  std::multiset<std::string> pictures;
  for (const ScanEntry& entry : carvedEntries) {
    // An empty name is enough, because carved entries go by their type and not their name.
    const PreviewData preview = extractPreviewData(source(), entry, u"");
    if (preview.outcome == PreviewOutcome::found) pictures.insert(sha256Hex(preview.picture()));
  }
  // Each deleted picture must come out exactly once, neither missed nor carved twice.
  EXPECT_EQ(pictures.count(rowOf(rows, "/Deleted/sunset.jpg").sha256), 1u);
  EXPECT_EQ(pictures.count(rowOf(rows, "/Deleted/IMG_0009.CR2").sha256), 1u);
}

// The tiles of the fixture's JPEG previews: only the camera JPEG whose Exif
// thumbnail is the picture made small is drawn from it; thumbnails of
// another shape (the RAF's, the DNG's) and JPEGs without one are decoded
// whole, and so is every picture for a box the thumbnail is too small for.
TEST_F(PicturePreviews, TilesTakeACameraThumbnailOnlyWhereItServesTheBox) {
  struct Case {
    std::string_view path;
    int boxWidth;
    int boxHeight;
    bool fromThumbnail;
  };
  const Case cases[] = {
      {"/Camera/IMG_0006.JPG", 192, 144, true},     {"/Camera/IMG_0006.JPG", 97, 203, true},
      {"/Camera/IMG_0006.JPG", 640, 480, false},    {"/Camera/DSCF0005.RAF", 192, 144, false},
      {"/Camera/IMG_0002.DNG", 192, 144, false},    {"/Camera/IMG_0001.CR2", 192, 144, false},
      {"/Pictures/photo.jpg", 192, 144, false},     {"/Damaged/cut photo.jpg", 192, 144, false},
  };
  const std::vector<ListedEntry> listed = listMountedFatVolume();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.boxWidth) + "x" + std::to_string(c.boxHeight));
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const ListedEntry& entry) {
      return !entry.folder && namesTruthPath(entry.path, platform::utf8ToUtf16(std::string(c.path)));
    });
    ASSERT_NE(found, listed.end());
    // The tile source works on the picture bytes the preview chose.
    const PreviewData preview = extractPreviewData(source(), found->entry, nameOf(found->path));
    ASSERT_EQ(preview.outcome, PreviewOutcome::found);
    // Picks either the Exif thumbnail or the whole picture for the box, so the box size decides
    // the choice for the same JPEG: a 640x480 box sends IMG_0006.JPG back to the full picture.
    const TileJpeg chosen = tileJpegSource(preview.picture(), c.boxWidth, c.boxHeight);
    EXPECT_EQ(chosen.source == TileJpegSource::exifThumbnail, c.fromThumbnail);
    const auto size = jpegFrameSize(chosen.bytes);
    ASSERT_TRUE(size.has_value());
    if (c.fromThumbnail) {
      // The fixture's camera thumbnail is 160 pixels wide; the width shows the thumbnail was taken
      // and not the full picture.
      EXPECT_EQ(size->width, 160);
    }
  }
}

// What each picture's tile is drawn from and its stored miniature: a RAW or
// TIFF file's largest whole preview (the one its layout placed, byte for
// byte), a camera JPEG's Exif thumbnail, nothing stored for the others.
TEST_F(PicturePreviews, TileSourcesAndStoredMiniaturesFollowTheTruth) {
  struct Case {
    std::string_view path;
    StoredMiniature stored;
  };
  const Case cases[] = {
      {"/Camera/IMG_0001.CR2", StoredMiniature::rawPreview}, {"/Camera/IMG_0002.DNG", StoredMiniature::rawPreview},
      {"/Camera/DSC_0003.NEF", StoredMiniature::rawPreview}, {"/Camera/SAM_0004.SRW", StoredMiniature::rawPreview},
      {"/Camera/DSCF0005.RAF", StoredMiniature::rawPreview}, {"/Pictures/page.tif", StoredMiniature::rawPreview},
      {"/Deleted/IMG_0009.CR2", StoredMiniature::rawPreview}, {"/Camera/IMG_0006.JPG", StoredMiniature::exifThumbnail},
      {"/Pictures/photo.jpg", StoredMiniature::none},         {"/Pictures/chart.png", StoredMiniature::none},
      {"/Pictures/scan.tif", StoredMiniature::none},          {"/Damaged/garbage.jpg", StoredMiniature::none},
  };
  const std::vector<ListedEntry> listed = listMountedFatVolume();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PreviewRow& row = rowOf(rows, c.path);
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const ListedEntry& entry) {
      return !entry.folder && namesTruthPath(entry.path, platform::utf8ToUtf16(row.path));
    });
    ASSERT_NE(found, listed.end());
    const std::u16string name = nameOf(found->path);
    // Takes the text after the last dot. With no dot, npos + 1 wraps to 0 and the whole name is
    // used.
    const std::string extension = platform::utf16ToUtf8(name.substr(name.rfind(u'.') + 1));
    // Every case uses the same 192x144 box.
    const TileSource tile = tileSourceOf(source(), found->entry, name, extension, 192, 144);
    EXPECT_EQ(tile.stored, c.stored);
    switch (c.stored) {
      case StoredMiniature::rawPreview:
        // A stored RAW or TIFF preview must be byte for byte the picture the TSV hashed.
        EXPECT_EQ(sha256Hex(tile.storedBytes()), row.sha256) << "the preview the layout placed, whole";
        EXPECT_EQ(tile.decodedExtension, "jpg");
        break;
      case StoredMiniature::exifThumbnail:
        EXPECT_EQ(jpegFrameSize(tile.storedBytes())->width, 160);
        // The tile is drawn from the very bytes it stores.
        EXPECT_EQ(sha256Hex(tile.decoded()), sha256Hex(tile.storedBytes())) << "the tile draws the thumbnail";
        break;
      case StoredMiniature::none:
        // When the picture is not in its format, nothing is decoded; otherwise the tile draws the
        // picture the TSV hashed.
        if (row.outcome == PreviewOutcome::notItsFormat) {
          EXPECT_TRUE(tile.decoded().empty());
        } else {
          EXPECT_EQ(sha256Hex(tile.decoded()), row.sha256) << "the tile draws the picture itself";
        }
        break;
    }
  }
}

}  // namespace
}  // namespace orvicel::test
