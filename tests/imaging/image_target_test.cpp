// The image file's checks and opening: refusals leave every file as it was.
#include "imaging/image_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/utf.h"
#include "tests/app/session_windows/drive_e_machine.h"

namespace orvicel {
namespace {

namespace fs = std::filesystem;

using test::DriveEOnly;

// Each test works in its own folder under the temp directory, named after the test, emptied before
// it runs and removed afterwards.
class ImageTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("orvicel-image-target-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Paths are handed to the code under test as UTF-16.
  std::u16string path(const char* name) const { return platform::utf8ToUtf16((folder / name).string()); }
  void writeFile(const char* name, std::size_t bytes, char fill = 'x') const {
    std::ofstream(folder / name, std::ios::binary) << std::string(bytes, fill);
  }
  std::uintmax_t sizeOf(const char* name) const { return fs::file_size(folder / name); }

  // A request for a 2000-sector image of 512-byte sectors; askExisting answers with the given
  // choice and counts each time it is asked.
  ImageTargetRequest request(const char* name, ExistingImageChoice choice = ExistingImageChoice::leave) {
    ImageTargetRequest made;
    made.path = path(name);
    made.totalSectors = 2000;
    made.sectorBytes = 512;
    made.askExisting = [this, choice] {
      ++questions;
      return choice;
    };
    return made;
  }

  fs::path folder;
  int questions = 0;
};

TEST_F(ImageTargetTest, ANewImageIsCreatedAndStartsAtSectorZeroWithoutAQuestion) {
  const OpenedImageTarget opened = openImageTarget(request("new.img"));
  ASSERT_EQ(opened.refusal, ImageTargetRefusal::none);
  EXPECT_TRUE(opened.sink);
  EXPECT_EQ(opened.firstSector, 0u);
  EXPECT_FALSE(opened.continued);
  // A file that did not exist raises no question about an existing image.
  EXPECT_EQ(questions, 0);
  EXPECT_TRUE(fs::exists(folder / "new.img"));
}

TEST_F(ImageTargetTest, AnExistingImageIsOnlyTouchedAsTheUserChose) {
  struct Case {
    ExistingImageChoice choice;
    ImageTargetRefusal refusal;
    std::uintmax_t sizeAfter;
    std::uint64_t firstSector;
  };
  // The existing file is 1000 sectors plus 256 bytes. Continuing leaves 1000 whole sectors and
  // resumes at sector 1000. Replacing empties the file and starts at 0. Leaving is a refusal that
  // keeps all 512,256 bytes.
  const Case cases[] = {
      // Half a sector at the end is read again.
      {ExistingImageChoice::continueImage, ImageTargetRefusal::none, 1000 * 512, 1000},
      {ExistingImageChoice::replace, ImageTargetRefusal::none, 0, 0},
      // "No" to continuing never destroys the image.
      {ExistingImageChoice::leave, ImageTargetRefusal::declined, 1000 * 512 + 256, 0},
  };
  for (const Case& c : cases) {
    // Written again for each case, since continuing and replacing change the file.
    writeFile("old.img", 1000 * 512 + 256);
    questions = 0;
    OpenedImageTarget opened = openImageTarget(request("old.img", c.choice));
    EXPECT_EQ(opened.refusal, c.refusal);
    EXPECT_EQ(questions, 1);
    // The sink is released before the file's size is read.
    opened.sink.reset();
    EXPECT_EQ(sizeOf("old.img"), c.sizeAfter);
    EXPECT_EQ(opened.firstSector, c.firstSector);
    EXPECT_EQ(opened.continued, c.choice == ExistingImageChoice::continueImage);
  }
}

// 3000 sectors are more than the 2000 the source has, so continuing is refused and the file keeps
// its size.
TEST_F(ImageTargetTest, AFileLargerThanTheSourceIsNotContinued) {
  writeFile("big.img", 3000 * 512);
  EXPECT_EQ(openImageTarget(request("big.img", ExistingImageChoice::continueImage)).refusal,
            ImageTargetRefusal::largerThanSource);
  EXPECT_EQ(sizeOf("big.img"), 3000u * 512);
}

TEST_F(ImageTargetTest, TooLittleFreeSpaceIsRefusedBeforeAnythingIsWritten) {
  writeFile("part.img", 500 * 512);
  // Both choices are expected to need 1,500 × 512 = 768,000 bytes: the 2000-sector image less the
  // 500 sectors already on disk.
  for (const ExistingImageChoice choice : {ExistingImageChoice::continueImage, ExistingImageChoice::replace}) {
    ImageTargetRequest asked = request("part.img", choice);
    // 1,500 sectors are still to be written; one byte less is free.
    asked.freeBytes = [](std::u16string_view) -> platform::SystemResult<std::uint64_t> { return 1500 * 512 - 1; };
    const OpenedImageTarget opened = openImageTarget(asked);
    EXPECT_EQ(opened.refusal, ImageTargetRefusal::notEnoughSpace);
    EXPECT_EQ(opened.neededBytes, 1500u * 512);
    EXPECT_EQ(sizeOf("part.img"), 500u * 512);
  }
  // A fresh file needs all 2000 × 512 = 1,024,000 bytes. One byte short is refused without the
  // file being created, while exactly enough is accepted.
  ImageTargetRequest fresh = request("fresh.img");
  fresh.freeBytes = [](std::u16string_view) -> platform::SystemResult<std::uint64_t> { return 2000 * 512 - 1; };
  EXPECT_EQ(openImageTarget(fresh).refusal, ImageTargetRefusal::notEnoughSpace);
  EXPECT_FALSE(fs::exists(folder / "fresh.img"));
  fresh.freeBytes = [](std::u16string_view) -> platform::SystemResult<std::uint64_t> { return 2000 * 512; };
  EXPECT_EQ(openImageTarget(fresh).refusal, ImageTargetRefusal::none);
}

TEST_F(ImageTargetTest, TheSourceImageItselfIsRefusedUnderAnyOfItsNames) {
  writeFile("source.img", 4096);
  DriveEOnly machine;
  ImagedSource source;
  source.imagePath = path("source.img");
  // The same file under a plain path and a path through "." must both be recognised as the source
  // image, while a different name is allowed.
  std::vector<std::u16string> names = {path("source.img"),
                                       platform::utf8ToUtf16((folder / "." / "source.img").string())};
  // A second link to the file, where the file system has them.
  std::error_code linked;
  // The error_code overload doesn't throw, so on a file system without hard links the link name is
  // simply left out.
  fs::create_hard_link(folder / "source.img", folder / "link.img", linked);
  if (!linked) names.push_back(path("link.img"));
  for (const std::u16string& name : names) {
    EXPECT_EQ(judgeImageTarget(source, name, machine), ImageTargetRefusal::isTheSource) << platform::utf16ToUtf8(name);
  }
  EXPECT_EQ(judgeImageTarget(source, path("copy.img"), machine), ImageTargetRefusal::none);
}

// A physical disk source whose place is not known refuses a target anywhere, here on C:. A source
// with a drive letter refuses a target on its own volume, and the lowercase e still matches E.
TEST_F(ImageTargetTest, ADiskWhosePlaceTheSystemCannotTellKeepsItsImageOff) {
  DriveEOnly machine;
  ImagedSource disk;
  disk.place = physicalDiskSource(1);
  EXPECT_EQ(judgeImageTarget(disk, u"C:\\images\\disk.img", machine), ImageTargetRefusal::placeUnknown);
  ImagedSource letter;
  letter.place.letter = u'E';
  EXPECT_EQ(judgeImageTarget(letter, u"e:\\disk.img", machine), ImageTargetRefusal::onSourceVolume);
}

}  // namespace
}  // namespace orvicel
