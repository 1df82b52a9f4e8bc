// Thumbnails of the videos of the video fixture image, made by FFmpeg in
// every common container: live, deleted and carved entries, read through
// the file system as the explorer reads them; damaged copies fail cleanly.
#include "app/video_thumbnails/video_thumbnail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/video_thumbnails/boxed_frame.h"
#include "disk/mount.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/utf.h"
#include "tests/app/video_thumbnails/bmp_reading.h"
#include "tests/app/video_thumbnails/memory_video_bytes.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/filedata/fat_listing.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// The default box for every thumbnail these tests ask for; it is 4:3, like the 320 x 240 test
// card, so that card fills it with no bars.
constexpr ThumbnailBox tileBox{192, 144};

// Each test mounts the videos image afresh and lists its FAT volume once; find, thumbnailOf and
// bytesOf all work from that listing and the mounted test volume, so they are only usable after
// SetUp.
class VideoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The damaged samples make the decoders complain; the outcomes say it.
    av_log_set_level(AV_LOG_QUIET);
    // Resetting before the mount keeps a mount or state left by an earlier test from leaking in;
    // TearDown resets again.
    resetDiskState();
    ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(fixtureImage("videos"))}}).mounted);
    // Listed once per test; find searches this copy, and the pointers it hands out point into it.
    listed = listMountedFatVolume();
  }
  void TearDown() override { resetDiskState(); }

  // A linear search over the listing that skips folders and compares each path with the UTF-16
  // form of `path`; it gives null when nothing matches, which each caller asserts against.
  const ScanEntry* find(const std::string& path) const {
    for (const ListedEntry& entry : listed) {
      if (!entry.folder && namesTruthPath(entry.path, platform::utf8ToUtf16(path))) return &entry.entry;
    }
    return nullptr;
  }

  // The entry is read through its volume's file system with the saving's carved store, as the
  // explorer reads it, and decoded with the fixture's shared work buffer.
  VideoThumbnail thumbnailOf(const ScanEntry& entry, ThumbnailBox box = tileBox) {
    const VideoEntry video{fileSystemOf(testDisk().volume), testDisk().volume, saving.carved, entry};
    return makeVideoThumbnail(video, box, work);
  }

  // The buffer is sized to the entry and then cut to what readRange returned, so a short read
  // gives fewer bytes rather than trailing zeros.
  std::vector<std::byte> bytesOf(const ScanEntry& entry) {
    std::vector<std::byte> bytes(entry.size.get());
    bytes.resize(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, entry, 0, bytes));
    return bytes;
  }

  RecordingEvents diskEvents;
  // Declared after diskEvents, so it is built after it and torn down before it.
  ScopedEvents scopedDiskEvents{diskEvents};
  TestSaving saving;
  std::vector<ListedEntry> listed;
  // 64 KiB of scratch space handed to every fixture-made thumbnail; it is reused from one call to
  // the next.
  std::vector<std::byte> work = std::vector<std::byte>(64 * 1024);
};

// The picture is the test card: a whole BMP of the box with content.
void expectTestCard(const VideoThumbnail& thumbnail, ThumbnailBox box) {
  // An ASSERT here returns only from this helper, so the caller's later checks still run after a
  // failure.
  ASSERT_EQ(thumbnail.outcome, VideoThumbnailOutcome::made);
  const auto bmp = readBmp(thumbnail.bmp);
  ASSERT_TRUE(bmp.has_value());
  EXPECT_EQ(bmp->width, box.width);
  EXPECT_EQ(bmp->height, box.height);
  EXPECT_FALSE(isBlankFrame(bmp->rgb, bmp->width, bmp->height));
}

// Live and deleted entries of every container must all decode to the test card; SCOPED_TRACE names
// the file that fails.
TEST_F(VideoFixture, EveryContainerGivesAFrameOfTheTestCard) {
  for (const char* path : {"/Videos/testsrc.mp4", "/Videos/testsrc.mov", "/Videos/testsrc.webm", "/Videos/testsrc.avi",
                           "/Videos/testsrc.wmv", "/Videos/testsrc.asf", "/Videos/testsrc.mpg", "/Videos/testsrc.ts",
                           "/Videos/testsrc.flv", "/Videos/testsrc.3gp", "/Videos/testsrc.rm", "/Videos/testsrc.ivf",
                           "/Videos/audio first.mkv",
                           "/Deleted/deleted.mp4", "/Deleted/deleted.avi"}) {
    SCOPED_TRACE(path);
    const ScanEntry* entry = find(path);
    ASSERT_NE(entry, nullptr);
    expectTestCard(thumbnailOf(*entry), tileBox);
  }
}

