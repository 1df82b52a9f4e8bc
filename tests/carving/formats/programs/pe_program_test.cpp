// Programs and libraries built by MinGW, carved from noise with another
// program right behind: each must end at its last byte, whether that byte
// belongs to a section, the COFF symbols or an appended signature.
#include <gtest/gtest.h>

#include <string_view>

#include "carving/formats/programs/pe_program.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/audio_video/media_volume.h"
#include "tests/carving/formats/programs/program_sample.h"

namespace orvicel::test {
namespace {

struct ProgramCase {
  std::string_view sample;
  bool isLibrary;
  std::string_view follower;
};

constexpr ProgramCase programCases[] = {
    {"hello64.exe", false, "plugin64.dll"},
    {"hello32-symbols.exe", false, "hello64.exe"},
    {"signed64.exe", false, "hello64.exe"},
    {"plugin64.dll", true, "hello64.exe"},
    {"plugin32-symbols.dll", true, "plugin64.dll"},
};

class ProgramSample : public ::testing::TestWithParam<std::tuple<ProgramCase, std::uint32_t>> {};

// A library dispatched as a program (its PE header beyond what the dispatch
// sees) is re-typed; a program is never taken for a library.
TEST_P(ProgramSample, EndsAtItsLastByteAsItsKind) {
  const auto& [programCase, unitBytes] = GetParam();
  const auto sample = programSample(programCase.sample);
  const auto follower = programSample(programCase.follower);
  const AnalysedHit asProgram = analyseBeforeFollower(&analyseExe, sample, follower, unitBytes);
  EXPECT_EQ(asProgram.size, sample.size());
  EXPECT_EQ(asProgram.outcome.status, RawHitStatus::unverified);
  EXPECT_EQ(asProgram.outcome.refinedType, programCase.isLibrary ? raw_type::dll : noRawType);
  const AnalysedHit asLibrary = analyseBeforeFollower(&analyseDll, sample, follower, unitBytes);
  EXPECT_EQ(asLibrary.size, programCase.isLibrary ? sample.size() : rawSizeRejected);
  EXPECT_EQ(asLibrary.outcome.refinedType, noRawType);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramSample,
                         ::testing::Combine(::testing::ValuesIn(programCases), ::testing::Values(512u, 4096u)));

TEST(ProgramSample, CutByTheVolumeEndIsAnEstimateUpToThatEnd) {
  const auto sample = programSample("hello32-symbols.exe");
  MediaVolume volume(512, 3);
  volume.addNoise(1);
  const std::uint64_t at = volume.addFile(sample);
  volume.cutTo(at + sample.size() / 2);
  const AnalysedHit hit = analyseHit(&analyseExe, volume, at);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
  EXPECT_EQ(hit.size, volume.wholeUnitBytes() - at);
}

// An MZ header whose new-header field points nowhere: a DOS program of
// `pages` 512-byte pages, the last holding `lastPageBytes`.
// `atNewHeaderField` is what the program holds where a newer program keeps
// its new header's offset; `newHeader` is written at that offset.
std::vector<std::uint8_t> dosProgram(std::uint16_t lastPageBytes, std::uint16_t pages, std::uint16_t headerParagraphs,
                                     std::uint32_t atNewHeaderField = 0, std::string_view newHeader = {}) {
  ByteBuilder builder;
  builder.text("MZ").littleEndian(lastPageBytes, 2).littleEndian(pages, 2).littleEndian(0, 2);
  builder.littleEndian(headerParagraphs, 2).littleEndian(1, 2).littleEndian(0xFFFF, 2);
  builder.filler(60 - builder.bytes.size()).littleEndian(atNewHeaderField, 4);
  builder.filler(3 * 512 - builder.bytes.size(), 0x90);
  if (!newHeader.empty()) std::copy(newHeader.begin(), newHeader.end(), builder.bytes.begin() + atNewHeaderField);
  return builder.bytes;
}

TEST(DosProgram, IsSizedFromItsPages) {
  const SizeCase cases[] = {
      {"last page partly used", dosProgram(0x34, 3, 2), 2 * 512 + 0x34},
      {"last page full", dosProgram(0, 2, 2), 2 * 512},
      {"no pages", dosProgram(0, 0, 2), rawSizeRejected},
      {"last page count past a page", dosProgram(512, 2, 2), rawSizeRejected},
      {"header longer than the program", dosProgram(0, 1, 40), rawSizeRejected},
      {"code where a new header's offset would be", dosProgram(0x34, 3, 2, 0x80), 2 * 512 + 0x34},
      {"an offset past the volume's end", dosProgram(0x34, 3, 2, 4000), 2 * 512 + 0x34},
  };
  for (const auto& [what, file, size] : cases) {
    MediaVolume volume(512, 5);
    const std::uint64_t at = volume.addFile(file);
    volume.addNoise(2);
    EXPECT_EQ(analyseHit(&analyseExe, volume, at).size, size) << what;
    EXPECT_EQ(analyseHit(&analyseDll, volume, at).size, rawSizeRejected) << what;
  }
}

// A 16-bit Windows or linear program names no extent that is read: it is
// estimated at 1 MiB, here cut at the volume's end.
TEST(DosProgram, AnotherNewHeaderGivesAnEstimate) {
  for (const std::string_view signature : {"NE", "LE", "LX"}) {
    MediaVolume volume(512, 5);
    const std::uint64_t at = volume.addFile(dosProgram(0x34, 3, 2, 0x80, signature));
    volume.addNoise(2);
    const AnalysedHit hit = analyseHit(&analyseExe, volume, at);
    EXPECT_EQ(hit.size, volume.wholeUnitBytes() - at) << signature;
    EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated) << signature;
  }
}

// A damaged PE header: the analyser reads the fields where they point and
// must turn the hit down rather than give a size from garbage.
TEST(ProgramSample, DamagedHeadersAreRejected) {
  const auto sample = programSample("hello64.exe");
  const std::uint32_t peAt = sample[60] | sample[61] << 8;
  struct Damage {
    const char* what;
    std::size_t at;
    std::uint8_t byte;
  };
  const Damage damages[] = {
      {"no MZ", 0, 'X'},
      {"no sections", peAt + 6, 0},
  };
  for (const auto& [what, at, byte] : damages) {
    auto damaged = sample;
    damaged[at] = byte;
    if (at == peAt + 6) damaged[at + 1] = 0;
    MediaVolume volume(512, 9);
    const std::uint64_t hit = volume.addFile(damaged);
    volume.addNoise(2);
    EXPECT_EQ(analyseHit(&analyseExe, volume, hit).size, rawSizeRejected) << what;
  }
}

// A symbol pointer left behind by a stripping linker, or pointing inside the
// image, names no overlay: the image ends with its last section.
TEST(ProgramSample, AStraySymbolPointerIsNoOverlay) {
  const auto sample = programSample("hello32-symbols.exe");
  const std::uint32_t peAt = sample[60] | sample[61] << 8;
  const std::uint32_t symbolsAt = sample[peAt + 12] | sample[peAt + 13] << 8 | sample[peAt + 14] << 16 | sample[peAt + 15] << 24;
  for (const std::uint32_t stray : {0xFFFFFF00u, 0x200u}) {
    auto damaged = sample;
    for (unsigned i = 0; i < 4; ++i) damaged[peAt + 12 + i] = static_cast<std::uint8_t>(stray >> (8 * i));
    MediaVolume volume(512, 12);
    const std::uint64_t at = volume.addFile(damaged);
    volume.addNoise(400);
    const AnalysedHit hit = analyseHit(&analyseExe, volume, at);
    EXPECT_EQ(hit.size, symbolsAt) << stray;
    EXPECT_EQ(hit.outcome.status, RawHitStatus::unverified) << stray;
  }
}

TEST(ProgramSample, ANewHeaderOtherThanPeIsAnEstimatedMegabyte) {
  auto sample = programSample("hello64.exe");
  const std::uint32_t peAt = sample[60] | sample[61] << 8;
  sample[peAt] = 'N';
  sample[peAt + 1] = 'E';
  MediaVolume volume(512, 4);
  const std::uint64_t at = volume.addFile(sample);
  volume.addNoise(4096);
  const AnalysedHit hit = analyseHit(&analyseExe, volume, at);
  EXPECT_EQ(hit.size, 1u << 20);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

}  // namespace
}  // namespace orvicel::test
