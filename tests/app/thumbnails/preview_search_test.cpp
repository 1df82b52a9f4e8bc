/*
 * Tests readPreviewData over in-memory files built from a Layout. Each table case lays JPEG start
 * and end marks at chosen offsets in a filler file. It runs the search for one PictureKind on its
 * own thread with a 20-second limit, then checks the outcome, how many bytes came back, how far
 * reads reached and where the picture lies. The remaining tests make reads fail from a chosen
 * offset, or give an empty buffer a very large size, and check that the search reports notRead or
 * keeps its reads short.
 */
#include "app/thumbnails/preview_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/app/thumbnails/buffer_preview_reads.h"

namespace orvicel {
namespace {

// Sizes in bytes, used both to lay out files and to state the expected read lengths.
constexpr std::size_t mib = std::size_t{1} << 20;
constexpr std::size_t kib = 1024;

// A file of `size` bytes of 0x11 with byte runs laid over it.
struct Layout {
  // The file's length; every run must lie wholly inside it, since bytes() writes with unchecked
  // indexing.
  std::size_t size;
  // Each run is an offset and the bytes written there.
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> runs;

  // Where two runs overlap, the one later in the vector wins.
  std::vector<std::byte> bytes() const {
    std::vector<std::byte> out(size, std::byte{0x11});
    for (const auto& [at, run] : runs) {
      for (std::size_t i = 0; i < run.size(); ++i) out[at + i] = std::byte{run[i]};
    }
    return out;
  }
};

// The JPEG start-of-image FF D8 followed by the first marker. For example, 0xE1 opens an APP1
// segment, 0xDB a quantization table and 0xC4 a Huffman table.
std::pair<std::size_t, std::vector<std::uint8_t>> head(std::size_t at, std::uint8_t marker) {
  return {at, {0xFF, 0xD8, 0xFF, marker}};
}
// The two-byte end-of-image mark, so a picture whose mark sits at n ends at n + 2. That is why the
// pictureEnd values below add 2.
std::pair<std::size_t, std::vector<std::uint8_t>> endMark(std::size_t at) { return {at, {0xFF, 0xD9}}; }

// For outcomes other than found, the cases use pictureOffset 0 and a pictureEnd equal to the
// length expected in pictureLength: the data's size for noEmbeddedPicture, or 0 when nothing is
// handed back.
struct PreviewCase {
  std::string name;
  PictureKind kind;
  Layout file;
  PreviewOutcome outcome;
  std::size_t pictureOffset;  // for found: where the picture lies
  std::size_t pictureEnd;     // just past its D9
  std::size_t bytesRead;      // the data handed back
};

// A function-local static, so the table is built once on first use and outlives every
// parameterized test that copies from it.
const std::vector<PreviewCase>& cases() {
  // Worked example: in TiffPicturePassesAPictureTooSmallToBeThePreview, the picture from 1000 to
  // 1102 is passed over. The one at 5000 ends at 50000 + 2, so the expected offset is 5000 and the
  // length is 45002.
  static const std::vector<PreviewCase> table{
      {"PlainPictureIsTheWholeFile", PictureKind::plain, {5000, {}}, PreviewOutcome::found, 0, 5000, 5000},
      {"EmptyFileIsNotRead", PictureKind::plain, {0, {}}, PreviewOutcome::notRead, 0, 0, 0},
      {"SmallJpegIsTheWholeFile", PictureKind::jpeg, {9000, {head(0, 0xE0)}}, PreviewOutcome::found, 0, 9000, 9000},
      {"SmallFileNamedJpegWithoutItsHeadHasNoData",
       PictureKind::jpeg,
       {262143, {}},
       PreviewOutcome::notItsFormat,
       0,
       0,
       0},
      // Checked before use whatever its size: a quarter-MiB file named .jpg
      // is not handed to the decoder as a JPEG on its name alone.
      {"LargeFileNamedJpegWithoutItsHeadHasNoData",
       PictureKind::jpeg,
       {262144, {}},
       PreviewOutcome::notItsFormat,
       0,
       0,
       0},
      {"LargeJpegIsTheWholeFile",
       PictureKind::jpeg,
       {262144, {head(0, 0xDB)}},
       PreviewOutcome::found,
       0,
       262144,
       262144},
      {"TiffPicturePassesAPictureTooSmallToBeThePreview",
       PictureKind::tiffRaw,
       {64 * kib, {head(1000, 0xDB), endMark(1100), head(5000, 0xC4), endMark(50000)}},
       PreviewOutcome::found,
       5000,
       50002,
       64 * kib},
      {"TiffPictureTooSmallWithNothingAfterItFallsBack",
       PictureKind::tiff,
       {64 * kib, {head(1000, 0xE1), endMark(1004), endMark(40000)}},
       PreviewOutcome::noEmbeddedPicture,
       0,
       64 * kib,
       64 * kib},
      {"TiffWithoutAHeadFallsBackToTheFirstMiB",
       PictureKind::tiff,
       {3 * mib, {}},
       PreviewOutcome::noEmbeddedPicture,
       0,
       mib,
       mib},
      {"HeadWithin256BytesOfTheEndDoesNotCount",
       PictureKind::tiffRaw,
       {4000, {head(3744, 0xDB), endMark(3900)}},
       PreviewOutcome::noEmbeddedPicture,
       0,
       4000,
       4000},
      {"TiffHeadWithoutAnEndFallsBack",
       PictureKind::tiffRaw,
       {8000, {head(10, 0xDB)}},
       PreviewOutcome::noEmbeddedPicture,
       0,
       8000,
       8000},
      {"NefPreviewBeyondTheFirstMiBIsFoundOnTheRetry",
       PictureKind::retriedRaw,
       {8 * mib, {head(3 * mib, 0xDB), endMark(4 * mib)}},
       PreviewOutcome::found,
       3 * mib,
       4 * mib + 2,
       6 * mib},
      {"NefWithoutAPreviewFallsBackToSixMiB",
       PictureKind::retriedRaw,
       {8 * mib, {}},
       PreviewOutcome::noEmbeddedPicture,
       0,
       6 * mib,
       6 * mib},
      {"SrwGivesTheSecondPicture",
       PictureKind::secondJpeg,
       {200 * kib, {head(100, 0xE1), endMark(10000), head(20000, 0xE0), head(30000, 0xDB), endMark(90000)}},
       PreviewOutcome::found,
       30000,
       90002,
       200 * kib},
      {"SrwWithOneHeadGivesIt",
       PictureKind::secondJpeg,
       {200 * kib, {head(100, 0xE1), endMark(10000)}},
       PreviewOutcome::found,
       100,
       10002,
       200 * kib},
      {"RafEndIsSoughtPastTheInnerThumbnail",
       PictureKind::thumbnailSkipped,
       {600 * kib, {head(1000, 0xE1), endMark(1000 + 50 * kib), endMark(1000 + 200 * kib)}},
       PreviewOutcome::found,
       1000,
       1000 + 200 * kib + 2,
       600 * kib},
      {"RafPictureShorterThanTheSkipEndsAtItsFirstMark",
       PictureKind::thumbnailSkipped,
       {100 * kib, {head(1000, 0xE1), endMark(50 * kib)}},
       PreviewOutcome::found,
       1000,
       50 * kib + 2,
       100 * kib},
      {"CrwEndsAtTheFirstMark",
       PictureKind::wholeSearch,
       {600 * kib, {head(1000, 0xE1), endMark(1000 + 50 * kib), endMark(1000 + 200 * kib)}},
       PreviewOutcome::found,
       1000,
       1000 + 50 * kib + 2,
       600 * kib},
      {"CrwSearchReadsFiveMiB",
       PictureKind::wholeSearch,
       {20 * mib, {}},
       PreviewOutcome::noEmbeddedPicture,
       0,
       5 * mib,
       5 * mib},
      {"DngLargePreviewIsReadAgainAndEndsAMiBIn",
       PictureKind::largePreview,
       {12 * mib, {head(4096, 0xE1), endMark(300 * kib), endMark(2 * mib + 10)}},
       PreviewOutcome::found,
       4096,
       2 * mib + 12,
       10 * mib},
      // The head met after a pass that went back is where the picture
      // starts, not the count of bytes this pass stepped over.
      {"DngHeadAfterAPassThatWentBackIsThePictureStart",
       PictureKind::largePreview,
       {3 * mib, {head(100, 0xDB), endMark(150), head(8192, 0xE1), endMark(mib + 500 * kib)}},
       PreviewOutcome::found,
       8192,
       mib + 500 * kib + 2,
       3 * mib},
      // A file of less than a MiB leaves nothing past the MiB skip: no end,
      // never a search from a size gone below zero.
      {"DngShorterThanTheSkipHasNoEnd",
       PictureKind::largePreview,
       {600 * kib, {head(0, 0xE1), endMark(500 * kib)}},
       PreviewOutcome::noEmbeddedPicture,
       0,
       600 * kib,
       600 * kib},
      // An end mark just past the MiB skip and another APP1 head behind it:
      // read again once only, the search goes on from that head.
      {"DngSecondAppHeadAfterTheSkipIsNotReadAgainForEver",
       PictureKind::largePreview,
       {4 * mib, {head(0, 0xE1), endMark(mib + 10), head(mib + 20, 0xE1), endMark(2 * mib + 400)}},
       PreviewOutcome::found,
       mib + 20,
       2 * mib + 402,
       4 * mib},
      {"DngTablesHeadIsNotReadAgain",
       PictureKind::largePreview,
       {3 * mib, {head(500, 0xDB), endMark(90000)}},
       PreviewOutcome::found,
       500,
       90002,
       mib},
  };
  // The reference stays valid because the table is static.
  return table;
}

class PreviewSearch : public testing::TestWithParam<PreviewCase> {};

// One run per table row; the row's name becomes the test name.
TEST_P(PreviewSearch, FindsThePictureWithinTheBytesItRead) {
  const PreviewCase& c = GetParam();
  test::BufferPreviewReads reads(c.file.bytes());
  // Runs on another thread so that a search which never ends fails the wait below. The lambda
  // takes c and reads by reference; both outlive the call.
  auto running = std::async(std::launch::async, [&] { return readPreviewData(c.kind, reads); });
  // ASSERT stops the test here, so get() is only called on a ready future.
  ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the search does not end";
  const PreviewData result = running.get();
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.kind, c.kind);
  // The data handed back must be exactly the expected length, not merely fit within the file.
  EXPECT_EQ(result.bytes.size(), c.bytesRead);
  // A file named JPEG is read whole before its bytes are judged and dropped.
  const std::size_t readReach = c.outcome == PreviewOutcome::notItsFormat ? c.file.size : c.bytesRead;
  // An upper bound: for example, DngTablesHeadIsNotReadAgain has a 3 MiB file but may read no
  // further than its first MiB.
  EXPECT_LE(reads.furthestAsked(), readReach);
  EXPECT_EQ(result.pictureOffset, c.pictureOffset);
  // Holds for every outcome, because of how the table encodes pictureEnd.
  EXPECT_EQ(result.pictureLength, c.pictureEnd - c.pictureOffset);
  // The marks are checked only when the picture stops short of the data. Whole-file cases such as
  // PlainPictureIsTheWholeFile are filler with no end mark.
  if (c.outcome == PreviewOutcome::found && c.pictureEnd != c.bytesRead) {
    const std::span<const std::byte> picture = result.picture();
    // Checked first, so that size() - 2 below cannot wrap around.
    ASSERT_GE(picture.size(), 4u);
    EXPECT_EQ(picture[0], std::byte{0xFF});
    EXPECT_EQ(picture[1], std::byte{0xD8});
    EXPECT_EQ(picture[picture.size() - 2], std::byte{0xFF});
    EXPECT_EQ(picture.back(), std::byte{0xD9});
  }
}

// The generator's names must be unique and contain only letters, digits and underscores; the
// table's names meet that.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewSearch, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<PreviewCase>& param) { return param.param.name; });

TEST(PreviewSearchReads, AFailedReadIsNotReadForEveryKindAndEveryRead) {
  // The APP1 head at 0 with its end mark past the first MiB makes largePreview read a second time.
  const Layout withPreview{12 * mib, {head(0, 0xE1), endMark(mib + 4000)}};
  const Layout withoutPreview{12 * mib, {}};
  // Holds the Layout by reference; both layouts live until the loop ends.
  struct Failure {
    PictureKind kind;
    const Layout& file;
    std::size_t failFrom;
  };
  // Inside every kind's first read; then inside kind 8's second read and
  // kind 5's retry.
  const std::vector<Failure> failures{
      {PictureKind::plain, withPreview, 100 * kib},
      {PictureKind::jpeg, withPreview, 100 * kib},
      {PictureKind::tiffRaw, withPreview, 100 * kib},
      {PictureKind::secondJpeg, withPreview, 100 * kib},
      {PictureKind::wholeSearch, withPreview, 100 * kib},
      {PictureKind::retriedRaw, withPreview, 100 * kib},
      {PictureKind::tiff, withPreview, 100 * kib},
      {PictureKind::largePreview, withPreview, 100 * kib},
      {PictureKind::thumbnailSkipped, withPreview, 100 * kib},
      {PictureKind::largePreview, withPreview, 5 * mib},
      {PictureKind::retriedRaw, withoutPreview, 5 * mib},
  };
  // Each row gets a fresh buffer, so one row's failure offset cannot leak into the next.
  for (const Failure& f : failures) {
    test::BufferPreviewReads reads(f.file.bytes());
    // Reads reaching this offset fail; earlier ones succeed.
    reads.failFrom(f.failFrom);
    const PreviewData result = readPreviewData(f.kind, reads);
    // The kind is printed as its number, so that a failing row can be identified.
    EXPECT_EQ(result.outcome, PreviewOutcome::notRead) << static_cast<int>(f.kind) << " failing at " << f.failFrom;
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_TRUE(result.picture().empty());
  }
}

TEST(PreviewSearchReads, AFileOverTheFoundFileLimitIsNotReadAtAll) {
  // An empty buffer that reports 2^28 + 1 bytes, one past 256 MiB.
  test::BufferPreviewReads reads({}, (std::uint64_t{1} << 28) + 1);
  for (const PictureKind kind : {PictureKind::plain, PictureKind::jpeg}) {
    EXPECT_EQ(readPreviewData(kind, reads).outcome, PreviewOutcome::notRead);
  }
  // Neither whole-file kind asked for a single byte.
  EXPECT_EQ(reads.furthestAsked(), 0u);
  // The searched kinds read only their own first bytes of it.
  EXPECT_EQ(readPreviewData(PictureKind::tiffRaw, reads).outcome, PreviewOutcome::noEmbeddedPicture);
  // The search kind reads exactly its first MiB, even from a size this large.
  EXPECT_EQ(reads.furthestAsked(), mib);
}

TEST(PreviewSearchReads, AFourGibibyteFileNamedJpegIsNotTakenForASmallOne) {
  // 2^32 + 5000 bytes: its low 32 bits alone would read as a 5000-byte file. The test expects the
  // full size to be refused.
  test::BufferPreviewReads reads({}, (std::uint64_t{1} << 32) + 5000);
  EXPECT_EQ(readPreviewData(PictureKind::jpeg, reads).outcome, PreviewOutcome::notRead);
  EXPECT_EQ(reads.furthestAsked(), 0u);
}

}  // namespace
}  // namespace orvicel
