// Two volumes of two different images open in one process at once: each
// is listed and its files' data recovered on a thread of its own, the two
// walks running side by side, and every live file of each comes back
// byte-exact. Nothing the readers keep may belong to the other volume.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/filedata/chain_saver.h"
#include "platform/utf.h"
#include "tests/driver/exfat_folder_reader.h"
#include "tests/driver/fat_folder_reader.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

// What one thread found: the SHA-256 of each file it recovered, by path.
using Recovered = std::map<std::string, std::string>;

struct OpenedImage {
  explicit OpenedImage(const std::string& fixture) : name(fixture) {
    mounted = disk.source.allocSectorBuffers() == 1 &&
              mountVolume(disk.volume, -1, 0, MountLoad::tables, toUtf16(fixtureImage(fixture)), 0, noSector, false,
                          nullptr, FsKind::detect) == 1;
  }

  std::unique_ptr<FolderReader> reader() {
    if (disk.volume.fsKind == FsKind::exfat) return std::make_unique<ExfatFolderReader>(disk.volume);
    return std::make_unique<FatFolderReader>(disk.volume);
  }

  // Lists the whole volume and recovers each live file into memory.
  Recovered walkAndRecover() {
    Recovered recovered;
    std::unique_ptr<FolderReader> folders = reader();
    walkVolume(*folders, [&](const WalkedEntry& walked) {
      if (walked.folder || walked.record.deleted != 0) return;
      ScanEntry record = walked.record;
      std::vector<std::byte> memory;
      if (saveFatChainFile(disk.volume, std::nullopt, record, &memory, false).end != SaveEnd::complete) return;
      recovered[platform::utf16ToUtf8(walked.path)] = sha256Hex(memory);
    });
    return recovered;
  }

  std::string name;
  SourceWithVolume disk;
  bool mounted = false;
};

// The implementations wired as the program wires them.
class TwoVolumesTest : public ::testing::Test {
 private:
  ProgramWiring wiring_;
};

void expectEveryLiveFile(const std::string& fixture, const Recovered& recovered) {
  std::size_t checked = 0;
  for (const TruthRow& row : truthRows(fixture)) {
    if (row.deleted || !row.hasContent()) continue;
    const auto found = recovered.find(row.path);
    ASSERT_NE(found, recovered.end()) << fixture << ": " << row.path << " was not recovered";
    EXPECT_EQ(found->second, row.sha256) << fixture << ": " << row.path;
    ++checked;
  }
  EXPECT_GT(checked, 5u) << fixture;
}

TEST_F(TwoVolumesTest, TwoImagesAreListedAndRecoveredSideBySideFromTwoThreads) {
  OpenedImage fat("fat32");
  OpenedImage exfat("exfat");
  ASSERT_TRUE(fat.mounted);
  ASSERT_TRUE(exfat.mounted);
  ASSERT_EQ(fat.disk.volume.fsKind, FsKind::fat32);
  ASSERT_EQ(exfat.disk.volume.fsKind, FsKind::exfat);

  // Both threads start together and walk their volume several times, so
  // their reads of the two sources overlap.
  constexpr int rounds = 4;
  std::atomic<int> ready{0};
  auto run = [&](OpenedImage& image, std::vector<Recovered>& results) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    for (int round = 0; round < rounds; ++round) results.push_back(image.walkAndRecover());
  };
  std::vector<Recovered> fatResults;
  std::vector<Recovered> exfatResults;
  std::thread fatThread(run, std::ref(fat), std::ref(fatResults));
  std::thread exfatThread(run, std::ref(exfat), std::ref(exfatResults));
  fatThread.join();
  exfatThread.join();

  ASSERT_EQ(fatResults.size(), static_cast<std::size_t>(rounds));
  ASSERT_EQ(exfatResults.size(), static_cast<std::size_t>(rounds));
  expectEveryLiveFile("fat32", fatResults.front());
  expectEveryLiveFile("exfat", exfatResults.front());
  for (int round = 1; round < rounds; ++round) {
    EXPECT_EQ(fatResults[round], fatResults.front()) << "round " << round;
    EXPECT_EQ(exfatResults[round], exfatResults.front()) << "round " << round;
  }
  // Each volume kept its own geometry and source throughout.
  EXPECT_EQ(fat.disk.volume.source, &fat.disk.source);
  EXPECT_EQ(exfat.disk.volume.source, &exfat.disk.source);
  EXPECT_EQ(fat.disk.source.readErrorState().errorCount(), 0u);
  EXPECT_EQ(exfat.disk.source.readErrorState().errorCount(), 0u);
}

}  // namespace
}  // namespace orvicel::test
