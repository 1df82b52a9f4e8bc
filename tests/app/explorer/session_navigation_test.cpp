/*
 * Tests saving and restoring the explorer's navigation state (history, current folder chain,
 * favourites) through a SessionTrailer. storeNavigationState writes the state into the trailer's
 * fixed fields. restoreNavigationState reads it back, keeping only entries whose path is
 * terminated and non-empty, whose counts fit their room and whose references all pass the
 * FolderExists callback. The tests cover round trips, the exact byte layout, deep current chains
 * and damaged fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "app/explorer/session_navigation.h"

namespace orvicel::test {
namespace {

// The folders that a restored reference may name. The damage cases write 3, 4, 6 and 8, which are
// absent here, so those references fail the check.
const std::set<std::uint32_t> loadedFolders{2, 5, 7, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
const FolderExists isLoadedFolder = [](std::uint32_t reference) { return loadedFolders.contains(reference); };

ExplorerPath pathOf(std::u16string_view text) { return ExplorerPath::fromText(text); }

FolderChain chainOf(std::initializer_list<std::uint32_t> references) {
  return FolderChain::fromReferences(std::span<const std::uint32_t>{references.begin(), references.size()});
}

// Three visits down to C:\a\b\, with current chain 2, 5, 7. There are two favourites, the first of
// which is also in the history.
ExplorerNavigationState sampleState() {
  ExplorerNavigationState state;
  state.history.push({pathOf(u"C:\\"), 2, chainOf({2})});
  state.history.push({pathOf(u"C:\\a\\"), 5, chainOf({2, 5})});
  state.history.push({pathOf(u"C:\\a\\b\\"), 7, chainOf({2, 5, 7})});
  state.current = chainOf({2, 5, 7});
  state.favorites.add({pathOf(u"C:\\a\\"), 5, chainOf({2, 5})});
  state.favorites.add({pathOf(u"C:\\x\\"), 9, chainOf({2, 9})});
  return state;
}

// Returns a fresh trailer holding the state. The damage cases change its bytes before restoring.
std::unique_ptr<SessionTrailer> storedTrailer(const ExplorerNavigationState& state) {
  auto trailer = std::make_unique<SessionTrailer>();
  storeNavigationState(state, *trailer);
  return trailer;
}

// The restored history is expected at position 0, its newest entry.
void expectSameHistory(const NavigationHistory& actual, const NavigationHistory& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_EQ(actual.position(), 0u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual.entry(i).path, expected.entry(i).path) << i;
    EXPECT_EQ(actual.entry(i).reference, expected.entry(i).reference) << i;
    EXPECT_EQ(actual.entry(i).chain, expected.entry(i).chain) << i;
  }
}

void expectSameFavorites(const Favorites& actual, const Favorites& expected) {
  ASSERT_EQ(actual.count(), expected.count());
  for (std::size_t i = 0; i < expected.count(); ++i) {
    EXPECT_EQ(actual.slot(i).path, expected.slot(i).path) << i;
    EXPECT_EQ(actual.slot(i).reference, expected.slot(i).reference) << i;
    EXPECT_EQ(actual.slot(i).chain, expected.slot(i).chain) << i;
  }
}

TEST(SessionNavigation, RoundTripsTheStatesTheExplorerCanBeIn) {
  ExplorerNavigationState empty;
  ExplorerNavigationState full;
  // Seventeen visits: the history keeps the newest sixteen, the
  // favourites the first ten.
  for (std::uint32_t visit = 0; visit < 17; ++visit) {
    // visit % 11 cycles the reference from 20 to 30, all of which are loaded, so every entry
    // survives restore; for example, visit 12 gives 21.
    const std::uint32_t reference = 20 + visit % 11;
    ExplorerPath path = pathOf(u"C:\\");
    // Each visit gets its own folder name, "da", "db" and so on, so entries that share a reference
    // still have distinct paths.
    path.appendFolder(u"d" + std::u16string(1, static_cast<char16_t>(u'a' + visit)));
    full.history.push({path, reference, chainOf({2, reference})});
    full.favorites.add({path, reference, chainOf({2, reference})});
  }
  ASSERT_EQ(full.history.size(), sessionHistoryEntries);
  // A current chain of 16 units, which the round trip restores whole; the deep-chain test below
  // shows that a depth of 17 does not restore.
  full.current = chainOf({2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 20, 21, 22, 23});
  const struct {
    const char* name;
    ExplorerNavigationState state;
  } cases[] = {{"empty", empty}, {"sample", sampleState()}, {"full", full}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto trailer = storedTrailer(c.state);
    const RestoredNavigationState restored = restoreNavigationState(*trailer, isLoadedFolder);
    expectSameHistory(restored.history, c.state.history);
    EXPECT_EQ(restored.current, c.state.current);
    expectSameFavorites(restored.favorites, c.state.favorites);
  }
}

TEST(SessionNavigation, WritesTheLayoutTheFileFormatFixes) {
  const auto trailer = storedTrailer(sampleState());
  EXPECT_EQ(trailer->pathComboCount.get(), 3u);
  EXPECT_EQ(trailer->pathComboItems[0].get(), u"C:\\a\\b\\");  // the newest, shown now
  EXPECT_EQ(trailer->historyFolders[0].get(), 7u);
  EXPECT_EQ(trailer->historyChains[0].units[0].get(), 3u);  // the count leads the chain
  EXPECT_EQ(trailer->historyChains[0].units[3].get(), 7u);
  // Only three history entries exist, so the reference slot at index 3 holds zero.
  EXPECT_EQ(trailer->historyFolders[3].get(), 0u);
  EXPECT_EQ(trailer->pathDepth.get(), 3u);
  EXPECT_EQ(trailer->currentChain[2].get(), 7u);
  // Favourite 1: path at 0, reference at 1024, chain count at 1028.
  const std::uint8_t* slot = trailer->favourites[1];
  EXPECT_EQ(slot[0], 'C');
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(slot + 1024), 9u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(slot + 1028), 2u);
  EXPECT_EQ(loadLittleEndian<std::uint32_t>(slot + 1036), 9u);
}

TEST(SessionNavigation, KeepsOnlyTheStoredPartOfADeepCurrentChain) {
  ExplorerNavigationState state;
  for (std::uint32_t i = 0; i < 17; ++i) state.current.push(20 + i % 11);
  const auto trailer = storedTrailer(state);
  // The depth is written as 17, but the unit at index 16 stays zero, and restore then yields no
  // current chain.
  EXPECT_EQ(trailer->pathDepth.get(), 17u);
  EXPECT_EQ(trailer->currentChain[16].get(), 0u);
  // A depth past what is stored names no chain to follow.
  EXPECT_EQ(restoreNavigationState(*trailer, isLoadedFolder).current, std::nullopt);
}

// Damage done to a stored sample, and what survives it.
struct Damage {
  const char* name;
  void (*apply)(SessionTrailer&);
  // These three fields give what restore must still yield from the sample's 3 history entries, its
  // current chain and its 2 favourites after apply has changed one field in place.
  std::size_t historyEntries;
  bool currentKept;
  std::size_t favorites;
};

// A text field with no zero unit anywhere.
void fillWithoutEnd(SessionText& text) { std::memset(static_cast<void*>(&text), 'a', sizeof text); }

// Each damage spoils one item, and restore drops that item while keeping the rest. A bad history
// entry leaves 2 of 3, a bad current chain gives none, and a bad favourite leaves 1 of 2. A combo
// count past the arrays still yields 3 entries, and a copy of favourite 0 in slot 5 does not add a
// third favourite.
TEST(SessionNavigation, DropsWhatAHostileTrailerNamesWrongly) {
  const Damage damages[] = {
      {"combo count past the arrays", [](SessionTrailer& t) { t.pathComboCount.set(0xFFFF'FFFF); }, 3, true, 2},
      {"history reference naming no folder", [](SessionTrailer& t) { t.historyFolders[1].set(4); }, 2, true, 2},
      {"history chain count past its room", [](SessionTrailer& t) { t.historyChains[0].units[0].set(129); }, 2, true, 2},
      {"history chain unit naming no folder", [](SessionTrailer& t) { t.historyChains[2].units[1].set(3); }, 2, true, 2},
      {"history path without its end", [](SessionTrailer& t) { fillWithoutEnd(t.pathComboItems[0]); }, 2, true, 2},
      {"history path empty", [](SessionTrailer& t) { t.pathComboItems[2].set(u""); }, 2, true, 2},
      {"depth past the stored units", [](SessionTrailer& t) { t.pathDepth.set(1u << 31); }, 3, false, 2},
      {"current unit naming no folder", [](SessionTrailer& t) { t.currentChain[1].set(6); }, 3, false, 2},
      {"favourite reference naming no folder",
       [](SessionTrailer& t) { storeLittleEndian<std::uint32_t>(t.favourites[0] + 1024, 8); }, 3, true, 1},
      {"favourite chain count past its room",
       [](SessionTrailer& t) { storeLittleEndian<std::uint32_t>(t.favourites[1] + 1028, 0x8000'0000); }, 3, true, 1},
      {"favourite path without its end", [](SessionTrailer& t) { std::memset(t.favourites[1], 'a', 1024); }, 3, true, 1},
      {"favourite repeated in a later slot",
       [](SessionTrailer& t) { std::memcpy(t.favourites[5], t.favourites[0], sessionFavouriteBytes); }, 3, true, 2},
  };
  // Each damage starts from a freshly stored sample, so the damages do not build on one another.
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const auto trailer = storedTrailer(sampleState());
    damage.apply(*trailer);
    const RestoredNavigationState restored = restoreNavigationState(*trailer, isLoadedFolder);
    EXPECT_EQ(restored.history.size(), damage.historyEntries);
    EXPECT_EQ(restored.current.has_value(), damage.currentKept);
    EXPECT_EQ(restored.favorites.count(), damage.favorites);
  }
}

TEST(SessionNavigation, KeepsNoMoreFavouritesThanTheMenuShows) {
  auto trailer = storedTrailer(sampleState());
  // Every slot from 2 on gets a copy of favourite 1 with a distinct path. Restore must still stop
  // at maxFavorites.
  for (std::size_t i = 2; i < sessionFavourites; ++i) {
    std::memcpy(trailer->favourites[i], trailer->favourites[1], sessionFavouriteBytes);
    trailer->favourites[i][2] = static_cast<std::uint8_t>(u'A' + i);  // "CA..", "CB..": distinct paths
  }
  EXPECT_EQ(restoreNavigationState(*trailer, isLoadedFolder).favorites.count(), maxFavorites);
}

}  // namespace
}  // namespace orvicel::test
