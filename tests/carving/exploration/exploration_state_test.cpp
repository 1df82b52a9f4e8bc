/*
 * Checks RawExplorationState's per-type counters. countItem returns the running number in a
 * counter that some types share, and an index outside the catalogue counts nowhere. initRawScan
 * clears every counter, every tree mark and the folder's child flag, and returns a table whose
 * rawAnalysis follows its setting.
 */
#include <gtest/gtest.h>

#include "carving/exploration/raw_exploration_state.h"

namespace orvicel {
namespace {

TEST(RawExplorationState, TwinsCountInTheirOwnersCounter) {
  RawExplorationState state;
  EXPECT_EQ(state.countItem(60), 1u);  // MP3 frames count as MP3 with a tag
  EXPECT_EQ(state.countItem(62), 2u);
  EXPECT_EQ(state.countItem(61), 3u);
  // itemsCounted reads the shared total, 3, through any of its members, while 69 has counted
  // nothing yet.
  EXPECT_EQ(state.itemsCounted(62), 3u);
  EXPECT_EQ(state.itemsCounted(69), 0u);
  EXPECT_EQ(state.countItem(69), 1u);
}

TEST(RawExplorationState, IndexesOutsideTheCatalogueCountNowhere) {
  RawExplorationState state;
  // Index 290 lies outside the catalogue: counting returns 0, and marking leaves nothing shown.
  EXPECT_EQ(state.countItem(290), 0u);
  EXPECT_EQ(state.itemsCounted(290), 0u);
  EXPECT_FALSE(state.treeItemShown(290));
  state.markTreeItemShown(290);
  EXPECT_FALSE(state.treeItemShown(290));
}

TEST(InitRawScan, EveryCounterAndTreeStateStartsAfreshEachExploration) {
  RawExplorationState state;
  // The Targa and Blender records among them: a second exploration numbers
  // its first Targa file 1 again.
  for (const RawTypeIndex type : {RawTypeIndex{65}, RawTypeIndex{68}, RawTypeIndex{165}, RawTypeIndex{69}}) {
    state.countItem(type);
    state.markTreeItemShown(type);
  }
  state.markRawFolderHasChildren();
  initRawScan(state, true);
  for (const RawFileType* type : rawTypeCatalogue()) {
    EXPECT_EQ(state.itemsCounted(type->index), 0u) << type->index;
    EXPECT_FALSE(state.treeItemShown(type->index)) << type->index;
  }
  EXPECT_FALSE(state.rawFolderHasChildren());
  // After the init, counting starts at 1 again.
  EXPECT_EQ(state.countItem(66), 1u);
}

TEST(InitRawScan, GivesTheTableForTheSetting) {
  RawExplorationState state;
  EXPECT_TRUE(initRawScan(state, true).rawAnalysis());
  EXPECT_FALSE(initRawScan(state, false).rawAnalysis());
}

}  // namespace
}  // namespace orvicel
