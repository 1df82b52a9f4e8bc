#include "app/search/search_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/explorer/cell_texts.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/open_row.h"
#include "app/explorer/typed_path.h"
#include "app/search/search_hit_place.h"
#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "core/list_locks.h"
#include "core/wildcard.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/filedata/sink_chunk_writer.h"
#include "platform/utf.h"
#include "filesystems/exfat/exfat_free_space_inspector.h"
#include "filesystems/fat/fat_free_space_inspector.h"
#include "tests/app/explorer/explored_image.h"
#include "tests/scan/deep/lost_paths.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

// Keeps what the search told; ended() can be waited for.
class RecordedSearchEvents final : public SearchEvents {
 public:
  void walking(std::u16string_view path) override {
    const std::lock_guard guard(mutex_);
    paths.emplace_back(path);
  }
  void ended(const SearchEnd& end) override {
    const std::lock_guard guard(mutex_);
    ends.push_back(end);
    changed_.notify_all();
  }
  // The end of the `count`-th search, waited for.
  SearchEnd waitForEnd(std::size_t count = 1) {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(changed_.wait_for(lock, std::chrono::seconds(60), [&] { return ends.size() >= count; }));
    return ends.size() >= count ? ends[count - 1] : SearchEnd{};
  }

  std::vector<std::u16string> paths;
  std::vector<SearchEnd> ends;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

// The program's chunk writer, noting whether a chunk ever reached it while
// its thread held a list lock (the scans would wait for the whole file).
class LockWatchingWriter final : public ChunkWriter {
 public:
  void beginFile(const ChunkDestination& to) override { sink_.beginFile(to); }
  bool writeRecoveredChunk(const ChunkDestination& to, std::span<const std::byte> chunk,
                           std::uint64_t fileSize) override {
    if (holdsListLock()) chunkUnderLock = true;
    ++chunks;
    return sink_.writeRecoveredChunk(to, chunk, fileSize);
  }
  bool writeZeroChunk(const ChunkDestination& to, std::uint64_t bytes, std::uint64_t fileSize) override {
    return sink_.writeZeroChunk(to, bytes, fileSize);
  }
  bool restartFile(const ChunkDestination& to) override { return sink_.restartFile(to); }
  void endFile(const ChunkDestination& to, std::uint64_t fileSize) override { sink_.endFile(to, fileSize); }
  void fileNotCreated(RecoveryRun& run, std::uint64_t fileSize) override { sink_.fileNotCreated(run, fileSize); }

  std::atomic<bool> chunkUnderLock{false};
  std::atomic<std::uint64_t> chunks{0};

 private:
  SinkChunkWriter sink_;
};

ProgramWiring& testProgramWiring() {
  static ProgramWiring programWiring;
  return programWiring;
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The bytes gen.py's "bin" mode makes: SHA-256 of "<seed>:<i>", block after block.
std::vector<std::uint8_t> generatedBinary(const std::string& seed, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t block = 0; bytes.size() < size; ++block) {
    const std::string input = seed + ":" + std::to_string(block);
    const std::string digest = sha256Hex(std::as_bytes(std::span(input)));
    for (std::size_t at = 0; at < digest.size() && bytes.size() < size; at += 2) {
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(digest.substr(at, 2), nullptr, 16)));
    }
  }
  return bytes;
}

std::u16string hexText(std::span<const std::uint8_t> bytes) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (const std::uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

class SearchEngineTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    image_ = std::make_unique<ExploredImage>(GetParam());
    ASSERT_TRUE(image_->mounted());
    SavingContext saving = testProgramWiring().saving();
    context_ = std::make_unique<SavingContext>(SavingContext{writer_, saving.carved});
    engine_ = std::make_unique<SearchEngine>(image_->explored(), *context_, events_);
  }

  SearchRequest contentRequest(ContentKind kind, std::u16string data) {
    SearchForm form = resetSearchForm(platform::localNow());
    form.contentOn = true;
    form.kind = kind;
    form.searchData = std::move(data);
    SearchRequest request;
    request.query.nameMask = u"*";
    request.query.criteria = std::get<SearchCriteria>(criteriaFrom(form));
    request.paths.root = u"X:\\";
    return request;
  }

  std::set<std::u16string> hitNames() const {
    std::set<std::u16string> names;
    const SearchResults::Reader reader(engine_->results());
    for (std::size_t index = 0; index < reader.size(); ++index) names.emplace(reader.hit(index).name);
    return names;
  }

  std::unique_ptr<ExploredImage> image_;
  LockWatchingWriter writer_;
  std::unique_ptr<SavingContext> context_;
  RecordedSearchEvents events_;
  std::unique_ptr<SearchEngine> engine_;
};

