// The carving walk over small volumes whose files are units with a
// signature and a size written into them: tiny analysers stand in for the
// real ones, so each case shows one rule of the walk.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "carving/engine/raw_entry_naming.h"
#include "carving/types/type_indexes.h"
#include "core/allocation_map.h"
#include "core/list_locks.h"
#include "filesystems/listing/dir_handle.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/virtual_folder.h"
#include "tests/carving/engine/engine_harness.h"
#include "tests/carving/engine/planted_heads.h"
#include "tests/filesystems/ntfs/boot_sector_builder.h"

namespace orvicel::test {
namespace {

using namespace std::string_view_literals;

constexpr auto pdfHead = "%PDF-1.4"sv;
constexpr auto tiffHead = "II*\x00"sv;
constexpr auto mp3Head = "ID3\x03"sv;
constexpr auto isoHead = "\x01" "CD001\x01\x00"sv;
constexpr std::size_t sizeField = 16;  // where the fake analysers read a file's size

std::uint64_t declaredSize(const RawAnalysis& analysis) {
  std::uint64_t size = 0;
  for (int i = 7; i >= 0; --i) size = size << 8 | analysis.unit[sizeField + i];
  return size;
}

RawSize verifiedSize(RawAnalysis& analysis) {
  analysis.outcome.status = RawHitStatus::verified;
  return declaredSize(analysis);
}

RawSize unverifiedSize(RawAnalysis& analysis) { return declaredSize(analysis); }

// A TIFF header of a camera photo: it opens a camera RAW item.
RawSize cameraTiff(RawAnalysis& analysis) {
  analysis.outcome.cameraItemType = 188;
  return unit;
}

RawSize threeMinuteMp3(RawAnalysis& analysis) {
  analysis.outcome.durationMilliseconds = 3'725'000;
  return declaredSize(analysis);
}

RawSize taggedMp3(RawAnalysis& analysis) {
  analysis.outcome.durationMilliseconds = 3'725'000;
  analysis.outcome.foundName.assign(u"Artist - Title.mp3");
  return declaredSize(analysis);
}

// The name the next analysed PDF reports, as its own bytes gave it.
std::u16string nameFoundInPdf;

RawSize namedPdf(RawAnalysis& analysis) {
  analysis.outcome.foundName.assign(nameFoundInPdf);
  return verifiedSize(analysis);
}

RawSize throwingAnalyser(RawAnalysis&) { throw std::bad_alloc(); }

// A file whose header is all there is to know: its end is wherever the
// next file begins.
RawSize openEnded(RawAnalysis& analysis) {
  analysis.outcome.endUnknown = true;
  return 44;
}

// A walk that would read the whole volume unit by unit; the user aborts
// while it is at its third unit.
struct AbortedWalk {
  std::atomic<bool>* stop = nullptr;
  int analyses = 0;
  int unitsRead = 0;
} abortedWalk;

RawSize walkUntilTheReadsEnd(RawAnalysis& analysis) {
  ++abortedWalk.analyses;
  std::uint64_t position = 0;
  for (int step = 0; step < 1'000'000; ++step) {
    if (step == 3) abortedWalk.stop->store(true);
    const CarveView view = analysis.reader.next(analysis.hitOffset + position, unit, 0);
    if (view.empty()) break;
    ++abortedWalk.unitsRead;
    position += unit;
  }
  analysis.outcome.status = RawHitStatus::verified;
  return position;
}

TestCatalogue analysedCatalogue() {
  TestCatalogue catalogue;
  catalogue.analyse(raw_type::jpg, &verifiedSize);
  catalogue.analyse(raw_type::zip, &verifiedSize);
  catalogue.analyse(raw_type::pdf, &unverifiedSize);
  catalogue.analyse(raw_type::tiffIntel, &cameraTiff);
  catalogue.analyse(raw_type::mp3Id3, &threeMinuteMp3);
  catalogue.analyse(raw_type::iso, &verifiedSize);
  return catalogue;
}

// A file of `size` bytes (as the fake analysers read it) at `atUnit`.
void plantFile(EngineHarness& harness, std::uint64_t atUnit, std::string_view head, std::uint64_t size) {
  harness.put(atUnit, 0, head);
  harness.putU64(atUnit, sizeField, size);
}

struct Expected {
  RawTypeIndex type;
  std::uint64_t sector;
  std::uint64_t size;
  std::uint8_t status;
};

void expectItems(const EngineHarness& harness, std::span<const Expected> expected) {
  const auto items = harness.items();
  ASSERT_EQ(items.size(), expected.size());
  std::size_t i = 0;
  for (const Expected& want : expected) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].typeIndex.get(), want.type);
    EXPECT_EQ(items[i].sector.get(), want.sector);
    EXPECT_EQ(items[i].size.get(), want.size);
    EXPECT_EQ(items[i].status, want.status);
    EXPECT_EQ(items[i].kind, entryKindCarved);
    ++i;
  }
}

