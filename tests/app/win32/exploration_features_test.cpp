// One explorer's features as the outer loop makes them: while they live,
// their table offers every command of the exploration (the found
// partitions once there are some, the About box only where the program
// has one), and the windows they opened close with them.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "app/startup/program_wiring.h"
#include "app/win32/exploration_features.h"
#include "scan/exploration.h"
#include "tests/app/read_errors/win32/reading_windows_setup.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

class ExplorationFeaturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  std::unique_ptr<ExplorationFeatures> make(std::function<void(HWND)> showAbout) {
    return std::make_unique<ExplorationFeatures>(
        ProgramFeatures{.instance = GetModuleHandleW(nullptr),
                        .carved = wiring.saving().carved,
                        .search = search,
                        .sessions = sessions,
                        .encryptedViewing = viewing,
                        .openHelp = [](HWND) {},
                        .showAbout = std::move(showAbout),
                        .partitionOpened = [](const DriveSettings&) {}},
        ExploredByFeatures{.source = {.volume = volume,
                                      .exploration = exploration,
                                      .loop = loop,
                                      .record = nullptr,
                                      .imagePath = {},
                                      .driveLetter = 0,
                                      .diskIndex = -1,
                                      .protectedSource = {},
                                      .findings = nullptr},
                           .foundPartitions = found,
                           .disk = std::nullopt,
                           .diskGroupHeader = {}});
  }

  ProgramWiring wiring;
  SearchFeatures search;
  ExplorerSessionFeatures sessions{GetModuleHandleW(nullptr)};
  ExplorerEncryptedViewing viewing{wiring.saving(), nullptr, nullptr};
  MountedVolume volume;
  Exploration exploration;
  OuterLoopState loop;
  std::vector<VolumeRecord> found;
};

TEST_F(ExplorationFeaturesTest, TheTableOffersEveryCommandOfTheExploration) {
  for (const bool about : {false, true}) {
    SCOPED_TRACE(about ? "with an About box" : "without one");
    const std::unique_ptr<ExplorationFeatures> features = make(about ? [](HWND) {} : std::function<void(HWND)>());
    const ExplorerCommandTable& commands = features->commands();
    for (std::size_t index = 0; index < explorerFeatureCount; ++index) {
      const auto feature = static_cast<ExplorerFeature>(index);
      const bool expected = feature == ExplorerFeature::about             ? about
                            : feature == ExplorerFeature::partitionResults ? false
                                                                           : true;
      EXPECT_EQ(commands.offers(feature), expected) << "command " << index;
    }
  }
}

TEST_F(ExplorationFeaturesTest, TheFoundPartitionsAreOfferedOnceFoundAndTheirListClosesWithTheFeatures) {
  test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
  std::unique_ptr<ExplorationFeatures> features = make(nullptr);
  EXPECT_FALSE(features->commands().offers(ExplorerFeature::partitionResults));

  // As the scan does when it meets a volume.
  found.resize(1);
  found[0].fileSystemName.set(u"NTFS");
  found[0].startSector.set(2048);
  found[0].sectorCount.set(4096);
  found[0].bytesPerSector.set(512);
  ASSERT_TRUE(features->commands().offers(ExplorerFeature::partitionResults));
  features->showFoundPartitions(explorer.get());
  const HWND list = features->foundPartitionsWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));

  features.reset();
  EXPECT_FALSE(IsWindow(list)) << "the list went with the explorer's features";
}

}  // namespace
}  // namespace orvicel::win32
