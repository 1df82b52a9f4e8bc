// Volumes of different images open in one process at once, each explored
// on its own: each is listed and its files' data recovered on a thread of
// its own, the walks running side by side, and every live file of each
// comes back byte-exact. Nothing the readers keep may belong to another
// volume, nor an exploration's lists and indexes to another exploration.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "platform/utf.h"
#include "scan/exploration.h"
#include "tests/driver/entry_report.h"
#include "tests/driver/listing_folder_reader.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

// What one walk of a volume recovered, by path: the SHA-256 of each file
// saved into memory and of the output file its recovery run made, and the
// bytes that run counted as written.
struct Recovered {
  std::map<std::string, std::string> inMemory;
  std::map<std::string, std::string> inFiles;
  double bytesCounted = 0;
  std::uint64_t bytesSaved = 0;
  friend bool operator==(const Recovered&, const Recovered&) = default;
};

struct OpenedImage {
  OpenedImage(const std::string& fixture, const ProgramWiring& wiring)
      : name(fixture), checks(wiring.entryChecksFor(exploration.lists)) {
    mounted = disk.source.allocSectorBuffers() == BufferAllocation::allocated &&
              mountVolume(disk.volume, {.where = {.imagePath = toUtf16(fixtureImage(fixture))}}).mounted;
    // NTFS folders are listed from what the MFT pass read into the exploration.
    if (mounted && disk.volume.fsKind == FsKind::ntfs) mounted = ListingFolderReader::readMft(disk.volume, exploration);
  }

  std::unique_ptr<FolderReader> reader() {
    return std::make_unique<ListingFolderReader>(ExploredVolume{disk.volume, exploration, *checks});
  }

  // Into memory with no output, else into a file of the run's.
  SaveOutcome save(const SavingContext& saving, ScanEntry& record, std::optional<RecoveryOutput> output,
                   std::vector<std::byte>* memory) {
    if (disk.volume.fsKind == FsKind::ntfs) return saveNtfsFile(disk.volume, saving, output, record, memory);
    return fileSystemOf(disk.volume).save(disk.volume, saving, output, record, memory);
  }

  // Lists the whole volume and recovers each live file into memory and,
  // through a recovery run of this walk's own, into an output file.
  Recovered walkAndRecover(const SavingContext& saving, int round) {
    Recovered recovered;
    RecordingSavingEvents events;
    RecoveryRun run{events};
    const ScratchFolder output("two-volumes-" + name + "-" + std::to_string(round));
    std::size_t saved = 0;
    std::unique_ptr<FolderReader> folders = reader();
    // Each folder's listing holds the exploration's walk lock while it
    // reads the lists, as the explorer's does.
    walkVolume(*folders, [&](const WalkedEntry& walked) {
      if (walked.folder || isDeleted(disk.volume, walked.record)) return;
      const std::string path = platform::utf16ToUtf8(walked.path);
      ScanEntry record = walked.record;
      std::vector<std::byte> memory;
      if (save(saving, record, std::nullopt, &memory).end != SaveEnd::complete) return;
      recovered.inMemory[path] = sha256Hex(memory);
      const std::filesystem::path file = output / (std::to_string(++saved) + ".bin");
      if (save(saving, record, RecoveryOutput{run, toUtf16(file)}, nullptr).end != SaveEnd::complete) return;
      recovered.inFiles[path] = sha256OfFile(file.string());
      recovered.bytesSaved += memory.size();
    });
    recovered.bytesCounted = run.bytesWritten;
    return recovered;
  }

  std::string name;
  SourceWithVolume disk;
  Exploration exploration;
  std::unique_ptr<EntryChecks> checks;
  bool mounted = false;
};

// The implementations wired as the program wires them.
class TwoVolumesTest : public ::testing::Test {
 protected:
  ProgramWiring wiring;
};

// The MFT pass keeps no record of an empty file on NTFS (its FILE record
// holds nothing to recover), so NTFS lists none.
bool listedBy(FsKind kind, const TruthRow& row) { return kind != FsKind::ntfs || row.size != 0; }

void expectEveryLiveFile(const OpenedImage& image, const std::map<std::string, std::string>& recovered) {
  const std::string& fixture = image.name;
  std::size_t checked = 0;
  for (const TruthRow& row : truthRows(fixture)) {
    if (row.deleted || !row.hasContent() || !listedBy(image.disk.volume.fsKind, row)) continue;
    const auto found = recovered.find(row.path);
    ASSERT_NE(found, recovered.end()) << fixture << ": " << row.path << " was not recovered";
    EXPECT_EQ(found->second, row.sha256) << fixture << ": " << row.path;
    ++checked;
  }
  EXPECT_GT(checked, 5u) << fixture;
}

TEST_F(TwoVolumesTest, ThreeImagesAreListedAndRecoveredSideBySideFromThreeThreads) {
  std::vector<std::unique_ptr<OpenedImage>> images;
  for (const char* fixture : {"fat32", "exfat", "ntfs"}) images.push_back(std::make_unique<OpenedImage>(fixture, wiring));
  const std::vector<FsKind> kinds{FsKind::fat32, FsKind::exfat, FsKind::ntfs};
  for (std::size_t i = 0; i < images.size(); ++i) {
    ASSERT_TRUE(images[i]->mounted) << images[i]->name;
    ASSERT_EQ(images[i]->disk.volume.fsKind, kinds[i]) << images[i]->name;
  }

  // The threads start together and walk their volume several times, so
  // their reads of the sources and of the explorations overlap.
  constexpr int rounds = 4;
  std::atomic<std::size_t> ready{0};
  std::vector<std::vector<Recovered>> results(images.size());
  auto run = [&](OpenedImage& image, std::vector<Recovered>& found) {
    ++ready;
    while (ready.load() < images.size()) std::this_thread::yield();
    for (int round = 0; round < rounds; ++round) found.push_back(image.walkAndRecover(wiring.saving(), round));
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < images.size(); ++i) threads.emplace_back(run, std::ref(*images[i]), std::ref(results[i]));
  for (std::thread& thread : threads) thread.join();

  for (std::size_t i = 0; i < images.size(); ++i) {
    const OpenedImage& image = *images[i];
    ASSERT_EQ(results[i].size(), static_cast<std::size_t>(rounds)) << image.name;
    expectEveryLiveFile(image, results[i].front().inMemory);
    EXPECT_EQ(results[i].front().inFiles, results[i].front().inMemory) << image.name;
    // The run counted the bytes of its own files, not those of the others.
    EXPECT_EQ(results[i].front().bytesCounted, static_cast<double>(results[i].front().bytesSaved)) << image.name;
    for (int round = 1; round < rounds; ++round) EXPECT_EQ(results[i][round], results[i].front()) << image.name << " round " << round;
    // Each volume kept its own geometry and source throughout.
    EXPECT_EQ(image.disk.volume.source, &image.disk.source) << image.name;
    EXPECT_EQ(image.disk.source.readErrorState().errorCount(), 0u) << image.name;
  }
}

}  // namespace
}  // namespace orvicel::test
