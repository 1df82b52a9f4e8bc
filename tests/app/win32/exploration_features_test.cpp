// One explorer's features as the outer loop makes them: while they live,
// their table offers every command of the exploration (the found
// partitions once there are some, the About box only where the program
// has one); the windows they opened close when told, and letting them go
// leaves a newer explorer's features whole.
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

// Each test builds an explorer's features from fixture members; the fonts and reading windows are
// set up once for the whole suite.
class ExplorationFeaturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::setUpReadingWindowsWithFonts(); }
  static void TearDownTestSuite() { test::tearDownReadingWindowsWithFonts(); }

  std::unique_ptr<ExplorationFeatures> make(std::function<void(HWND)> showAbout) { return make(showAbout, loop); }
  // Taking the loop state as a parameter lets a test give two features different loops and tell
  // them apart by which loop's flags change.
  std::unique_ptr<ExplorationFeatures> make(std::function<void(HWND)> showAbout, OuterLoopState& loopOf) {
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
                                      .loop = loopOf,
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

  // Declared before viewing, which uses wiring.saving() while it is constructed; members are built
  // in declaration order.
  ProgramWiring wiring;
  SearchFeatures search;
  // Load session is answered with a file at once.
  ExplorerSessionFeatures sessions{GetModuleHandleW(nullptr), [](HWND, SessionFileDialog) {
                                     return std::optional<SessionFileChoice>(SessionFileChoice{.path = u"kept.ovs"});
                                   }};
  // Null for both callbacks, which this suite never triggers.
  ExplorerEncryptedViewing viewing{wiring.saving(), nullptr, nullptr};
  MountedVolume volume;
  Exploration exploration;
  OuterLoopState loop;
  // Empty at first; tests fill it after make, and the command table is expected to see the change.
  std::vector<VolumeRecord> found;
};

TEST_F(ExplorationFeaturesTest, TheTableOffersEveryCommandOfTheExploration) {
  for (const bool about : {false, true}) {
    SCOPED_TRACE(about ? "with an About box" : "without one");
    const std::unique_ptr<ExplorationFeatures> features = make(about ? [](HWND) {} : std::function<void(HWND)>());
    const ExplorerCommandTable& commands = features->commands();
    for (std::size_t index = 0; index < explorerFeatureCount; ++index) {
      const auto feature = static_cast<ExplorerFeature>(index);
      // Every command is expected except About, which needs a showAbout callback, and the found
      // partitions, of which there are none yet.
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

  // closeWindows must destroy the list and forget its handle, so foundPartitionsWindow reports
  // null afterwards.
  features->closeWindows();
  EXPECT_FALSE(IsWindow(list)) << "the list closes with the explorer";
  EXPECT_EQ(features->foundPartitionsWindow(), nullptr);
  features.reset();
}

TEST_F(ExplorationFeaturesTest, LettingTheFeaturesBeforeGoLeavesTheNewerExplorersSessions) {
  test::gui::UniqueWindow explorer = test::gui::createHostWindow(L"Explorer", SIZE{500, 300});
  std::unique_ptr<ExplorationFeatures> before = make(nullptr);
  OuterLoopState newerLoop;
  // The newer features get their own loop, so a request can be traced to the explorer whose
  // features ran it.
  const std::unique_ptr<ExplorationFeatures> newer = make(nullptr, newerLoop);
  before.reset();

  // Loading a session through the newer features must flag only the newer loop, and the chosen
  // file is left with the shared sessions for the outer loop to take.
  newer->commands().run(ExplorerFeature::loadSession, explorer.get(), std::nullopt);
  EXPECT_TRUE(newerLoop.sessionReloadRequested) << "the newer explorer's source is still the one explored";
  EXPECT_FALSE(loop.sessionReloadRequested);
  EXPECT_EQ(sessions.takeChosenSession(), std::optional<std::u16string>(u"kept.ovs"));
}

}  // namespace
}  // namespace orvicel::win32
