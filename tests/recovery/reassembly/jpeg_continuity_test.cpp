// The pictures' continuity over photos of one camera (the same tables):
// a whole photo goes on without a break; where another photo's
// entropy-coded data takes over at a joint, the break is found around the
// joint, and the photo's own continuation fits across it far better than
// the other photo's.
#include "recovery/reassembly/content_continuity.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/recovery/reassembly/reassembly_layout.h"

namespace orvicel::test {
namespace {

const std::vector<std::uint8_t> photo = sampleFile("tests/recovery/reassembly/data/camera-41.jpg");
const std::vector<std::uint8_t> other = sampleFile("tests/recovery/reassembly/data/camera-42.jpg");

// The photo up to `joint`, then the other photo's bytes from `from` on.
std::vector<std::uint8_t> spliced(std::size_t joint, std::size_t from) {
  std::vector<std::uint8_t> bytes(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(joint));
  bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
  return bytes;
}

TEST(JpegContinuityTest, AWholePhotoDoesNotBreak) {
  EXPECT_FALSE(jpegContinuity().breakIn(photo).has_value());
  EXPECT_FALSE(jpegContinuity().breakIn(other).has_value());
}

TEST(JpegContinuityTest, AnythingButABaselinePictureTellsNothing) {
  const std::vector<std::uint8_t> png = sampleFile("tests/fixtures/carving/samples/plasma.png");
  EXPECT_FALSE(jpegContinuity().breakIn(png).has_value());
  EXPECT_EQ(jpegContinuity().probe(png, png.size() / 2), nullptr);
}

class JpegJoints : public ::testing::TestWithParam<std::size_t> {};

TEST_P(JpegJoints, TheBreakLiesAroundTheJoint) {
  const std::size_t joint = GetParam();
  for (const std::size_t from : {std::size_t{5000}, std::size_t{17000}, std::size_t{30001}}) {
    const std::optional<JointRange> range = jpegContinuity().breakIn(spliced(joint, from));
    ASSERT_TRUE(range.has_value()) << from;
    EXPECT_LE(range->from, joint) << from;
    EXPECT_GE(range->to, joint) << from;
  }
}

TEST_P(JpegJoints, ThePhotosOwnContinuationFitsBest) {
  const std::size_t joint = GetParam();
  const auto probe = jpegContinuity().probe(photo, joint);
  ASSERT_NE(probe, nullptr);
  const std::optional<float> own = probe->mismatch(photo);
  ASSERT_TRUE(own.has_value());
  for (const std::size_t from : {std::size_t{5000}, std::size_t{17000}, std::size_t{30001}}) {
    const std::optional<float> foreign = probe->mismatch(spliced(joint, from));
    if (foreign) {
      EXPECT_GT(*foreign, 2 * *own) << from;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Joints, JpegJoints, ::testing::Values(std::size_t{4096}, std::size_t{12800}, std::size_t{25088}));

}  // namespace
}  // namespace orvicel::test
