// The DC-only decode against FFmpeg's own decode at an eighth of the size:
// the same samples in every plane for each layout it takes, and a refusal
// for what it leaves to FFmpeg and for damaged scans.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <string>
#include <vector>

#include "app/thumbnails/jpeg_eighth_scale.h"
#include "app/video_thumbnails/ffmpeg_owners.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Loads a fixture from tests/fixtures/jpeg-layouts and copies its bytes into the std::byte form
// that decodeJpegAtEighthScale takes.
std::vector<std::byte> layoutSample(std::string_view name) {
  const std::vector<std::uint8_t> bytes =
      test::readFileBytes(test::sourcePath("tests/fixtures/jpeg-layouts/" + std::string(name)));
  std::vector<std::byte> jpeg(bytes.size());
  std::memcpy(jpeg.data(), bytes.data(), bytes.size());
  return jpeg;
}

// FFmpeg's JPEG decoder at its smallest reduced scale, one thread.
FrameOwner ffmpegEighthScale(std::span<const std::byte> jpeg) {
  // lowres 3 asks the MJPEG decoder for a picture scaled by 1/2^3 = 1/8.
  const CodecContextOwner context(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG)));
  context->lowres = 3;
  context->thread_count = 1;
  if (avcodec_open2(context.get(), nullptr, nullptr) < 0) return nullptr;
  // FFmpeg may read past the end of packet data, so AV_INPUT_BUFFER_PADDING_SIZE zero bytes follow
  // the copy. The packet size still counts only the JPEG itself.
  std::vector<std::uint8_t> padded(jpeg.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::memcpy(padded.data(), jpeg.data(), jpeg.size());
  const PacketOwner packet(av_packet_alloc());
  packet->data = padded.data();
  packet->size = static_cast<int>(jpeg.size());
  FrameOwner frame(av_frame_alloc());
  // One JPEG packet yields one frame. Any send or receive failure returns an empty owner, which
  // the caller's ASSERT_TRUE then reports.
  if (avcodec_send_packet(context.get(), packet.get()) < 0 || avcodec_receive_frame(context.get(), frame.get()) < 0) {
    return nullptr;
  }
  return frame;
}

struct LayoutCase {
  const char* file;
  EighthScaleLayout layout;
  AVPixelFormat ffmpegFormat;
};

class EighthScaleLayouts : public testing::TestWithParam<LayoutCase> {};

// Our decode must match FFmpeg's lowres decode in layout, width, height and plane count, and in
// every visible sample. Chroma plane sizes come from FFmpeg's own chroma shifts for the format it
// chose.
TEST_P(EighthScaleLayouts, SamplesAreFfmpegsReducedDecode) {
  const std::vector<std::byte> jpeg = layoutSample(GetParam().file);
  const std::optional<EighthScalePicture> ours = decodeJpegAtEighthScale(jpeg);
  ASSERT_TRUE(ours);
  const FrameOwner theirs = ffmpegEighthScale(jpeg);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(ours->layout, GetParam().layout);
  EXPECT_EQ(theirs->format, GetParam().ffmpegFormat) << av_get_pix_fmt_name(static_cast<AVPixelFormat>(theirs->format));
  ASSERT_EQ(ours->width, theirs->width);
  ASSERT_EQ(ours->height, theirs->height);
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(theirs->format));
  ASSERT_EQ(ours->planeCount, format->nb_components);
  for (int plane = 0; plane < ours->planeCount; ++plane) {
    const int shiftX = plane == 0 ? 0 : format->log2_chroma_w;
    const int shiftY = plane == 0 ? 0 : format->log2_chroma_h;
    // -((-n) >> s) divides n by 2^s rounding up: a width of 25 with shift 1 gives -((-25) >> 1) =
    // -(-13) = 13.
    const int width = -((-theirs->width) >> shiftX);
    const int height = -((-theirs->height) >> shiftY);
    const EighthScalePlane& mine = ours->planes[static_cast<std::size_t>(plane)];
    // A plane's stride may exceed its visible width, so each side's rows are addressed through its
    // own stride or linesize.
    ASSERT_GE(mine.stride, width);
    ASSERT_GE(mine.samples.size(), static_cast<std::size_t>(mine.stride) * static_cast<std::size_t>(height));
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Mismatches are counted rather than checked one by one, so a failing plane reports a
        // single line with its size.
        differing += mine.samples[static_cast<std::size_t>(y * mine.stride + x)] !=
                     theirs->data[plane][y * theirs->linesize[plane] + x];
      }
    }
    EXPECT_EQ(differing, 0) << "plane " << plane << " of " << width << " x " << height;
  }
}