TEST_P(SearchEngineTest, ANameSearchFindsEveryExistingNameTheMaskTakes) {
  SearchRequest request;
  request.query.nameMask = u"*.TXT";  // lower-cased by the search
  engine_->start(request);
  const SearchEnd end = events_.waitForEnd();
  EXPECT_EQ(end.reason, SearchEndReason::finished);
  const std::set<std::u16string> names = hitNames();
  EXPECT_EQ(end.hits, engine_->results().size());
  for (const TruthRow& row : truthRows(GetParam())) {
    const std::u16string name = platform::utf8ToUtf16(baseName(row.path));
    if (!row.deleted && matchWildcard(name, u"*.txt")) {
      EXPECT_TRUE(names.contains(name)) << row.path;
    }
  }
  for (const std::u16string& name : names) EXPECT_TRUE(matchWildcard(name, u"*.txt"));
  EXPECT_FALSE(events_.paths.empty());
}

TEST_P(SearchEngineTest, AContentSearchFindsTheOneFileThatHoldsTheLine) {
  // gen.py's text lines start with the file's seed and line number.
  const std::string seed = GetParam() + ":/Documents/A long file name that is well beyond eight-dot-three.txt";
  engine_->start(contentRequest(ContentKind::ascii, platform::utf8ToUtf16(seed + " LINE 000020")));
  const SearchEnd end = events_.waitForEnd();
  EXPECT_EQ(end.reason, SearchEndReason::finished);
  EXPECT_EQ(hitNames(), std::set<std::u16string>{u"A long file name that is well beyond eight-dot-three.txt"});
  EXPECT_GT(writer_.chunks.load(), 0u);
  EXPECT_FALSE(writer_.chunkUnderLock.load());
}

TEST_P(SearchEngineTest, NothingFoundIsSaid) {
  engine_->start(contentRequest(ContentKind::unicode, u"no file holds this text"));
  const SearchEnd end = events_.waitForEnd();
  EXPECT_EQ(end.reason, SearchEndReason::nothingFound);
  EXPECT_EQ(end.hits, 0u);
}

TEST_P(SearchEngineTest, ANewSearchReplacesTheRunningOne) {
  engine_->start(contentRequest(ContentKind::unicode, u"no file holds this text"));
  SearchRequest names;
  names.query.nameMask = u"readme";
  engine_->start(names);
  const SearchEnd second = events_.waitForEnd(2);
  EXPECT_NE(events_.ends[0].reason, SearchEndReason::finished);
  EXPECT_EQ(second.reason, SearchEndReason::finished);
  EXPECT_EQ(hitNames(), std::set<std::u16string>{u"README.TXT"});
}

