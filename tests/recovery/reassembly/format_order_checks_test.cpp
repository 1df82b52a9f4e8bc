// The format checks over files made by the formats' own tools: whole, they
// confirm the file; cut short, they hold as far as they can tell and do
// not break; with a cluster of noise in place of the file's own, they
// break, and the break lies where they say.
#include "recovery/reassembly/format_order_checks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "recovery/reassembly/order_check.h"
#include "tests/recovery/reassembly/reassembly_layout.h"

namespace orvicel::test {
namespace {

struct CheckCase {
  const char* sample;
  const char* fileName;
  // A cluster of noise in place of the file's own shows as a break where
  // the check says. Checks that leave frame or stream data unread do not
  // see noise that keeps every structure in place (a wrong continuation
  // shifts them, which they do see).
  bool noiseShows;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.fileName; }

class FormatOrderChecks : public ::testing::TestWithParam<CheckCase> {
 protected:
  std::vector<std::uint8_t> file = sampleFile(GetParam().sample);
  OrderCheck check = orderCheckFor(std::u16string(GetParam().fileName, GetParam().fileName + std::char_traits<char>::length(GetParam().fileName)));
};

TEST_P(FormatOrderChecks, ConfirmTheWholeFile) {
  ASSERT_NE(check.check, nullptr);
  const OrderVerdict verdict = check.check(file, file.size());
  EXPECT_TRUE(verdict.complete);
  EXPECT_FALSE(verdict.broken);
}

TEST_P(FormatOrderChecks, HoldAPrefixWithoutBreaking) {
  const std::span<const std::uint8_t> half(file.data(), file.size() / 2);
  const OrderVerdict verdict = check.check(half, file.size());
  EXPECT_FALSE(verdict.complete);
  EXPECT_FALSE(verdict.broken);
  EXPECT_LE(verdict.verified, half.size());
}

// Bytes missing near the end (a last frame or tag whose header is at hand
// and whose body is not) confirm nothing past the bytes given.
TEST_P(FormatOrderChecks, ConfirmNothingPastAPrefixThatStopsNearTheEnd) {
  for (const std::size_t missing : {std::size_t{1}, std::size_t{64}, std::size_t{200}, std::size_t{1000}}) {
    ASSERT_LT(missing, file.size());
    const std::span<const std::uint8_t> prefix(file.data(), file.size() - missing);
    const OrderVerdict verdict = check.check(prefix, file.size());
    EXPECT_FALSE(verdict.complete) << missing << " bytes missing";
    EXPECT_LE(verdict.verified, prefix.size()) << missing << " bytes missing";
    EXPECT_LE(verdict.endsAt, prefix.size()) << missing << " bytes missing";
  }
}

// Half a cluster of the file left out: every later byte shifts, as when
// the file goes on at a wrong cluster.
TEST_P(FormatOrderChecks, BreakWhereTheBytesShift) {
  std::vector<std::uint8_t> shifted = file;
  const std::size_t at = file.size() / 2;
  shifted.erase(shifted.begin() + static_cast<std::ptrdiff_t>(at), shifted.begin() + static_cast<std::ptrdiff_t>(at + 256));
  shifted.resize(file.size(), 0x33);
  const OrderVerdict verdict = check.check(shifted, shifted.size());
  EXPECT_FALSE(verdict.complete);
  EXPECT_LE(verdict.verified, at + 256);
}

TEST_P(FormatOrderChecks, BreakWhereNoiseTakesAClustersPlace) {
  std::vector<std::uint8_t> damaged = file;
  const std::size_t at = (file.size() / 2 / layoutClusterBytes) * layoutClusterBytes;
  std::mt19937 random(11);
  for (std::size_t i = at; i < std::min(file.size(), at + layoutClusterBytes); ++i) damaged[i] = static_cast<std::uint8_t>(random());
  const OrderVerdict verdict = check.check(damaged, damaged.size());
  if (GetParam().noiseShows) {
    EXPECT_FALSE(verdict.complete);
    EXPECT_TRUE(verdict.broken);
    EXPECT_LE(verdict.verified, at + layoutClusterBytes);
    EXPECT_GE(verdict.failedAt, at);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, FormatOrderChecks,
    ::testing::Values(CheckCase{"tests/fixtures/carving/samples/plasma.jpg", "a.jpg", true},
                      CheckCase{"tests/fixtures/carving/samples/plasma.png", "a.png", true},
                      CheckCase{"tests/fixtures/carving/samples/letter.docx", "a.docx", true},
                      CheckCase{"tests/fixtures/carving/samples/testsrc.mp4", "a.mp4", true},
                      CheckCase{"tests/fixtures/carving/samples/testsrc.avi", "a.avi", false},
                      CheckCase{"tests/fixtures/carving/samples/sine.mp3", "a.mp3", true},
                      CheckCase{"tests/carving/formats/audio_video/data/tone.ogg", "a.ogg", true},
                      CheckCase{"tests/fixtures/carving/samples/page.pdf", "a.pdf", false}),
    [](const ::testing::TestParamInfo<CheckCase>& param) {
      std::string name = param.param.fileName;
      return name.substr(name.find('.') + 1);
    });

TEST(OrderCheckForTest, ChoosesByExtensionIgnoringCase) {
  EXPECT_EQ(orderCheckFor(u"HOLIDAY.JPG").check, &checkJpegOrder);
  EXPECT_EQ(orderCheckFor(u"notes.Txt").strength, CheckStrength::weak);
  EXPECT_EQ(orderCheckFor(u"picture.bmp").strength, CheckStrength::none);
  EXPECT_EQ(orderCheckFor(u"no extension").check, nullptr);
}

TEST(TextOrderCheckTest, BreaksAtTheFirstControlByte) {
  const std::string text = "first line\nsecond\x01 line\n";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const OrderVerdict verdict = checkTextOrder(bytes, bytes.size());
  EXPECT_TRUE(verdict.broken);
  EXPECT_EQ(verdict.verified, 11u);
  EXPECT_EQ(verdict.failedAt, 17u);
}

}  // namespace
}  // namespace orvicel::test