// The fixtures cover each of the five layouts, restart intervals of several lengths including one
// per row, quality 100 tables, optimized Huffman tables and a 1600x1200 picture.
INSTANTIATE_TEST_SUITE_P(
    Layouts, EighthScaleLayouts,
    testing::Values(LayoutCase{"yuv420.jpg", EighthScaleLayout::yuv420, AV_PIX_FMT_YUVJ420P},
                    LayoutCase{"yuv422.jpg", EighthScaleLayout::yuv422, AV_PIX_FMT_YUVJ422P},
                    LayoutCase{"yuv444.jpg", EighthScaleLayout::yuv444, AV_PIX_FMT_YUVJ444P},
                    LayoutCase{"yuv440.jpg", EighthScaleLayout::yuv440, AV_PIX_FMT_YUVJ440P},
                    LayoutCase{"grey.jpg", EighthScaleLayout::grey, AV_PIX_FMT_GRAY8},
                    LayoutCase{"yuv420-restart-3.jpg", EighthScaleLayout::yuv420, AV_PIX_FMT_YUVJ420P},
                    LayoutCase{"yuv422-restart-row.jpg", EighthScaleLayout::yuv422, AV_PIX_FMT_YUVJ422P},
                    LayoutCase{"grey-restart-5.jpg", EighthScaleLayout::grey, AV_PIX_FMT_GRAY8},
                    LayoutCase{"yuv422-quality-100.jpg", EighthScaleLayout::yuv422, AV_PIX_FMT_YUVJ422P},
                    LayoutCase{"small-optimized.jpg", EighthScaleLayout::yuv420, AV_PIX_FMT_YUVJ420P},
                    LayoutCase{"large-1600x1200.jpg", EighthScaleLayout::yuv420, AV_PIX_FMT_YUVJ420P}));

TEST(EighthScale, LeavesOtherCodingsToTheFullDecoder) {
  // Progressive, arithmetic-coded and RGB-coded files must all be refused.
  for (const char* name : {"progressive.jpg", "arithmetic.jpg", "rgb.jpg"}) {
    EXPECT_FALSE(decodeJpegAtEighthScale(layoutSample(name))) << name;
  }
}

// The offset of the first byte of the coded data behind the scan header.
std::size_t scanDataOffset(std::span<const std::byte> jpeg) {
  // Finds the first SOS marker FF DA after the two SOI bytes. It then skips the marker's two bytes
  // plus the big-endian segment length, which counts its own two bytes. It returns 0 when no
  // marker is found.
  for (std::size_t at = 2; at + 4 < jpeg.size(); ++at) {
    if (jpeg[at] == std::byte{0xFF} && jpeg[at + 1] == std::byte{0xDA}) {
      return at + 2 + (std::to_integer<std::size_t>(jpeg[at + 2]) << 8 | std::to_integer<std::size_t>(jpeg[at + 3]));
    }
  }
  return 0;
}

TEST(EighthScale, RefusesScansThatEndOrBreakEarly) {
  const std::vector<std::byte> whole = layoutSample("yuv420-restart-3.jpg");
  const std::size_t data = scanDataOffset(whole);
  ASSERT_GT(data, 0u);
  ASSERT_TRUE(decodeJpegAtEighthScale(whole));

  // Cut in the middle of the scan, and cut to the header alone.
  for (const std::size_t cut : {data + (whole.size() - data) / 2, data}) {
    std::vector<std::byte> shortened(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    shortened.push_back(std::byte{0xFF});
    shortened.push_back(std::byte{0xD9});
    EXPECT_FALSE(decodeJpegAtEighthScale(shortened)) << "cut at " << cut;
  }

  // A restart marker turned into another marker: the interval has no end.
  std::vector<std::byte> unmarked = whole;
  // The first FF D1 restart marker in the scan becomes FF FE, a comment marker, so the interval it
  // closed has no proper end.
  for (std::size_t at = data; at + 1 < unmarked.size(); ++at) {
    if (unmarked[at] == std::byte{0xFF} && unmarked[at + 1] == std::byte{0xD1}) {
      unmarked[at + 1] = std::byte{0xFE};
      break;
    }
  }
  EXPECT_FALSE(decodeJpegAtEighthScale(unmarked));
}

TEST(EighthScale, RefusesTablesThatDoNotFit) {
  std::vector<std::byte> jpeg = layoutSample("yuv420.jpg");
  // The first Huffman table's count of 1-bit codes made 3: more codes than
  // one bit has.
  for (std::size_t at = 2; at + 5 < jpeg.size(); ++at) {
    if (jpeg[at] == std::byte{0xFF} && jpeg[at + 1] == std::byte{0xC4}) {
      jpeg[at + 5] = std::byte{3};
      break;
    }
  }
  EXPECT_FALSE(decodeJpegAtEighthScale(jpeg));
}

}  // namespace
}  // namespace orvicel