// A folder opened from the hits is listed where it lies: the path and chain
// are the ones a user walking there gets, as the typed-path walk (through
// the listings the explorer shows) finds them, wherever the search began.
TEST_P(SearchEngineTest, AFolderHitOpensAtItsOwnPathAndChain) {
  SearchRequest request;
  request.query.nameMask = u"*";
  request.paths.root = u"X:\\";
  engine_->start(request);
  ASSERT_EQ(events_.waitForEnd().reason, SearchEndReason::finished);
  const ExploredVolume explored = image_->explored();
  const std::shared_ptr<const Listing> hits = engine_->results().listing(explored.fileSystem);
  const std::uint32_t root = explored.fileSystem.rootFolderReference(explored.volume);
  OpenContext context;
  context.current = {ExplorerPath::fromText(u"X:\\Elsewhere\\"), FolderChain::fromReferences({{root, 12345}})};
  context.rootPath = ExplorerPath::root(u'X');
  context.rootReference = root;

  std::set<std::u16string> opened;
  for (std::size_t row = 0; row < hits->size(); ++row) {
    const ScanEntry& record = hits->record(row);
    if ((record.attribute & attributeFolder) == 0 || record.kind == entryKindOverwritten) continue;
    context.foundIn = placeOfHit(explored, engine_->results(), hits->origin(row));
    ASSERT_TRUE(context.foundIn.has_value());
    const OpenDecision decision = openRow(*hits, static_cast<std::int64_t>(row), context);
    ASSERT_EQ(decision.action, OpenAction::list) << platform::utf16ToUtf8(hits->name(row));
    const std::u16string path(decision.location.path.text());
    const auto walked = resolveTypedPath(explored, u"X:\\", path, context.texts);
    ASSERT_TRUE(walked.has_value());
    EXPECT_EQ(walked->location.path.text(), path) << "every folder on the path is there to walk through";
    EXPECT_EQ(walked->location.chain, decision.location.chain) << platform::utf16ToUtf8(path);
    EXPECT_EQ(walked->folder.reference, decision.folder.reference) << platform::utf16ToUtf8(path);
    opened.insert(path);
  }
  for (const std::u16string truth : {u"X:\\Documents\\Reports\\2019\\", u"X:\\Old stuff\\"}) {
    EXPECT_TRUE(opened.contains(truth)) << platform::utf16ToUtf8(truth);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SearchEngineTest, ::testing::Values("fat32", "exfat", "ntfs"),
                         [](const auto& fixture) { return fixture.param; });

class FragmentedFileSearch : public SearchEngineTest {};

// The fragmented file's clusters are not in order on the volume: bytes
// that span two clusters of the file are found only when its fragments
// are read in the file's order.
TEST_P(FragmentedFileSearch, FindsBytesAcrossEveryClusterBoundary) {
  const std::string path = GetParam() == "fat16" ? "/Media/written after the delete.bin" : "/Fragmented/interleaved A.bin";
  std::optional<TruthRow> file;
  for (const TruthRow& row : truthRows(GetParam())) {
    if (row.path == path) file = row;
  }
  ASSERT_TRUE(file);
  const std::vector<std::uint8_t> content = generatedBinary(GetParam() + ":" + path, file->size);
  ASSERT_EQ(sha256Hex(std::as_bytes(std::span(content))), file->sha256);
  const std::uint32_t cluster = image_->volume().bytesPerCluster;
  std::size_t searches = 0;
  for (std::size_t boundary = cluster; boundary + 8 <= content.size(); boundary += cluster) {
    engine_->start(contentRequest(ContentKind::hex, hexText(std::span(content).subspan(boundary - 8, 16))));
    const SearchEnd end = events_.waitForEnd(++searches);
    EXPECT_EQ(end.reason, SearchEndReason::finished) << "at " << boundary;
    // (On fat16 the deleted file whose clusters it took holds its first ones too.)
    EXPECT_TRUE(hitNames().contains(platform::utf8ToUtf16(baseName(path)))) << "at " << boundary;
  }
  EXPECT_GE(searches, 3u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FragmentedFileSearch, ::testing::Values("fat16", "exfat", "ntfs"),
                         [](const auto& fixture) { return fixture.param; });

// The deep scan finds the data of the deleted "Old stuff" and "nested"
// folders and lists what they hold in Lost files too; the walk from the
// root went through both folders: each entry is one hit, where the tree
// has it.
TEST(SearchAfterTheDeepScan, AnEntryTheTreeWalkMetIsNotFoundAgainInLostFiles) {
  ExploredImage image("fat32");
  ASSERT_TRUE(image.mounted());
  const ExploredVolume explored = image.explored();
  FatFreeSpaceInspector inspector(image.volume(), image.exploration().results(), explored.checks);
  ASSERT_TRUE(deepScanWithoutCarving(inspector, image.volume(), image.exploration().control));
  RecordedSearchEvents events;
  SearchEngine engine(explored, testProgramWiring().saving(), events);
  SearchRequest request;
  request.query.nameMask = u"*";
  request.paths.root = u"X:\\";
  engine.start(request);
  ASSERT_EQ(events.waitForEnd().reason, SearchEndReason::finished);

  std::map<std::u16string, std::vector<std::u16string>> foundIn;
  std::set<std::pair<std::uint32_t, std::uint32_t>> entries;
  const SearchResults::Reader reader(engine.results());
  for (std::size_t index = 0; index < reader.size(); ++index) {
    const SearchHit hit = reader.hit(index);
    foundIn[std::u16string(hit.name)].emplace_back(hit.folderPath);
    const std::pair entry{hit.record.folderId.get(), hit.record.slotOffset.get()};
    EXPECT_TRUE(entries.insert(entry).second) << "the directory entry of " << platform::utf16ToUtf8(hit.name) << " twice";
  }
  EXPECT_EQ(foundIn[u"_otes.txt"], std::vector<std::u16string>{u"X:\\Old stuff\\"});
  EXPECT_EQ(foundIn[u"_ested"], std::vector<std::u16string>{u"X:\\Old stuff\\"});
  EXPECT_EQ(foundIn[u"_one.bin"], std::vector<std::u16string>{u"X:\\Old stuff\\_ested\\"});
}

// Where the explorer shows a folder: its root, or Lost files once the deep
// scan has filled it.
enum class RatedFolder { root, lostFiles };

struct RatedListing {
  const char* fixture;
  RatedFolder folder;
};

std::shared_ptr<const Listing> listRatedFolder(ExploredImage& image, RatedFolder folder) {
  const std::atomic<bool> notCancelled{false};
  RecordedProgress progress;
  std::shared_ptr<const Listing> root = listFolder(image.explored(), rootRequest(image), notCancelled, progress).listing;
  if (folder == RatedFolder::root || root == nullptr) return root;
  for (std::size_t row = 0; row < root->size(); ++row) {
    if (root->name(row) != u"Lost files") continue;
    const ScanEntry& record = root->record(row);
    FolderChain chain = FolderChain::rootOnly(rootFolderReference(image.volume()));
    chain.push(rowFolderReference(record));
    return listFolder(image.explored(), requestFor({rowFolderReference(record), record}, chain, u"X:\\Lost files\\"),
                      notCancelled, progress)
        .listing;
  }
  return nullptr;
}

// What tells one entry from another in every listing it shows in.
using EntryKey = std::tuple<std::u16string, std::uint32_t, std::uint32_t, std::uint64_t, std::uint8_t>;
EntryKey keyOf(const Listing& listing, std::size_t row) {
  const ScanEntry& record = listing.record(row);
  return {std::u16string(listing.name(row)), record.parent.get(), record.firstCluster.get(), record.size.get(),
          record.deleted};
}

class RatingAgreement : public testing::TestWithParam<RatedListing> {};

// One rating per entry, wherever the explorer shows it: the search rates
// its hits by the rule the folder's listing rates its rows with, so the
// same file shows the same stars among the hits as in its folder, and the
// files Lost files holds after the deep scan are rated by what is left of
// them like any other.
TEST_P(RatingAgreement, AHitShowsTheStarsOfItsRowInTheListing) {
  ExploredImage image(GetParam().fixture);
  ASSERT_TRUE(image.mounted());
  if (GetParam().folder == RatedFolder::lostFiles) {
    const ExploredVolume explored = image.explored();
    std::unique_ptr<FreeSpaceInspector> inspector;
    if (image.volume().fsKind == FsKind::exfat) {
      inspector = std::make_unique<ExfatFreeSpaceInspector>(image.volume(), image.exploration().results(), explored.checks);
    } else {
      inspector = std::make_unique<FatFreeSpaceInspector>(image.volume(), image.exploration().results(), explored.checks);
    }
    ASSERT_TRUE(deepScanWithoutCarving(*inspector, image.volume(), image.exploration().control));
  }
  const std::shared_ptr<const Listing> listing = listRatedFolder(image, GetParam().folder);
  ASSERT_NE(listing, nullptr);
  const ListingRules& rules = listing->rules();

  RecordedSearchEvents events;
  SearchEngine engine(image.explored(), testProgramWiring().saving(), events);
  SearchRequest request;
  request.query.nameMask = u"*";
  engine.start(request);
  ASSERT_EQ(events.waitForEnd().reason, SearchEndReason::finished);
  const std::shared_ptr<const Listing> hits = engine.results().listing(fileSystemOf(image.volume()));
  std::map<EntryKey, std::vector<std::optional<int>>> hitStars;
  for (std::size_t row = 0; row < hits->size(); ++row) {
    hitStars[keyOf(*hits, row)].push_back(ratingStarIndex(hits->record(row), rules));
  }

  std::size_t files = 0;
  std::size_t wholeFiles = 0;
  for (std::size_t row = listing->fixedCount(); row < listing->size(); ++row) {
    const ScanEntry& record = listing->record(row);
    const std::optional<int> stars = ratingStarIndex(record, rules);
    const auto hit = hitStars.find(keyOf(*listing, row));
    ASSERT_NE(hit, hitStars.end()) << platform::utf16ToUtf8(listing->name(row)) << " is among the hits";
    for (const std::optional<int>& shown : hit->second) {
      EXPECT_EQ(shown, stars) << platform::utf16ToUtf8(listing->name(row)) << " status " << int{record.status};
    }
    if ((record.attribute & attributeFolder) != 0) continue;
    ++files;
    if (stars == std::optional<int>(10)) ++wholeFiles;
  }
  ASSERT_GT(files, 0u);
  // The fixtures' files are intact: most are rated whole (a file whose
  // clusters another took since is rated lower).
  EXPECT_GE(wholeFiles * 2, files);
}

INSTANTIATE_TEST_SUITE_P(Listings, RatingAgreement,
                         testing::Values(RatedListing{"fat32", RatedFolder::root},
                                         RatedListing{"fat16", RatedFolder::root},
                                         RatedListing{"exfat", RatedFolder::root},
                                         RatedListing{"ntfs", RatedFolder::root},
                                         RatedListing{"fat32-reformatted", RatedFolder::lostFiles},
                                         RatedListing{"exfat-reformatted", RatedFolder::lostFiles}),
                         [](const testing::TestParamInfo<RatedListing>& listed) {
                           std::string name = listed.param.fixture;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name + (listed.param.folder == RatedFolder::root ? "_root" : "_lost_files");
                         });

TEST(SearchEngineBreak, EndsAContentSearchInTheMiddleOfALargeFile) {
  // fat32's filler is 33 MB of zeros read in chunks: the break must not
  // wait for its end, nor for the files after it.
  ExploredImage image("fat32");
  ASSERT_TRUE(image.mounted());
  RecordedSearchEvents events;
  LockWatchingWriter writer;
  const SavingContext saving{writer, testProgramWiring().saving().carved};
  SearchEngine engine(image.explored(), saving, events);
  SearchForm form = resetSearchForm(platform::localNow());
  form.contentOn = true;
  form.searchData = u"nowhere to be found";
  SearchRequest request;
  request.query.criteria = std::get<SearchCriteria>(criteriaFrom(form));
  engine.start(request);
  while (writer.chunks.load() < 3) std::this_thread::yield();
  engine.breakSearch();
  const std::uint64_t chunksWhenAsked = writer.chunks.load();
  const SearchEnd end = events.waitForEnd();
  // Counted, not timed, so that a loaded machine cannot fail it: after the
  // break at most the chunk in hand is read, not the rest of the file.
  EXPECT_LE(writer.chunks.load(), chunksWhenAsked + 1);
  EXPECT_EQ(end.reason, SearchEndReason::broken);
  EXPECT_FALSE(engine.running());
}

// fat32 with its "Reports" folder entry pointed back at the root: the tree
// loops (root, Documents, Reports, root, ...). Each folder is walked once.
TEST(SearchEngineLoops, ALoopingFolderTreeIsWalkedOnce) {
  std::ifstream original(fixtureImage("fat32"), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
  const std::string reports = "REPORTS    \x10";
  const auto entry = std::search(bytes.begin(), bytes.end(), reports.begin(), reports.end());
  ASSERT_NE(entry, bytes.end());
  const std::size_t at = static_cast<std::size_t>(entry - bytes.begin());
  const std::uint8_t rootCluster[] = {2, 0};
  std::memset(&bytes[at + 20], 0, 2);
  std::memcpy(&bytes[at + 26], rootCluster, 2);
  const ScratchFolder scratch("search-loop");
  const std::filesystem::path looping = scratch.path() / "looping.img";
  std::ofstream(looping, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  ProgramWiring& program = testProgramWiring();  // installs the readers the mount asks
  SourceWithVolume disk;
  ASSERT_EQ(disk.source.allocSectorBuffers(), BufferAllocation::allocated);
  ASSERT_TRUE(mountVolume(disk.volume, {.where = {.imagePath = toUtf16(looping)}}).mounted);
  Exploration exploration;
  const std::unique_ptr<EntryChecks> checks = program.entryChecksFor(exploration.lists);
  RecordedSearchEvents events;
  LockWatchingWriter writer;
  const SavingContext saving{writer, program.saving().carved};
  SearchEngine engine(ExploredVolume{disk.volume, exploration, *checks}, saving, events);
  SearchRequest request;
  request.query.nameMask = u"summary.csv";
  engine.start(request);
  const SearchEnd end = events.waitForEnd();
  EXPECT_EQ(end.reason, SearchEndReason::nothingFound);  // 2019 is no longer reachable

  request.query.nameMask = u"readme.txt";
  engine.start(request);
  EXPECT_EQ(events.waitForEnd(2).hits, 1u);  // the root, reached again through Reports, is not walked twice
}

}  // namespace
}  // namespace orvicel::test