void expectItems(const EngineHarness& harness, std::initializer_list<Expected> expected) {
  expectItems(harness, std::span<const Expected>(expected.begin(), expected.size()));
}

constexpr std::uint8_t verified = 100;
constexpr std::uint8_t unverified = 0xFD;
constexpr std::uint8_t estimated = 0xFF;

TEST(CarvingEngine, AnEmptyBufferGivesNothingAndNoTextWork) {
  const TestCatalogue catalogue = analysedCatalogue();
  CountingTextDetector text;
  EngineHarness harness(128, catalogue, RawNumbering::forward, &text);
  std::memset(harness.volume.data(), 0xFF, harness.volume.size() / 2);
  const std::span<const std::uint8_t> buffer(harness.volume);
  EXPECT_EQ(harness.engine().scanRawBuffer(buffer, 0), 128u);
  EXPECT_TRUE(harness.items().empty());
  EXPECT_EQ(text.asked, 0);
}

// An NTFS volume's boot sector met by the walk, its next sector in the
// next buffer: the volume is told with its start counted on the volume.
TEST(CarvingEngine, AnNtfsBootSectorTheWalkMeetsIsToldAsAPartition) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(64, catalogue);
  std::vector<std::uint8_t> boot = test::ntfsBootSectorAndNext(12'000);
  std::memcpy(boot.data(), "\xEB\x52\x90", 3);  // the jump every NTFS boot sector begins with
  test::putBootLoaderName(std::span(boot).subspan(unit));
  std::memcpy(harness.volume.data() + 10 * unit, boot.data(), boot.size());
  // Not NTFS after the jump: nothing.
  harness.put(30, 0, "\xEB\x52\x90" "EXFAT   ");
  harness.put(30, 510, "\x55\xAA");
  harness.scanAll(11);
  ASSERT_EQ(harness.partitions.found.size(), 1u);
  EXPECT_EQ(harness.partitions.found[0].startSector, 10u);
  EXPECT_EQ(harness.partitions.found[0].sectorCount, 12'000u);
  EXPECT_FALSE(harness.partitions.found[0].metAtBackup);
  EXPECT_FALSE(harness.partitions.physical) << "the walk counts on the volume";
  EXPECT_TRUE(harness.items().empty()) << "a boot sector is no carved file";
}

TEST(CarvingEngine, AZipBodyRunningPastTheBufferIsSkippedAndTheTextPassDoesNotRun) {
  const TestCatalogue catalogue = analysedCatalogue();
  CountingTextDetector text;
  // A 10 MiB ZIP in the middle of a 1 MiB buffer.
  EngineHarness harness(2048 + 20480, catalogue, RawNumbering::forward, &text);
  plantFile(harness, 1024, zipHead, 10 * 1024 * 1024);
  harness.put(1030, 0, jpegHead);  // inside the ZIP: never looked at
  const std::span<const std::uint8_t> buffer(harness.volume.data(), 2048 * unit);
  EXPECT_EQ(harness.engine().scanRawBuffer(buffer, 0), 1024u + 20480u);
  EXPECT_EQ(text.asked, 0);
  expectItems(harness, {{raw_type::zip, 1024, 10 * 1024 * 1024, verified}});
}

TEST(CarvingEngine, APendingPsdIsEndedByTheNextHit) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(400, catalogue);
  harness.put(10, 0, psdHead);
  plantFile(harness, 110, jpegHead, 3 * unit);
  harness.scanAll();
  expectItems(harness, {{raw_type::psd, 10, 100 * unit, estimated}, {raw_type::jpg, 110, 3 * unit, verified}});
}