// A carved entry has no path, only a start sector and a size, so this one is built by hand from
// the deleted AVI's directory entry.
TEST_F(VideoFixture, ACarvedEntryIsReadFromItsSectors) {
  const ScanEntry* deleted = find("/Deleted/deleted.avi");
  ASSERT_NE(deleted, nullptr);
  const MountedVolume& volume = testDisk().volume;
  ScanEntry carved{};
  carved.kind = entryKindCarved;
  carved.size.set(deleted->size.get());
  // FAT numbers its data clusters from 2, so cluster c starts (c - 2) clusters into the data area;
  // for example, cluster 5 with 4 sectors per cluster starts 12 sectors after firstDataSector.
  carved.sector.set(volume.firstDataSector + (deleted->firstCluster.get() - 2ull) * volume.sectorsPerCluster);
  expectTestCard(thumbnailOf(carved), tileBox);
}

TEST_F(VideoFixture, ThePictureKeepsItsShapeInTheMiddleOfABlackCanvas) {
  // 320 x 240 fills 192 x 144 whole; 120 x 160 stands 108 wide at column 42.
  const ScanEntry* portrait = find("/Videos/portrait.mp4");
  ASSERT_NE(portrait, nullptr);
  const VideoThumbnail thumbnail = thumbnailOf(*portrait);
  expectTestCard(thumbnail, tileBox);
  const auto bmp = readBmp(thumbnail.bmp);
  ASSERT_TRUE(bmp.has_value());
  // The portrait picture covers columns 42 to 149, so columns 0 and 41 lie in the left bar and 150
  // and 191 in the right one, on the top, middle and bottom rows.
  for (int row : {0, 71, 143}) {
    EXPECT_EQ(bmp->luma(row, 0), 0);
    EXPECT_EQ(bmp->luma(row, 41), 0);
    EXPECT_EQ(bmp->luma(row, 150), 0);
    EXPECT_EQ(bmp->luma(row, 191), 0);
  }
  // Any box: a wide one puts the 4:3 card between black side bars.
  const ScanEntry* card = find("/Videos/testsrc.mp4");
  ASSERT_NE(card, nullptr);
  // In a 400 x 100 box the card covers columns 134 to 265, so columns 132 and 266 each fall just
  // outside it.
  const VideoThumbnail wide = thumbnailOf(*card, {400, 100});
  expectTestCard(wide, {400, 100});
  const auto wideBmp = readBmp(wide.bmp);
  ASSERT_TRUE(wideBmp.has_value());
  EXPECT_EQ(wideBmp->luma(50, 132), 0);  // 132 x 100 from column 134
  EXPECT_EQ(wideBmp->luma(50, 266), 0);
}

// The grey video has no frame with content, so its result is noPicture with no BMP, not a blank
// picture.
TEST_F(VideoFixture, BlackFramesArePassedOverAndAllBlankVideosGiveNone) {
  const ScanEntry* blackStart = find("/Videos/black start.mkv");
  const ScanEntry* grey = find("/Videos/grey.mp4");
  ASSERT_NE(blackStart, nullptr);
  ASSERT_NE(grey, nullptr);
  expectTestCard(thumbnailOf(*blackStart), tileBox);
  const VideoThumbnail none = thumbnailOf(*grey);
  EXPECT_EQ(none.outcome, VideoThumbnailOutcome::noPicture);
  EXPECT_TRUE(none.bmp.empty());
}

TEST_F(VideoFixture, AFrameTheDecoderHoldsBackComesOutWhenItIsDrained) {
  const ScanEntry* entry = find("/Videos/one frame.mp4");
  ASSERT_NE(entry, nullptr);
  expectTestCard(thumbnailOf(*entry), tileBox);
}

