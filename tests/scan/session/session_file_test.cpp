/*
 * Writes a scan's result lists, name stores and allocation map into memory as blocks with
 * writeSessionBlocks, which also fills in a trailer giving each block's offset, stored bytes and
 * length. readSessionTrailer checks the trailer at the end of those bytes, and only after it
 * reports no problem does loadSessionBlocks fill freshly recreated lists. The tests cover the
 * round trip, a map of another size, damaged blocks, each trailer check, and the checksums, which
 * catch a changed head, record or name that a file written without them lets through.
 */
#include "scan/session/session_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "filesystems/store/scan_entry_list.h"
#include "tests/core/memory_byte_stream.h"
#include "tests/scan/session/session_test_support.h"

namespace orvicel {
namespace {

using Lists = test::SessionLists;

// writeSessionBlocks fills `trailer` with the block table as it writes, so callers can find a
// block's bytes afterwards.
std::vector<std::uint8_t> writeSession(const ResultLists& lists, const AllocationMap* map, SessionTrailer& trailer) {
  test::MemorySink sink;
  test::SilentProgress progress;
  EXPECT_EQ(writeSessionBlocks(sink, lists, map, trailer, progress), SessionWriteResult::written);
  return sink.written;
}

// Slot 0 reads as none and slot 1 as generated; a slot the store lacks reads as <lost>.
std::u16string nameAt(const DynList& list, const NameStore& names, std::uint64_t index) {
  const std::uint32_t slot = readScanEntry(list, index).name.get();
  if (slot <= 1) return slot == 1 ? u"<generated>" : u"<none>";
  return std::u16string(names.find(slot).value_or(u"<lost>"));
}

TEST(SessionFile, ListsMapAndNamesComeBackIntoFreshLists) {
  Lists saved;
  // Enough lost entries for a list of more than one 5 MiB piece.
  for (std::uint32_t i = 0; i < 100'000; ++i)
    test::appendEntry(saved.lists.entryList, saved.lists.lostNames, i + 2, i % 3 == 0 ? u"" : u"lost file " + std::u16string(1, u'a' + i % 26));
  // A generated raw record, which puts no name in rawNames.
  test::appendEntry(saved.lists.rawList, saved.lists.rawNames, 7, u"", true);
  test::appendEntry(saved.lists.rawList, saved.lists.rawNames, 9, u"Holiday 2026.mp4");
  // The rebuild list keeps its names in lostNames, alongside the entry list's names.
  test::appendEntry(saved.lists.rebuildList, saved.lists.lostNames, 11, u"Documents");
  AllocationMap map;
  ASSERT_EQ(map.allocate(5'000), 1);
  // Every seventh byte is set, so an empty or zeroed map after loading would show.
  for (std::size_t i = 0; i < 5'000; i += 7) map.bytes()[i] = 0x31;
  auto trailer = std::make_unique<SessionTrailer>();
  trailer->lostCount.set(100'000);
  const std::vector<std::uint8_t> file = writeSession(saved.lists, &map, *trailer);

  test::MemorySessionFile session(file);
  const SessionTrailerRead read = readSessionTrailer(session);
  ASSERT_TRUE(read.trailer);
  ASSERT_EQ(read.problem, SessionTrailerProblem::none);
  EXPECT_EQ(read.trailer->lostCount.get(), 100'000u);
  EXPECT_EQ(read.trailer->block(SessionBlockId::startClusterCache).length.get(), 0u) << "an empty list has no block";

  Lists loaded;
  // recreate() gives empty lists to load into, and it must succeed before loadSessionBlocks is
  // called.
  ASSERT_TRUE(loaded.recreate());
  AllocationMap loadedMap;
  // The loading map has the saved map's size; a map of another size is ignored, as the next test
  // shows.
  ASSERT_EQ(loadedMap.allocate(5'000), 1);
  test::SilentProgress progress;
  const SessionLoad load = loadSessionBlocks(session, *read.trailer, loaded.lists, &loadedMap, progress);
  ASSERT_EQ(load.result, SessionLoadResult::loaded);
  EXPECT_EQ(load.damagedNameStreams, 0u);
  ASSERT_EQ(scanEntryCount(loaded.lists.entryList), 100'000u);
  // Spot checks: indexes 0 and 99,999 are unnamed (multiples of 3), while 1 and 2 are named.
  for (std::uint64_t i : {0ull, 1ull, 2ull, 99'999ull}) {
    EXPECT_EQ(readScanEntry(loaded.lists.entryList, i).firstCluster.get(), readScanEntry(saved.lists.entryList, i).firstCluster.get());
    EXPECT_EQ(nameAt(loaded.lists.entryList, loaded.lists.lostNames, i), nameAt(saved.lists.entryList, saved.lists.lostNames, i));
  }
  EXPECT_EQ(nameAt(loaded.lists.rawList, loaded.lists.rawNames, 0), u"<generated>");
  EXPECT_EQ(nameAt(loaded.lists.rawList, loaded.lists.rawNames, 1), u"Holiday 2026.mp4");
  EXPECT_EQ(nameAt(loaded.lists.rebuildList, loaded.lists.lostNames, 0), u"Documents");
  EXPECT_TRUE(std::equal(map.bytes().begin(), map.bytes().end(), loadedMap.bytes().begin()));
}

TEST(SessionFile, AMapOfAnotherSizeIsLeftAlone) {
  Lists saved;
  AllocationMap map;
  ASSERT_EQ(map.allocate(100), 1);
  // A nonzero byte, so that a copy into the other map would show.
  map.bytes()[0] = 9;
  auto trailer = std::make_unique<SessionTrailer>();
  test::MemorySessionFile session(writeSession(saved.lists, &map, *trailer));
  Lists loaded;
  AllocationMap otherMap;
  ASSERT_EQ(otherMap.allocate(200), 1);
  test::SilentProgress progress;
  EXPECT_EQ(loadSessionBlocks(session, *trailer, loaded.lists, &otherMap, progress).result, SessionLoadResult::loaded);
  // 200 bytes against the saved 100: the map is left untouched while the rest still loads.
  EXPECT_EQ(otherMap.bytes()[0], 0);
}

TEST(SessionFile, ADamagedListBlockIsNamed) {
  Lists saved;
  for (std::uint32_t i = 0; i < 1'000; ++i) test::appendEntry(saved.lists.rawList, saved.lists.rawNames, i, u"", true);
  auto trailer = std::make_unique<SessionTrailer>();
  std::vector<std::uint8_t> file = writeSession(saved.lists, nullptr, *trailer);
  const SessionBlock& raw = trailer->block(SessionBlockId::rawList);
  // Flips one byte inside the block and sets its second byte to 0xFF; the block must fail to load
  // and be named by its id.
  file[raw.fileOffset.get() + raw.storedBytes.get() / 2] ^= 0xFF;
  file[raw.fileOffset.get() + 1] = 0xFF;  // the block's size no longer fits
  test::MemorySessionFile session(file);
  Lists loaded;
  ASSERT_TRUE(loaded.recreate());
  test::SilentProgress progress;
  const SessionLoad load = loadSessionBlocks(session, *trailer, loaded.lists, nullptr, progress);
  EXPECT_EQ(load.result, SessionLoadResult::damagedList);
  EXPECT_EQ(load.failedBlock, SessionBlockId::rawList);
}

TEST(SessionFile, TrailerProblemsAreFoundBeforeAnythingIsLoaded) {
  Lists saved;
  test::appendEntry(saved.lists.entryList, saved.lists.lostNames, 5, u"a.txt");
  auto written = std::make_unique<SessionTrailer>();
  const std::vector<std::uint8_t> good = writeSession(saved.lists, nullptr, *written);
  // The trailer is the last sessionTrailerBytes of the file; each case edits it there.
  const std::size_t at = good.size() - sessionTrailerBytes;

  struct Damage {
    const char* name;
    void (*apply)(SessionTrailer&);
    SessionTrailerProblem expected;
  };
  const Damage cases[] = {
      {"another magic", [](SessionTrailer& t) { t.magic[0] = 'X'; }, SessionTrailerProblem::notASession},
      {"another version", [](SessionTrailer& t) { t.version.set(6); }, SessionTrailerProblem::notASession},
      {"a block behind the trailer's start",
       [](SessionTrailer& t) { t.block(SessionBlockId::entryList).storedBytes.set(0xFFFF0000); },
       SessionTrailerProblem::blockOutsideFile},
      {"half a record", [](SessionTrailer& t) { t.block(SessionBlockId::entryList).length.set(100); },
       SessionTrailerProblem::partialRecords},
      {"more records than the stored bytes can hold",
       [](SessionTrailer& t) {
         SessionBlock& block = t.block(SessionBlockId::entryList);
         block.length.set(static_cast<std::uint32_t>((block.storedBytes.get() * 85 / scanEntrySize + 1) * scanEntrySize));
       },
       SessionTrailerProblem::impossibleLength},
      {"2,049 partitions", [](SessionTrailer& t) { t.foundPartitionCount.set(2'049); },
       SessionTrailerProblem::countTooLarge},
      {"17 path items", [](SessionTrailer& t) { t.pathComboCount.set(17); }, SessionTrailerProblem::countTooLarge},
      {"33 images", [](SessionTrailer& t) { t.startImageCount.set(33); }, SessionTrailerProblem::countTooLarge},
      {"scan mode 4", [](SessionTrailer& t) { t.scanMode.set(4); }, SessionTrailerProblem::badFlag},
      {"paused 2", [](SessionTrailer& t) { t.paused.set(2); }, SessionTrailerProblem::badFlag},
      {"an unterminated path",
       [](SessionTrailer& t) {
         // Item 3 is filled with 'A' bytes, so no zero unit ends its text.
         auto* units = reinterpret_cast<std::uint8_t*>(&t.pathComboItems[3]);
         std::fill(units, units + sizeof(SessionText), 'A');
       },
       SessionTrailerProblem::unterminatedText},
      {"an unterminated found label",
       [](SessionTrailer& t) {
         // With a count of 1, partition 0's label is among those checked.
         t.foundPartitionCount.set(1);
         auto* label = reinterpret_cast<std::uint8_t*>(&t.foundPartitions[0].foundLabel);
         std::fill(label, label + 256, 'A');
       },
       SessionTrailerProblem::unterminatedText},
      {"a volume of 1000-byte sectors",
       [](SessionTrailer& t) {
         t.hasVolumeRecord.set(1);
         t.volume.bytesPerSector.set(1000);
       },
       SessionTrailerProblem::impossiblePlace},
      {"a volume of no sector size",
       [](SessionTrailer& t) { t.hasVolumeRecord.set(1); },
       SessionTrailerProblem::impossiblePlace},
      {"a volume ending past 2^64 bytes",
       [](SessionTrailer& t) {
         t.hasVolumeRecord.set(1);
         t.volume.bytesPerSector.set(4096);
         // (2^51 + 2^51) sectors of 2^12 bytes end at 2^64 bytes, one past what 64 bits can hold.
         t.volume.startSector.set(1ull << 51);
         t.volume.sectorCount.set(1ull << 51);
       },
       SessionTrailerProblem::impossiblePlace},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    std::vector<std::uint8_t> file = good;
    // Each case damages its own copy of the good file in place.
    damage.apply(*reinterpret_cast<SessionTrailer*>(&file[at]));
    test::MemorySessionFile session(file);
    EXPECT_EQ(readSessionTrailer(session).problem, damage.expected);
  }
  // One byte short: the bytes read as the trailer are shifted by one, so no session is recognised.
  test::MemorySessionFile cutAtTheEnd(std::vector<std::uint8_t>(good.begin(), good.end() - 1));
  EXPECT_EQ(readSessionTrailer(cutAtTheEnd).problem, SessionTrailerProblem::notASession);
  // Fewer bytes than a trailer, so no trailer is returned.
  test::MemorySessionFile shorterThanATrailer(std::vector<std::uint8_t>(good.end() - sessionTrailerBytes + 1, good.end()));
  EXPECT_FALSE(readSessionTrailer(shorterThanATrailer).trailer);
}

// A session whose blocks do not compress, so that a changed byte inside
// one still decodes: 40 lost entries with names of random CJK letters and
// 300 carved records of random bytes.
struct IncompressibleSession {
  IncompressibleSession() {
    // A fixed seed keeps the random names and records the same on every run.
    std::mt19937 random(7);
    for (std::uint32_t i = 0; i < 40; ++i) {
      std::u16string name;
      // Units from 0x4E00 upward, in the CJK range, twenty to a name.
      for (int c = 0; c < 20; ++c) name.push_back(static_cast<char16_t>(0x4E00 + random() % 0x5000));
      test::appendEntry(saved.lists.entryList, saved.lists.lostNames, i + 2, name);
    }
    for (std::uint32_t i = 0; i < 300; ++i) {
      ScanEntry entry;
      std::uint8_t* bytes = entryBytes(entry);
      for (std::size_t b = 0; b < scanEntrySize; ++b) bytes[b] = static_cast<std::uint8_t>(random());
      // Slot 1 marks each carved record as generated, so rawNames stays empty and the random name
      // field does not point into a store.
      entry.name.set(1);
      dynListAppendBytes(saved.lists.rawList, &entry, sizeof entry);
    }
    // The counts are set to match the lists; a count that disagrees with them is one of the tested
    // damages.
    trailer->lostCount.set(40);
    trailer->entryCount.set(40);
    trailer->rawCount.set(300);
    file = writeSession(saved.lists, nullptr, *trailer);
  }
  // The trailer as stored in `file`; edits here change what judge() reads.
  SessionTrailer& trailerInFile() { return *reinterpret_cast<SessionTrailer*>(&file[file.size() - sessionTrailerBytes]); }
  std::uint8_t& blockByte(SessionBlockId id, std::uint32_t at) {
    // Offsets come from the writer's own trailer, so they stay right after the copy in the file is
    // edited.
    return file[trailer->block(id).fileOffset.get() + at];
  }

  Lists saved;
  std::unique_ptr<SessionTrailer> trailer = std::make_unique<SessionTrailer>();
  std::vector<std::uint8_t> file;
};

// The outcome of judge(); the default equals a file that loads whole with no damaged names.
struct LoadVerdict {
  SessionTrailerProblem problem = SessionTrailerProblem::none;
  SessionLoadResult result = SessionLoadResult::loaded;
  // judge() sets failedBlock only when a load fails, so on success it is compared at its default.
  SessionBlockId failedBlock = SessionBlockId::startClusterCache;
  std::uint32_t damagedNameStreams = 0;
  bool operator==(const LoadVerdict&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LoadVerdict& v) {
  return out << "{problem " << static_cast<int>(v.problem) << ", result " << static_cast<int>(v.result)
             << ", block " << static_cast<int>(v.failedBlock) << ", damaged names " << v.damagedNameStreams << "}";
}

LoadVerdict judge(const std::vector<std::uint8_t>& file) {
  test::MemorySessionFile session(file);
  const SessionTrailerRead read = readSessionTrailer(session);
  // A trailer problem ends the judgement before any block is read.
  if (!read.trailer || read.problem != SessionTrailerProblem::none) return {.problem = read.problem};
  Lists loaded;
  // A failure to recreate the lists is reported as notASession.
  if (!loaded.recreate()) return {.problem = SessionTrailerProblem::notASession};
  test::SilentProgress progress;
  const SessionLoad load = loadSessionBlocks(session, *read.trailer, loaded.lists, nullptr, progress);
  LoadVerdict verdict{.result = load.result, .damagedNameStreams = load.damagedNameStreams};
  if (load.result != SessionLoadResult::loaded) verdict.failedBlock = load.failedBlock;
  return verdict;
}

TEST(SessionFile, ChangesThatStillDecodeAreRefusedOrReported) {
  using P = SessionTrailerProblem;
  using Id = SessionBlockId;
  const LoadVerdict lostEntriesDamaged{.result = SessionLoadResult::damagedList, .failedBlock = Id::entryList};
  const LoadVerdict carvedDamaged{.result = SessionLoadResult::damagedList, .failedBlock = Id::rawList};
  const LoadVerdict namesDamaged{.damagedNameStreams = 1};
  struct Damage {
    const char* name;
    bool withChecksums;  // false: as a file written before the checksums
    void (*apply)(IncompressibleSession&);
    LoadVerdict expected;
  };
  // Cases with withChecksums false rely on the checks that work without checksums: empty lengths,
  // block order, counts against the lists and name lengths. With checksums, a changed head is
  // refused outright, a changed record byte fails its list, and a changed name byte only counts
  // one damaged name stream.
  const Damage cases[] = {
      {"a list of length 0 with its bytes stored", false,
       [](IncompressibleSession& s) { s.trailerInFile().block(Id::entryList).length.set(0); },
       {.problem = P::emptyWithBytes}},
      {"a name stream of length 0 with names stored", false,
       [](IncompressibleSession& s) { s.trailerInFile().block(Id::lostNames).length.set(0); },
       {.problem = P::emptyWithBytes}},
      {"a list left out of the table", false,
       [](IncompressibleSession& s) { s.trailerInFile().block(Id::rawList) = {}; }, {.problem = P::blocksOutOfPlace}},
      {"a block said to start inside the one before", false,
       [](IncompressibleSession& s) {
         LeU32& offset = s.trailerInFile().block(Id::rawList).fileOffset;
         // Moving the offset one byte back makes the carved list overlap the block before it.
         offset.set(offset.get() - 1);
       },
       {.problem = P::blocksOutOfPlace}},
      {"a count changed", true, [](IncompressibleSession& s) { s.trailerInFile().lostCount.set(39); },
       {.problem = P::changedHead}},
      {"the scan's position changed", true,
       [](IncompressibleSession& s) { s.trailerInFile().currentCluster.set(1234); }, {.problem = P::changedHead}},
      {"a record byte changed", true, [](IncompressibleSession& s) { s.blockByte(Id::rawList, 500) ^= 0x20; },
       carvedDamaged},
      {"a name byte changed", true, [](IncompressibleSession& s) { s.blockByte(Id::lostNames, 300) ^= 0x01; },
       namesDamaged},
      {"more lost entries counted than listed", false,
       [](IncompressibleSession& s) { s.trailerInFile().lostCount.set(41); }, lostEntriesDamaged},
      {"more MFT entries counted than listed", false,
       [](IncompressibleSession& s) { s.trailerInFile().entryCount.set(41); }, lostEntriesDamaged},
      {"more carved files counted than listed", false,
       [](IncompressibleSession& s) { s.trailerInFile().rawCount.set(301); }, carvedDamaged},
      {"more name bytes than the names hold", false,
       [](IncompressibleSession& s) {
         LeU32& length = s.trailerInFile().block(Id::lostNames).length;
         length.set(length.get() + 2);
       },
       namesDamaged},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    IncompressibleSession session;
    // Each case first shows that the untouched session loads clean.
    ASSERT_EQ(judge(session.file), LoadVerdict{});
    // Cleared checksums make the file look as if it were written without them, so the later checks
    // are the ones that must catch the damage.
    if (!damage.withChecksums) session.trailerInFile().checksums = {};
    damage.apply(session);
    EXPECT_EQ(judge(session.file), damage.expected);
  }
}

TEST(SessionFile, AFileWrittenWithoutChecksumsLoadsAsBefore) {
  IncompressibleSession session;
  // With the checksums cleared, the file loads like one written before checksums existed.
  session.trailerInFile().checksums = {};
  EXPECT_EQ(judge(session.file), LoadVerdict{});
  // Nothing but the checksums themselves is judged by them.
  session.blockByte(SessionBlockId::rawList, 500) ^= 0x20;
  // The same byte change that the checksummed file reports as a damaged carved list passes here.
  EXPECT_EQ(judge(session.file), LoadVerdict{});
}

TEST(SessionFile, AnImagePathLongerThanTheDiskAreaKeepsTheImageSize) {
  auto trailer = std::make_unique<SessionTrailer>();
  const std::u16string path(200, u'p');
  trailer->setDiskAreaImage(path, 0x123456789ABull);
  // Only the first 135 units of the path are kept, yet the image size stored with it stays whole.
  EXPECT_EQ(trailer->diskAreaImagePath(), path.substr(0, 135));
  EXPECT_EQ(trailer->disk.sizeBytes.get(), 0x123456789ABull);
}

}  // namespace
}  // namespace orvicel
