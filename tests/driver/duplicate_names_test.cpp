// A deleted and a live picture of one long name in one folder, on FAT32 and
// exFAT volumes made by the tools: the mount says duplicates are not
// blocked there, and a recovery with what the mount said saves both, the
// second numbered. On NTFS the mount blocks them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/startup/program_wiring.h"
#include "disk/disk_events.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "scan/exploration.h"
#include "tests/driver/listing_folder_reader.h"
#include "tests/driver/tree_recovery.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

class DuplicateBlockingRecorder final : public DiskEvents {
 public:
  void setDuplicateBlocking(bool on) override { blocks = on; }
  std::optional<bool> blocks;
};

// The SHA-256 of the two pictures, from the fixture's twins file.
std::set<std::string> twinHashes(const std::string& fixture) {
  std::ifstream twins(sourcePath("tests/fixtures/" + fixture + ".twins.tsv"));
  std::set<std::string> hashes;
  std::string line;
  while (std::getline(twins, line)) {
    if (line.empty() || line[0] == '#' || line.starts_with("path\t")) continue;
    std::istringstream fields(line);
    std::string path;
    std::string size;
    std::string sha;
    std::getline(fields, path, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, sha, '\t');
    hashes.insert(sha);
  }
  return hashes;
}

class DuplicateNames : public testing::TestWithParam<const char*> {
 protected:
  // Mounts the fixture, recording what the mount says of duplicates.
  bool mount(const std::string& fixture) {
    opened_.source.setDiskEvents(&events_);
    return opened_.source.allocSectorBuffers() == BufferAllocation::allocated &&
           mountVolume(opened_.volume, {.where = {.imagePath = toUtf16(fixtureImage(fixture))}}).mounted;
  }
  ~DuplicateNames() override {
    opened_.source.closeSource();
    opened_.source.setDiskEvents(nullptr);
  }

  // The whole volume recovered with the mount's blocking of duplicates;
  // the files made in /Photos, by name.
  std::set<std::string> recoveredPhotos(const ScratchFolder& output, bool blockDuplicates) {
    Exploration exploration;
    const std::unique_ptr<EntryChecks> checks = wiring_.entryChecksFor(exploration.lists);
    ListingFolderReader reader(ExploredVolume{opened_.volume, exploration, *checks});
    std::FILE* lines = std::tmpfile();
    recoverVolume(opened_.volume, wiring_.saving(), reader, toUtf16(output.path()),
                  {.blockDuplicates = blockDuplicates, .keepFolderStructure = true}, lines);
    std::fclose(lines);
    std::set<std::string> names;
    if (!std::filesystem::is_directory(output / "Photos")) return names;
    for (const auto& file : std::filesystem::directory_iterator(output / "Photos")) {
      names.insert(file.path().filename().string());
    }
    return names;
  }

  ProgramWiring wiring_;
  SourceWithVolume opened_;
  DuplicateBlockingRecorder events_;
};

TEST_P(DuplicateNames, BothPicturesAreSavedTheSecondNumbered) {
  const std::string fixture = GetParam();
  ASSERT_TRUE(mount(fixture));
  ASSERT_TRUE(events_.blocks.has_value()) << "the mount said nothing of duplicates";
  EXPECT_FALSE(*events_.blocks);

  const ScratchFolder output("duplicate-names-" + fixture);
  const std::set<std::string> made = recoveredPhotos(output, *events_.blocks);
  EXPECT_TRUE(made.contains("IMG_0001 from the camera.JPG"));
  EXPECT_TRUE(made.contains("IMG_0001 from the camera[001].JPG"));
  std::set<std::string> hashes;
  for (const char* name : {"IMG_0001 from the camera.JPG", "IMG_0001 from the camera[001].JPG"}) {
    hashes.insert(sha256OfFile((output / "Photos" / name).string()));
  }
  EXPECT_EQ(hashes, twinHashes(fixture)) << "not the two pictures";
}

// What the program did before the mount's word reached it: the second of
// the two names was skipped.
TEST_P(DuplicateNames, WithDuplicatesBlockedOnlyOneIsSaved) {
  const std::string fixture = GetParam();
  ASSERT_TRUE(mount(fixture));
  const ScratchFolder output("duplicate-names-blocked-" + fixture);
  const std::set<std::string> made = recoveredPhotos(output, true);
  EXPECT_TRUE(made.contains("IMG_0001 from the camera.JPG"));
  EXPECT_FALSE(made.contains("IMG_0001 from the camera[001].JPG"));
}

INSTANTIATE_TEST_SUITE_P(FatAndExfat, DuplicateNames, testing::Values("fat32-twin-names", "exfat-twin-names"));

TEST(DuplicateNamesOnNtfs, TheMountBlocksThem) {
  const ProgramWiring wiring;
  SourceWithVolume opened;
  DuplicateBlockingRecorder events;
  opened.source.setDiskEvents(&events);
  ASSERT_EQ(opened.source.allocSectorBuffers(), BufferAllocation::allocated);
  ASSERT_TRUE(mountVolume(opened.volume, {.where = {.imagePath = toUtf16(fixtureImage("ntfs"))}}).mounted);
  EXPECT_EQ(events.blocks, std::optional<bool>(true));
  opened.source.closeSource();
  opened.source.setDiskEvents(nullptr);
}

}  // namespace
}  // namespace orvicel::test
