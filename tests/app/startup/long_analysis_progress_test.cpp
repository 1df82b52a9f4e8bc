// The deep scan over a volume that holds one long text file: while the text
// measure reads on far past the run it was found in, the explorer's title
// moves and a pause parks the scan inside the measure, before the file is
// listed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/scan_windows/deep_scan_title.h"
#include "app/startup/program_wiring.h"
#include "app/startup/volume_deep_scan.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/store/scan_entry.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t textBytes = 12 * 1024 * 1024;

// An image that is one plain text from its first sector to its end: no file
// system, so it is explored as a raw cluster space.
std::filesystem::path oneLongText(const test::ScratchFolder& folder) {
  const std::filesystem::path image = folder / "text.img";
  std::ofstream file(image, std::ios::binary);
  const std::string line = "The quick brown fox jumps over the lazy dog, line after line of a long log.\r\n";
  std::string text;
  while (text.size() < textBytes) text += line;
  text.resize(textBytes);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return image;
}

// What the explorer's title is shown from. The window takes each progress
// as it comes: a slow reader leaves each of them there for a while.
class TitleRecorder final : public DeepScanEvents {
 public:
  explicit TitleRecorder(ScanControl& control) : control_(control) {}

  void progress(const DeepScanProgress& progress) override {
    const std::lock_guard lock(mutex_);
    if (progress.rawCount != 0) return;
    titles.push_back(deepScanProgressTitle(u"Orvicel", u"scanning free region", progress));
    bytesShown.push_back(progress.bytesPassed);
    percentShown.push_back(progress.percent);
    if (titles.size() == 3) control_.requestPause();
    std::this_thread::sleep_for(80ms);
  }
  void positionReached(const DeepScanPosition&) override {}
  void paused() override {
    const std::lock_guard lock(mutex_);
    pausedBeforeListing = control_.rawCount.load() == 0;
    pausedAfterBytes = bytesShown.empty() ? 0 : bytesShown.back();
    control_.resume();
  }
  void resumed() override {}
  void mappingFreeSpace(std::uint32_t) override {}

  std::vector<std::u16string> titles;
  std::vector<std::uint64_t> bytesShown;
  std::vector<std::uint32_t> percentShown;
  bool pausedBeforeListing = false;
  std::uint64_t pausedAfterBytes = 0;

 private:
  ScanControl& control_;
  std::mutex mutex_;
};

class SilentCarving final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
};

TEST(LongAnalysisProgress, TheTitleMovesAndAPauseParksWhileOneLongTextIsMeasured) {
  const ProgramWiring wiring;
  const test::ScratchFolder folder("long-analysis");
  SourceWithVolume opened;
  ASSERT_EQ(opened.source.allocSectorBuffers(), BufferAllocation::allocated);
  MountRequest request{.load = MountLoad::tables};
  request.where.imagePath = test::toUtf16(oneLongText(folder));
  ASSERT_TRUE(mountVolume(opened.volume, request).mounted);
  Exploration exploration;
  TitleRecorder recorder(exploration.control);
  SilentCarving carving;

  const std::optional<DeepScanEnd> end = runVolumeDeepScan({.wiring = wiring,
                                                            .volume = opened.volume,
                                                            .exploration = exploration,
                                                            .checks = test::noContentChecks(),
                                                            .events = recorder,
                                                            .carveEvents = carving,
                                                            .start = {},
                                                            .startSector = 0,
                                                            .reverse = std::nullopt});

  ASSERT_EQ(end, DeepScanEnd::finished);
  ASSERT_EQ(exploration.lists.rawList.length / sizeof(ScanEntry), 1u) << "the text is one carved file";
  ASSERT_GE(recorder.titles.size(), 5u) << "the title stood still while the text was measured";
  for (std::size_t i = 1; i < recorder.bytesShown.size(); ++i) {
    EXPECT_GT(recorder.bytesShown[i], recorder.bytesShown[i - 1]) << recorder.titles.size();
  }
  EXPECT_NE(recorder.titles.front(), recorder.titles.back());
  EXPECT_GE(recorder.bytesShown.back(), textBytes / 2) << "the title stopped short of the text's end";
  EXPECT_GE(recorder.percentShown.back(), recorder.percentShown.front() + 25) << "the percentage stood still";
  EXPECT_TRUE(recorder.pausedBeforeListing) << "the pause waited for the measure to end";
  EXPECT_GT(recorder.pausedAfterBytes, 0u);
  opened.source.closeSource();
}

}  // namespace
}  // namespace orvicel
