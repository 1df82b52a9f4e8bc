// Fragment layouts per format family, two, three and many pieces, with
// gaps of live clusters, of other deleted files, of noise nobody claims:
// the order found is the file's byte for byte, or the file is left as
// Recover reads it and said to be so.
#include "recovery/reassembly/cluster_order_search.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "recovery/reassembly/order_check.h"
#include "tests/recovery/reassembly/reassembly_layout.h"

namespace orvicel::test {
namespace {

enum class Filler : std::uint8_t { noise, otherJpeg, sameCamera, text, zeros };

constexpr const char* cameraPicture = "tests/recovery/reassembly/data/camera-41.jpg";
constexpr const char* otherCameraPicture = "tests/recovery/reassembly/data/camera-42.jpg";
constexpr const char* thirdCameraPicture = "tests/recovery/reassembly/data/camera-43.jpg";

// The middle of another photo of the same camera: entropy-coded data that
// decodes validly under the file's own tables.
std::vector<std::uint8_t> middleOf(const char* picture) {
  const std::vector<std::uint8_t> other = sampleFile(picture);
  return {other.begin() + 4000, other.end() - 4000};
}

std::vector<std::uint8_t> fillerBytes(Filler filler) {
  switch (filler) {
    case Filler::noise: {
      std::vector<std::uint8_t> bytes(64 * 1024);
      std::mt19937 random(7);
      for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
      return bytes;
    }
    case Filler::otherJpeg: {
      // The middle of another JPEG: entropy-coded data of other tables.
      const std::vector<std::uint8_t> other = sampleFile("tests/fixtures/carving/samples/exif-thumbnail.jpg");
      return {other.begin() + 40000, other.begin() + 80000};
    }
    case Filler::sameCamera: return middleOf(otherCameraPicture);
    case Filler::text: {
      std::string text;
      for (int line = 0; text.size() < 32 * 1024; ++line) text += "another text line " + std::to_string(line) + " of the gap\n";
      return {text.begin(), text.end()};
    }
    case Filler::zeros: return std::vector<std::uint8_t>(4096, 0);
  }
  return {};
}

std::vector<std::uint8_t> textFile() {
  std::string text;
  for (int line = 0; text.size() < 9000; ++line) text += "line " + std::to_string(line) + ": tango victor charlie\r\n";
  text.resize(9000);
  return {text.begin(), text.end()};
}

struct LayoutCase {
  const char* name;
  const char* sample;  // below the source folder; "text" for a text file
  const char* fileName;
  std::vector<std::uint64_t> pieces;
  std::uint64_t gap;
  GapOwner owner;
  Filler filler;
  OrderFound expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class ClusterOrderSearch : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ClusterOrderSearch, FindsTheFilesOrderOrLeavesItAsRecoverReadsIt) {
  const LayoutCase& layoutCase = GetParam();
  const std::string sample = layoutCase.sample;
  const std::vector<std::uint8_t> file = sample == "text" ? textFile() : sampleFile(sample);
  ASSERT_GT(file.size(), 4u * layoutClusterBytes) << sample;
  const std::vector<std::uint8_t> filler = fillerBytes(layoutCase.filler);
  ReassemblyLayout layout;
  layout.layOut(file, 100, layoutCase.pieces, layoutCase.gap, layoutCase.owner, filler);
  layout.fillAfter(40, filler);
  const ReassemblyRequest request = layout.request(file.size(), orderCheckFor(std::u16string(layoutCase.fileName, layoutCase.fileName + std::char_traits<char>::length(layoutCase.fileName))));
  const OrderDecision decision = findClusterOrder(request, layout.facts(), layout);
  EXPECT_EQ(decision.found, layoutCase.expected);
  if (decision.found == OrderFound::reassembled) {
    EXPECT_EQ(decision.clusters, layout.fileClusters);
    EXPECT_TRUE(layout.bytesOf(decision.clusters, file.size()) == file);
  }
}

constexpr const char* jpegSample = "tests/fixtures/carving/samples/plasma.jpg";
constexpr const char* pngSample = "tests/fixtures/carving/samples/plasma.png";
constexpr const char* docxSample = "tests/fixtures/carving/samples/letter.docx";
constexpr const char* deflatedZipSample = "tests/carving/formats/archives/data/deflated.zip";
constexpr const char* mp4Sample = "tests/fixtures/carving/samples/testsrc.mp4";
constexpr const char* aviSample = "tests/fixtures/carving/samples/testsrc.avi";
constexpr const char* mp3Sample = "tests/fixtures/carving/samples/sine.mp3";
constexpr const char* oggSample = "tests/carving/formats/audio_video/data/tone.ogg";
constexpr const char* pdfSample = "tests/fixtures/carving/samples/page.pdf";
constexpr const char* wavSample = "tests/fixtures/carving/samples/sine.wav";

using enum GapOwner;
using enum Filler;
using enum OrderFound;

INSTANTIATE_TEST_SUITE_P(
    Layouts, ClusterOrderSearch,
    ::testing::Values(
        // In one piece: Recover's order, whatever lies after it.
        LayoutCase{"jpeg_one_piece", jpegSample, "a.jpg", {100}, 0, nobody, noise, asRecovered},
        LayoutCase{"zip_one_piece", docxSample, "a.docx", {100}, 0, nobody, noise, asRecovered},
        // Around live files Recover already reads it right.
        LayoutCase{"jpeg_three_pieces_around_live", jpegSample, "a.jpg", {5, 7}, 3, liveFile, otherJpeg, asRecovered},
        // Around other deleted files that claim their clusters.
        LayoutCase{"jpeg_two_pieces_claimed", jpegSample, "a.jpg", {9}, 4, claimed, otherJpeg, reassembled},
        LayoutCase{"jpeg_many_pieces_claimed", jpegSample, "a.jpg", {3, 4, 2, 5, 3}, 2, claimed, otherJpeg, reassembled},
        LayoutCase{"png_three_pieces_claimed", pngSample, "a.png", {40, 90}, 6, claimed, noise, reassembled},
        LayoutCase{"zip_many_pieces_claimed", docxSample, "a.docx", {2, 3, 4, 5}, 1, claimed, noise, reassembled},
        LayoutCase{"mp4_two_pieces_claimed", mp4Sample, "a.mp4", {6}, 3, claimed, otherJpeg, reassembled},
        LayoutCase{"avi_three_pieces_claimed", aviSample, "a.avi", {10, 8}, 2, claimed, noise, reassembled},
        LayoutCase{"mp3_many_pieces_claimed", mp3Sample, "a.mp3", {4, 4, 4, 4}, 3, claimed, zeros, reassembled},
        LayoutCase{"ogg_two_pieces_claimed", oggSample, "a.ogg", {3}, 2, claimed, noise, reassembled},
        LayoutCase{"pdf_two_pieces_claimed", pdfSample, "a.pdf", {2}, 1, claimed, text, reassembled},
        LayoutCase{"text_two_pieces_claimed", "text", "a.txt", {6}, 2, claimed, noise, reassembled},
        // Nothing to check: the claims alone decide.
        LayoutCase{"wav_three_pieces_claimed", wavSample, "a.wav", {8, 8}, 2, claimed, noise, reassembled},
        // Gaps nobody claims: the format's check finds the continuation.
        LayoutCase{"jpeg_two_pieces_in_noise", jpegSample, "a.jpg", {11}, 5, nobody, noise, reassembled},
        // Another picture's entropy-coded data decodes for a while under
        // this one's tables, and without restart markers the check cannot
        // tell the continuations apart: the picture's content can.
        LayoutCase{"jpeg_three_pieces_in_another_jpeg", jpegSample, "a.jpg", {6, 9}, 3, nobody, otherJpeg, reassembled},
        // Photos of one camera: every continuation decodes validly under
        // the same tables, to the end of the picture; the blocks that fit
        // those above them decide, past more candidates than the check
        // tries.
        LayoutCase{"camera_jpeg_two_pieces_in_same_camera", cameraPicture, "a.jpg", {30}, 12, nobody, sameCamera, reassembled},
        LayoutCase{"camera_jpeg_three_pieces_in_same_camera", cameraPicture, "a.jpg", {20, 25}, 9, nobody, sameCamera, reassembled},
        LayoutCase{"camera_jpeg_long_gap_of_same_camera", cameraPicture, "a.jpg", {17}, 45, nobody, sameCamera, reassembled},
        // Unless the last piece is what is missing: the cluster that holds
        // the picture's end where the file's size puts it anchors it, past
        // more clusters than the search tries one by one.
        LayoutCase{"jpeg_last_piece_far_past_another_jpeg", jpegSample, "a.jpg", {24}, 60, nobody, otherJpeg, reassembled},
        LayoutCase{"png_last_piece_far_past_noise", pngSample, "a.png", {300}, 80, nobody, noise, reassembled},
        LayoutCase{"png_two_pieces_in_noise", pngSample, "a.png", {150}, 7, nobody, noise, reassembled},
        LayoutCase{"zip_three_pieces_in_noise", deflatedZipSample, "a.zip", {1, 2}, 2, nobody, noise, reassembled},
        // A stored member shows a break only at its CRC: the break points
        // back to the member's start are tried.
        LayoutCase{"stored_zip_in_noise", docxSample, "a.docx", {7}, 2, nobody, noise, reassembled},
        LayoutCase{"ogg_two_pieces_in_zeros", oggSample, "a.ogg", {2}, 3, nobody, zeros, reassembled},
        LayoutCase{"mp3_two_pieces_in_noise", mp3Sample, "a.mp3", {12}, 4, nobody, noise, reassembled},
        LayoutCase{"avi_two_pieces_in_noise", aviSample, "a.avi", {15}, 2, nobody, noise, reassembled},
        LayoutCase{"text_two_pieces_in_noise", "text", "a.txt", {8}, 3, nobody, noise, reassembled},
        // Nothing tells the gap is not the file's: saved as Recover reads it.
        LayoutCase{"wav_in_unclaimed_noise", wavSample, "a.wav", {8}, 2, nobody, noise, asRecovered},
        LayoutCase{"text_in_unclaimed_text", "text", "a.txt", {8}, 2, nobody, text, asRecovered}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

// A file whose second piece was written over validates in no order: it is
// not reported reassembled, however many continuations the search tries.
TEST(ClusterOrderSearchTest, AFileThatValidatesInNoOrderIsNotReassembled) {
  const std::vector<std::uint8_t> file = sampleFile(jpegSample);
  const std::vector<std::uint8_t> noise = fillerBytes(Filler::noise);
  ReassemblyLayout layout;
  layout.layOut(file, 100, {10}, 3, GapOwner::claimed, noise);
  layout.fillAfter(60, noise);
  // The rest of the file is gone: noise where it lay.
  layout.overwriteFrom(10, noise);
  const OrderDecision decision = findClusterOrder(layout.request(file.size(), orderCheckFor(u"a.jpg")), layout.facts(), layout);
  EXPECT_EQ(decision.found, OrderFound::notReassembled);
  EXPECT_TRUE(decision.clusters.empty());
}

// A carved picture, Ogg stream or archive: its size is not known, its first piece
// is what the carver read contiguously, and its format's end says where
// it ends. The
// order found is the picture's up to its end; one that holds as carved is
// left as carved; one no order confirms is said to be so.
class CarvedPictureOrder : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CarvedPictureOrder, EndsWhereTheFormatEnds) {
  const LayoutCase& layoutCase = GetParam();
  const std::vector<std::uint8_t> file = sampleFile(layoutCase.sample);
  const std::vector<std::uint8_t> filler = fillerBytes(layoutCase.filler);
  ReassemblyLayout layout;
  layout.layOut(file, 100, layoutCase.pieces, layoutCase.gap, layoutCase.owner, filler);
  layout.fillAfter(file.size() / layoutClusterBytes + 40, filler);
  if (layoutCase.expected == OrderFound::notReassembled) layout.overwriteFrom(layoutCase.pieces.front(), middleOf(thirdCameraPicture));
  const std::u16string name(layoutCase.fileName, layoutCase.fileName + std::char_traits<char>::length(layoutCase.fileName));
  const OrderDecision decision = findClusterOrder(layout.carvedRequest(2 * file.size(), orderCheckFor(name)), layout.facts(), layout);
  EXPECT_EQ(decision.found, layoutCase.expected);
  if (decision.found == OrderFound::reassembled) {
    EXPECT_EQ(decision.size, file.size());
    EXPECT_EQ(decision.clusters, layout.fileClusters);
    EXPECT_TRUE(layout.bytesOf(decision.clusters, decision.size) == file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CarvedPictureOrder,
    ::testing::Values(
        LayoutCase{"carved_jpeg_in_one_piece", cameraPicture, "a.jpg", {100}, 0, nobody, sameCamera, asRecovered},
        LayoutCase{"carved_jpeg_three_pieces_in_same_camera", cameraPicture, "a.jpg", {20, 25}, 9, nobody, sameCamera, reassembled},
        LayoutCase{"carved_jpeg_around_claims", jpegSample, "a.jpg", {9}, 4, claimed, otherJpeg, reassembled},
        LayoutCase{"carved_png_two_pieces_in_noise", pngSample, "a.png", {150}, 7, nobody, noise, reassembled},
        LayoutCase{"carved_ogg_three_pieces_in_noise", oggSample, "a.ogg", {3, 5}, 2, nobody, noise, reassembled},
        LayoutCase{"carved_ogg_in_one_piece", oggSample, "a.ogg", {100}, 0, nobody, noise, asRecovered},
        LayoutCase{"carved_zip_three_pieces_in_noise", deflatedZipSample, "a.zip", {1, 2}, 2, nobody, noise, reassembled},
        LayoutCase{"carved_docx_two_pieces_claimed", docxSample, "a.docx", {7}, 2, claimed, noise, reassembled},
        LayoutCase{"carved_jpeg_rest_overwritten", cameraPicture, "a.jpg", {25}, 6, nobody, sameCamera, notReassembled}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

// No false merge: where the file's rest is gone and photos of the same
// camera lie in its place and in its gaps, every continuation decodes
// validly, and none fits the picture's blocks: it is not reported whole.
TEST(ClusterOrderSearchTest, APhotoWhoseRestIsAnotherPhotoOfItsCameraIsNotReassembled) {
  const std::vector<std::uint8_t> file = sampleFile(cameraPicture);
  ReassemblyLayout layout;
  layout.layOut(file, 100, {25}, 6, GapOwner::nobody, middleOf(otherCameraPicture));
  layout.fillAfter(60, middleOf(thirdCameraPicture));
  layout.overwriteFrom(25, middleOf(thirdCameraPicture));
  const OrderDecision decision = findClusterOrder(layout.request(file.size(), orderCheckFor(u"a.jpg")), layout.facts(), layout);
  EXPECT_EQ(decision.found, OrderFound::notReassembled);
}

// Claims that are wrong (the gap's clusters are the file's own) do not
// make a structural file come out wrong: its check refuses the claims'
// order, and Recover's, which holds, stands.
TEST(ClusterOrderSearchTest, WrongClaimsDoNotOverrideAnOrderThatHolds) {
  const std::vector<std::uint8_t> file = sampleFile(docxSample);
  ReassemblyLayout layout;
  layout.layOut(file, 100, {100}, 0, GapOwner::nobody, {});
  layout.fillAfter(10, fillerBytes(Filler::noise));
  ClusterFacts facts = layout.facts();
  facts.claimedByOthers = [](std::uint64_t c) { return c == 104 || c == 105; };
  const OrderDecision decision = findClusterOrder(layout.request(file.size(), orderCheckFor(u"a.docx")), facts, layout);
  EXPECT_EQ(decision.found, OrderFound::asRecovered);
}

// The search keeps to its bounds: a file no order confirms ends having
// looked at the region it spans and one gap past it, and having checked
// no more bytes than its budget (each check reads its clusters once).
TEST(ClusterOrderSearchTest, TheSearchIsBounded) {
  const std::vector<std::uint8_t> file = sampleFile(pngSample);
  const std::vector<std::uint8_t> noise = fillerBytes(Filler::noise);
  ReassemblyLayout layout;
  layout.layOut(file, 100, {20}, 2, GapOwner::nobody, noise);
  layout.fillAfter(5000, noise);
  layout.overwriteFrom(20, std::vector<std::uint8_t>(layoutClusterBytes, 0x5A));
  struct Counting final : ClusterBytes {
    explicit Counting(ReassemblyLayout& inner) : inner_(inner) {}
    std::span<const std::uint8_t> cluster(std::uint64_t c) override {
      ++reads;
      seen.insert(c);
      return inner_.cluster(c);
    }
    ReassemblyLayout& inner_;
    std::uint64_t reads = 0;
    std::set<std::uint64_t> seen;
  } counting(layout);
  const ReassemblyLimits limits;
  const OrderDecision decision = findClusterOrder(layout.request(file.size(), orderCheckFor(u"a.png")), layout.facts(), counting, limits);
  EXPECT_EQ(decision.found, OrderFound::notReassembled);
  const std::uint64_t clusters = layout.fileClusters.size();
  EXPECT_LE(counting.seen.size(), clusters + 2 + 2 * std::uint64_t{limits.gapClusters});
  const std::uint64_t anchorLooks = 8 * clusters + 64;
  EXPECT_LE((counting.reads - anchorLooks) * layoutClusterBytes,
            file.size() * (limits.checkedBytesPerFileByte + 1) + (std::uint64_t{17} << 20));
}

}  // namespace
}  // namespace orvicel::test