// The file header pages of SQL Server files: the primary data file's (file
// 1) opens a pending MDF, a secondary data file's (file 3) opens nothing,
// so it cannot hold the walk pending for 200 MiB.
TEST(CarvingEngine, OnlyThePrimaryDataFilesHeaderPageOpensAnMdf) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(400, catalogue);
  const std::string_view headerPage("\x01\x0F\x00\x00\x08", 5);
  for (const auto& [at, file] : {std::pair{10, '\x03'}, std::pair{60, '\x01'}, std::pair{110, '\x02'}}) {
    harness.put(at, 0, headerPage);
    harness.put(at, 36, std::string_view(&file, 1));
  }
  plantFile(harness, 200, jpegHead, 3 * unit);
  harness.scanAll();
  expectItems(harness, {{raw_type::mdf, 60, 50 * unit, estimated},
                        {raw_type::ldf, 110, 90 * unit, estimated},
                        {raw_type::jpg, 200, 3 * unit, verified}});
}

TEST(CarvingEngine, APendingPsdWithNoLaterHitEndsAtItsLargestSize) {
  const TestCatalogue catalogue = analysedCatalogue();
  const std::uint64_t psdUnits = 52'428'800 / unit;
  EngineHarness harness(psdUnits + 300, catalogue);
  harness.put(5, 0, psdHead);
  // The PSD is listed once the walk passes its horizon, before the region ends.
  const std::span<const std::uint8_t> buffer(harness.volume);
  harness.engine().scanRawBuffer(buffer, 0);
  expectItems(harness, {{raw_type::psd, 5, 52'428'800, estimated}});
}

TEST(CarvingEngine, AHitWhoseAnalyserRejectsItLeavesThePendingHitOpen) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(400, catalogue);
  harness.put(10, 0, psdHead);
  harness.put(50, 0, jpegHead);  // size 0: no JPEG after all
  plantFile(harness, 90, jpegHead, unit);
  harness.scanAll();
  expectItems(harness, {{raw_type::psd, 10, 80 * unit, estimated}, {raw_type::jpg, 90, unit, verified}});
}

TEST(CarvingEngine, AnAnalyserThatFailsDropsTheHitAndTheScanGoesOn) {
  TestCatalogue catalogue = analysedCatalogue();
  catalogue.analyse(raw_type::pdf, &throwingAnalyser);
  EngineHarness harness(64, catalogue);
  harness.put(3, 0, pdfHead);
  plantFile(harness, 9, jpegHead, unit);
  harness.scanAll();
  expectItems(harness, {{raw_type::jpg, 9, unit, verified}});
}

TEST(CarvingEngine, AFileOfUnknownEndIsEndedByTheNextHit) {
  TestCatalogue catalogue = analysedCatalogue();
  catalogue.analyse(raw_type::pdf, &openEnded);
  EngineHarness harness(64, catalogue);
  harness.put(3, 0, pdfHead);
  plantFile(harness, 10, jpegHead, unit);
  harness.put(40, 0, pdfHead);
  harness.scanAll();
  expectItems(harness, {{raw_type::pdf, 3, 7 * unit, estimated},
                        {raw_type::jpg, 10, unit, verified},
                        {raw_type::pdf, 40, 24 * unit, estimated}});
}

TEST(CarvingEngine, AnAbortEndsALongWalkAtItsNextReadAndListsNothingMore) {
  TestCatalogue catalogue = analysedCatalogue();
  catalogue.analyse(raw_type::pdf, &walkUntilTheReadsEnd);
  EngineHarness harness(4096, catalogue);
  abortedWalk = {.stop = &harness.stop};
  plantFile(harness, 1, jpegHead, unit);
  harness.put(3, 0, pdfHead);
  harness.put(9, 0, pdfHead);
  plantFile(harness, 20, jpegHead, unit);
  EXPECT_EQ(harness.engine().scanRawBuffer(std::span(harness.volume).first(64 * unit), 0), 64u);
  EXPECT_EQ(abortedWalk.unitsRead, 3);
  EXPECT_EQ(abortedWalk.analyses, 1) << "the second PDF is not looked at";
  expectItems(harness, {{raw_type::jpg, 1, unit, verified}});
}

struct Placed {
  std::uint64_t unit;
  std::string_view head;
  std::uint64_t size = 0;
};

struct CameraCase {
  const char* what;
  std::vector<Placed> files;
  std::vector<Expected> items;
};