// The two files lie on either side of the limit named above: the card after 1540 black frames is
// reached, while after 1560 the search has stopped first.
TEST_F(VideoFixture, TheSearchForAFrameEndsAfter1555Packets) {
  const ScanEntry* early = find("/Videos/card after 1540 black frames.mkv");
  const ScanEntry* late = find("/Videos/card after 1560 black frames.mkv");
  ASSERT_NE(early, nullptr);
  ASSERT_NE(late, nullptr);
  expectTestCard(thumbnailOf(*early), tileBox);
  EXPECT_EQ(thumbnailOf(*late).outcome, VideoThumbnailOutcome::noPicture);
}

TEST_F(VideoFixture, DamagedVideosFailCleanly) {
  struct Case {
    const char* path;
    VideoThumbnailOutcome outcome;
  };
  // Each file is cut where its container keeps the headers or index it needs, so each must end as
  // notDecodable with no BMP.
  const Case cases[] = {
      {"/Damaged/cut index.mp4", VideoThumbnailOutcome::notDecodable},
      {"/Damaged/cut headers.avi", VideoThumbnailOutcome::notDecodable},
      {"/Damaged/cut header.mkv", VideoThumbnailOutcome::notDecodable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ScanEntry* entry = find(c.path);
    ASSERT_NE(entry, nullptr);
    const VideoThumbnail thumbnail = thumbnailOf(*entry);
    EXPECT_EQ(thumbnail.outcome, c.outcome);
    EXPECT_TRUE(thumbnail.bmp.empty());
  }
  // Noise after a good start may still hold a frame; it must not crash.
  const ScanEntry* noisy = find("/Damaged/noise after the start.mpg");
  ASSERT_NE(noisy, nullptr);
  const VideoThumbnail thumbnail = thumbnailOf(*noisy);
  // Either outcome is allowed here, but a BMP must come exactly when the outcome is made.
  EXPECT_EQ(thumbnail.bmp.empty(), thumbnail.outcome != VideoThumbnailOutcome::made);
}

TEST_F(VideoFixture, AReadThatFailsEndsTheDecodeAsAReadFailure) {
  const ScanEntry* entry = find("/Videos/testsrc.mp4");
  ASSERT_NE(entry, nullptr);
  // The MP4's index is at its end, beyond the failing half.
  MemoryVideoBytes failing(bytesOf(*entry), entry->size.get() / 2);
  const VideoThumbnail thumbnail = makeVideoThumbnail(failing, tileBox);
  EXPECT_EQ(thumbnail.outcome, VideoThumbnailOutcome::readFailed);
  EXPECT_TRUE(thumbnail.bmp.empty());
}

TEST_F(VideoFixture, BadRequestsAreRefusedBeforeAnyRead) {
  const ScanEntry* entry = find("/Videos/testsrc.mp4");
  ASSERT_NE(entry, nullptr);
  MemoryVideoBytes bytes(bytesOf(*entry));
  // A zero width, a negative height and an oversized box are each refused; reads staying at 0
  // shows the refusal comes before the bytes are touched.
  for (const ThumbnailBox box : {ThumbnailBox{0, 144}, ThumbnailBox{192, -1}, ThumbnailBox{10'000, 10'000}}) {
    EXPECT_EQ(makeVideoThumbnail(bytes, box).outcome, VideoThumbnailOutcome::badRequest);
  }
  EXPECT_EQ(bytes.reads, 0);
  MemoryVideoBytes empty({});
  EXPECT_EQ(makeVideoThumbnail(empty, tileBox).outcome, VideoThumbnailOutcome::badRequest);
}

TEST(VideoThumbnail, BytesThatAreNoVideoAreNotDecodable) {
  std::vector<std::byte> text(5000);
  // 5000 bytes of the alphabet repeated (byte 0 is 'a', byte 25 is 'z', byte 26 is 'a' again),
  // which is not a container any demuxer accepts.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::byte>('a' + i % 26);
  MemoryVideoBytes bytes(text);
  EXPECT_EQ(makeVideoThumbnail(bytes, tileBox).outcome, VideoThumbnailOutcome::notDecodable);
}

}  // namespace
}  // namespace orvicel::test