TEST(CarvingEngine, CameraItemsEndAtTheNextHitThatIsNoPreviewOrAtTheRegionsEnd) {
  const TestCatalogue catalogue = analysedCatalogue();
  const CameraCase cases[] = {
      {"the PDF after the photo's JPEG preview ends it, not the preview",
       {{20, tiffHead}, {30, jpegHead, 4 * unit}, {60, pdfHead, 2 * unit}},
       {{raw_type::jpg, 30, 4 * unit, verified}, {188, 20, 40 * unit, unverified}, {raw_type::pdf, 60, 2 * unit, unverified}}},
      {"a second photo ends the first", {{10, tiffHead}, {40, tiffHead}},
       {{188, 10, 30 * unit, unverified}, {188, 40, 160 * unit, estimated}}},
      {"a pending PSD ends it; the region's end ends the PSD", {{100, tiffHead}, {150, psdHead}},
       {{188, 100, 50 * unit, unverified}, {raw_type::psd, 150, 50 * unit, estimated}}},
      {"the region's end ends it", {{120, tiffHead}}, {{188, 120, 80 * unit, estimated}}},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness harness(200, catalogue);
    for (const Placed& file : c.files) plantFile(harness, file.unit, file.head, file.size);
    harness.scanAll();
    expectItems(harness, c.items);
  }
}

TEST(CarvingEngine, ACameraItemIsEndedByALongRunOfEmptyUnits) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(4096, catalogue);
  std::memset(harness.volume.data(), 0x41, harness.volume.size());
  harness.put(10, 0, tiffHead);
  // Zero-filled units from 11 on; the 1,264th ends the item at the next unit.
  std::memset(harness.volume.data() + 11 * unit, 0, 2000 * unit);
  harness.scanAll(4096);
  expectItems(harness, {{188, 10, (11 + 1264 - 10) * unit, unverified}});
}

TEST(CarvingEngine, FilesBackToBackAndAFileEndingAtTheVolumesEndAreAllFound) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(40, catalogue);
  // Two ZIPs whose bodies the walk skips, the second directly behind the
  // first, then one that ends 100 bytes into a unit.
  plantFile(harness, 0, zipHead, 3 * unit);
  plantFile(harness, 3, zipHead, 2 * unit + 100);
  plantFile(harness, 6, zipHead, unit);
  // The last unit of the volume holds a whole file.
  plantFile(harness, 39, jpegHead, unit);
  harness.scanAll(16);
  expectItems(harness, {{raw_type::zip, 0, 3 * unit, verified},
                        {raw_type::zip, 3, 2 * unit + 100, verified},
                        {raw_type::zip, 6, unit, verified},
                        {raw_type::jpg, 39, unit, verified}});
}

TEST(CarvingEngine, ASizePastTheVolumesEndIsCutThereAndCountsAsEstimated) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(40, catalogue);
  plantFile(harness, 30, jpegHead, 0xFFFF'FFFF'0000'0000);
  harness.scanAll();
  expectItems(harness, {{raw_type::jpg, 30, 10 * unit, estimated}});
}

TEST(CarvingEngine, AnIsoImageStarts32KiBBeforeItsDescriptorButNeverBeforeTheVolume) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(400, catalogue);
  plantFile(harness, 30, isoHead, 4 * unit);
  plantFile(harness, 300, isoHead, 4 * unit);
  harness.scanAll();
  expectItems(harness, {{raw_type::iso, 0, 4 * unit, verified}, {raw_type::iso, 300 - 64, 4 * unit, verified}});
}

TEST(CarvingEngine, ItemsAreNumberedPerTypeAndNamedFromNumberAndExtension) {
  const TestCatalogue catalogue = analysedCatalogue();
  struct Case {
    RawNumbering numbering;
    std::u16string_view firstName;
    std::u16string_view secondName;
  };
  for (const Case& c : {Case{RawNumbering::forward, u"000000001.jpg", u"000000002.jpg"},
                        Case{RawNumbering::reverse, u"999999999.jpg", u"999999998.jpg"}}) {
    EngineHarness harness(64, catalogue, c.numbering);
    for (const std::uint64_t at : {4u, 20u}) {
      plantFile(harness, at, jpegHead, unit);
    }
    plantFile(harness, 30, pdfHead, unit);
    harness.scanAll();
    const auto items = harness.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(formatRawEntryName(items[0], harness.lists.rawNames), c.firstName);
    EXPECT_EQ(formatRawEntryName(items[1], harness.lists.rawNames), c.secondName);
    EXPECT_EQ(carvedFileNumber(items[2]), c.numbering == RawNumbering::forward ? 1u : 999'999'999u);
  }
}

TEST(CarvingEngine, AnMp3IsNamedFromItsPlayingTimeUnlessItsTagNamedIt) {
  TestCatalogue catalogue = analysedCatalogue();
  EngineHarness timed(16, catalogue);
  plantFile(timed, 2, mp3Head, 4 * unit);
  timed.scanAll();
  ASSERT_EQ(timed.items().size(), 1u);
  EXPECT_EQ(formatRawEntryName(timed.items()[0], timed.lists.rawNames), u"000000001 - 01h - 02m - 05s.mp3");

  catalogue.analyse(raw_type::mp3Id3, &taggedMp3);
  EngineHarness tagged(16, catalogue);
  plantFile(tagged, 2, mp3Head, 4 * unit);
  tagged.scanAll();
  ASSERT_EQ(tagged.items().size(), 1u);
  EXPECT_EQ(formatRawEntryName(tagged.items()[0], tagged.lists.rawNames), u"Artist - Title.mp3");
}

// A name found in a title or tag is whatever the file holds: the item is
// listed under a name one folder can take as one file.
TEST(CarvingEngine, FoundNamesAreMadeFitForOneFileWhenListed) {
  using namespace std::string_literals;
  const struct {
    std::u16string found;
    std::u16string listed;
  } cases[] = {
      {u"Report: 2024/Q1.pdf", u"Report  2024 Q1.pdf"},
      {u"line\r\nbreak\\back.pdf", u"line  break back.pdf"},
      {u"con.pdf", u"_con.pdf"},
      {u"trailing. . ", u"trailing"},
      {u"nul\0inside.pdf"s, u"nul inside.pdf"},
      {std::u16string(300, u'x') + u".pdf", std::u16string(251, u'x') + u".pdf"},
      {std::u16string(250, u'x') + u"\U0001F4C8" + std::u16string(10, u'y') + u".pdf", std::u16string(250, u'x') + u".pdf"},
      {u"  Title .pdf", u"Title.pdf"},
      {u"under_score", u"under_score"},
      {u".hidden.pdf", u"000000001.pdf"},
      {u"/:*?", u"000000001.pdf"},
  };
  TestCatalogue catalogue = analysedCatalogue();
  catalogue.analyse(raw_type::pdf, &namedPdf);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.listed.begin(), c.listed.end()));
    nameFoundInPdf = c.found;
    EngineHarness harness(16, catalogue);
    plantFile(harness, 2, pdfHead, unit);
    harness.scanAll();
    ASSERT_EQ(harness.items().size(), 1u);
    EXPECT_EQ(formatRawEntryName(harness.items()[0], harness.lists.rawNames), c.listed);
  }
}

TEST(CarvingEngine, APendingHitFarAheadIsSizedIn64Bits) {
  // A JPEG without its analyser stays pending, with no largest size, until
  // the next hit 10 million units (5 GB) later, and the last one until the
  // volume ends.
  TestCatalogue catalogue;
  catalogue.leavePending(raw_type::jpg);
  const std::uint64_t far = 10'000'000;
  EngineHarness harness(1, catalogue, RawNumbering::forward, nullptr, 3 * far);
  harness.put(0, 0, jpegHead);
  const std::span<const std::uint8_t> buffer(harness.volume);
  harness.engine().scanRawBuffer(buffer, 0);
  harness.engine().scanRawBuffer(buffer, far);
  harness.engine().finishRegion(10 * far);
  expectItems(harness, {{raw_type::jpg, 0, far * unit, estimated}, {raw_type::jpg, far, 2 * far * unit, estimated}});
}

TEST(CarvingEngine, ItemsMarkTheirClustersAndAnnounceEachTypesTreeItemOnceOutsideTheLock) {
  const TestCatalogue catalogue = analysedCatalogue();
  EngineHarness harness(64, catalogue);
  for (const std::uint64_t at : {4u, 20u}) {
    plantFile(harness, at, jpegHead, unit);
  }
  plantFile(harness, 30, pdfHead, unit);
  harness.scanAll();
  ASSERT_EQ(harness.events.treeItems.size(), 2u);
  EXPECT_EQ(harness.events.treeItems[0].type, raw_type::jpg);
  EXPECT_TRUE(harness.events.treeItems[0].firstOfExploration);
  EXPECT_EQ(harness.events.treeItems[1].type, raw_type::pdf);
  EXPECT_FALSE(harness.events.treeItems[1].firstOfExploration);
  EXPECT_FALSE(harness.events.calledUnderLock);
  ASSERT_EQ(harness.marks.marks.size(), 3u);
  EXPECT_EQ(harness.marks.marks[1].sector, 20u);
  EXPECT_EQ(harness.marks.marks[1].state, clusterFileStart);
}

// Whether a finisher ran while a list lock was held: finishers read the
// disk, and a long read must not stall the listings waiting for the lock.
bool finishedUnderLock = false;

// A PDF whose content says it is an Illustrator file becomes one: the
// finisher numbers it in its new type and names it.
void illustratorFinisher(RawFinishing& finishing) {
  finishedUnderLock = finishedUnderLock || holdsListLock();
  std::array<std::uint8_t, unit> first{};
  const CarveView view = finishing.reader.next(finishing.entry.sector.get() * unit, unit, unit);
  if (view.empty()) return;
  std::memcpy(first.data(), view.from(finishing.entry.sector.get() * unit).data(), unit);
  if (std::memcmp(first.data() + 100, "Illustrator", 11) != 0) return;
  finishing.foundName.assign(u"poster.ai");
  finishing.refinedType = raw_type::ai;
  finishing.entry.typeIndex.set(raw_type::ai);
  setCarvedFileNumber(finishing.entry, finishing.exploration.countItem(raw_type::ai));
}

// Two PDFs, the second of which the finisher retypes to an Illustrator
// file named "poster.ai".
void scanPdfAndIllustrator(EngineHarness& harness) {
  plantFile(harness, 4, pdfHead, unit);
  plantFile(harness, 8, pdfHead, unit);
  harness.put(8, 100, "Illustrator"sv);
  harness.scanAll();
}

TEST(CarvingEngine, AFinisherMayRetypeAndNameAnItemBeforeItIsListed) {
  TestCatalogue catalogue = analysedCatalogue();
  catalogue.finish(raw_type::pdf, &illustratorFinisher);
  EngineHarness harness(64, catalogue);
  finishedUnderLock = false;
  scanPdfAndIllustrator(harness);
  EXPECT_FALSE(finishedUnderLock);
  expectItems(harness, {{raw_type::pdf, 4, unit, unverified}, {raw_type::ai, 8, unit, unverified}});
  EXPECT_EQ(formatRawEntryName(harness.items()[1], harness.lists.rawNames), u"poster.ai");
  EXPECT_EQ(carvedFileNumber(harness.items()[1]), 1u);
  ASSERT_EQ(harness.events.treeItems.size(), 2u);
  EXPECT_EQ(harness.events.treeItems[1].type, raw_type::ai);
}

// The RAW folder of one extension narrows the RAW list by its mask: the
// listings must judge an item by the name it is shown with, generated or
// found, not by a placeholder.
TEST(CarvingEngine, TheListingsNameMaskSeesCarvedItemsByTheirShownNames) {
  TestCatalogue catalogue = analysedCatalogue();
  catalogue.finish(raw_type::pdf, &illustratorFinisher);
  EngineHarness harness(64, catalogue);
  scanPdfAndIllustrator(harness);
  const auto items = harness.items();
  ASSERT_EQ(items.size(), 2u);

  harness.lists.rawEntryName = generatedRawEntryName;
  DirHandle handle;
  handle.folderId = static_cast<std::uint32_t>(VirtualFolderId::rawFilesOfExtension);
  handle.recordFromList = 1;
  handle.lists = &harness.lists;
  handle.filterFlags = noDisplayFilter;
  handle.mask.assign(u"*.pdf");
  EXPECT_TRUE(fatDirEntryPassesFilter(items[0], handle)) << "000000001.pdf";
  EXPECT_FALSE(fatDirEntryPassesFilter(items[1], handle)) << "poster.ai";
  handle.mask.assign(u"poster.ai");
  EXPECT_FALSE(fatDirEntryPassesFilter(items[0], handle));
  EXPECT_TRUE(fatDirEntryPassesFilter(items[1], handle));
}

// Units beginning "TEXT" are text of the size written into them.
class FakeTextDetector final : public RawTextDetector {
 public:
  RawTextHit detectTextBlock(RawAnalysis& analysis) override {
    if (std::memcmp(analysis.unit.data(), "TEXT", 4) != 0) return {};
    RawTextHit hit;
    hit.type = 129;
    hit.size = declaredSize(analysis);
    hit.fillsFirstUnit = hit.size >= unit;
    return hit;
  }
  RawTextHit detectUtf16TextBlock(RawAnalysis& analysis) override {
    ++utf16Asked;
    RawTextHit hit;
    hit.type = 128;
    hit.size = unit;
    hit.foundName.assign(u".hidden");  // a name beginning with a dot is no name
    (void)analysis;
    return hit;
  }
  int utf16Asked = 0;
};

TEST(CarvingEngine, TheTextPassListsTextAsVerifiedAndSkipsTheUnitsItFills) {
  const TestCatalogue catalogue = analysedCatalogue();
  FakeTextDetector text;
  EngineHarness harness(32, catalogue, RawNumbering::forward, &text);
  harness.put(2, 0, "TEXT"sv);
  harness.putU64(2, sizeField, 3 * unit);
  harness.put(3, 0, "TEXT"sv);  // inside the first text: skipped
  harness.put(8, 0, "T\0E\0"sv);  // UTF-16
  harness.scanAll(32);
  expectItems(harness, {{129, 2, 3 * unit, verified}, {128, 8, unit, verified}});
  EXPECT_EQ(text.utf16Asked, 1);
  EXPECT_EQ(formatRawEntryName(harness.items()[1], harness.lists.rawNames), u"000000001.U.txt");
  ASSERT_EQ(harness.marks.marks.size(), 2u);
  EXPECT_EQ(harness.marks.marks[0].state, clusterCarvedText);
}

}  // namespace
}  // namespace orvicel::test

namespace orvicel::test {
namespace {

// Text inside a file whose end its analyser verified is that file's own
// content (the stored XML of an office document, a PDF's objects); text
// inside a file of unverified size may be anything, and is still looked for.
TEST(CarvingEngine, TheTextPassLeavesTheBodiesOfVerifiedFilesAlone) {
  const TestCatalogue catalogue = analysedCatalogue();
  FakeTextDetector text;
  EngineHarness harness(64, catalogue, RawNumbering::forward, &text);
  const auto plantText = [&](std::uint64_t atUnit) {
    harness.put(atUnit, 0, "TEXT"sv);
    harness.putU64(atUnit, sizeField, unit);
  };
  plantFile(harness, 2, jpegHead, 3 * unit + 1);  // verified: units 2 to 5
  plantText(3);
  plantText(5);
  plantText(6);  // behind it
  plantFile(harness, 10, pdfHead, 3 * unit);  // not verified
  plantText(11);
  plantFile(harness, 30, jpegHead, 4 * unit);  // runs into the next buffer
  plantText(33);
  plantText(34);
  harness.scanAll(32);
  expectItems(harness, {{raw_type::jpg, 2, 3 * unit + 1, verified},
                        {raw_type::pdf, 10, 3 * unit, unverified},
                        {raw_type::jpg, 30, 4 * unit, verified},
                        {129, 6, unit, verified},
                        {129, 11, unit, verified},
                        {129, 34, unit, verified}});
}

// Buffers walked backwards, as the reverse scan does: the files met in a
// later buffer neither hide text of an earlier one nor keep its own files
// from hiding their text.
TEST(CarvingEngine, VerifiedBodiesHideTheirTextWhenBuffersAreWalkedBackwards) {
  const TestCatalogue catalogue = analysedCatalogue();
  FakeTextDetector text;
  EngineHarness harness(64, catalogue, RawNumbering::reverse, &text);
  for (const std::uint64_t atUnit : {3, 12, 41}) {
    harness.put(atUnit, 0, "TEXT"sv);
    harness.putU64(atUnit, sizeField, unit);
  }
  plantFile(harness, 40, jpegHead, 2 * unit);
  plantFile(harness, 2, jpegHead, 2 * unit);
  for (const std::uint64_t first : {32, 0}) {
    const std::span<const std::uint8_t> buffer(harness.volume.data() + first * unit, 32 * unit);
    harness.engine().scanRawBuffer(buffer, first);
  }
  const auto items = harness.items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].sector.get(), 40u);
  EXPECT_EQ(items[1].sector.get(), 2u);
  EXPECT_EQ(items[2].sector.get(), 12u);
  EXPECT_EQ(items[2].typeIndex.get(), 129);
}

}  // namespace
}  // namespace orvicel::test
