// The archive analysers over samples made by zip, Python's zipfile, tar,
// 7z, gcab, gsf and msibuild, and over headers
// built here for the formats no tool on this system writes (RAR, ACE, CHM,
// the Outlook stores).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/formats/archives/compound_file.h"
#include "carving/formats/archives/zip.h"
#include "core/little_endian.h"
#include "tests/carving/formats/archives/carve_volume.h"
#include "tests/support/param_names.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using test::analyseHit;
using test::archiveSample;
using test::CarveVolume;

// One sample: its file, the analyser run on it, and the refined type expected (noRawType where
// there is none). It also holds the status, the found name (empty where there is none) and the
// sample placed behind it.
struct ArchiveCase {
  const char* file;
  RawSizeAnalyser analyser;
  RawTypeIndex refinedType;
  RawHitStatus status;
  std::u16string_view name;
  const char* follower;  // the file at the next unit behind it
};

const ArchiveCase archiveCases[] = {
    {"stored.zip", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"deflated.zip", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"commented.zip", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"streamed.zip", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"zip64.zip", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"large.zip", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"report.docx", &analyseZip, raw_type::docx, RawHitStatus::verified, u"Quarterly Report.docx", "deflated.zip"},
    {"figures.xlsx", &analyseZip, raw_type::xlsx, RawHitStatus::verified, u"Quarterly Report.xlsx", "deflated.zip"},
    {"slides.pptx", &analyseZip, raw_type::pptx, RawHitStatus::verified, u"Quarterly Report.pptx", "deflated.zip"},
    {"template.ott", &analyseZip, raw_type::ott, RawHitStatus::verified, u"", "deflated.zip"},
    {"sheet.ods", &analyseZip, raw_type::ods, RawHitStatus::verified, u"", "deflated.zip"},
    {"model.3mf", &analyseZip, raw_type::threeMf, RawHitStatus::verified, u"", "deflated.zip"},
    {"paper.xps", &analyseZip, raw_type::xps, RawHitStatus::verified, u"", "deflated.zip"},
    {"app.apk", &analyseZip, raw_type::apk, RawHitStatus::verified, u"", "deflated.zip"},
    {"book.epub", &analyseZip, raw_type::epub, RawHitStatus::verified, u"", "deflated.zip"},
    {"library.jar", &analyseZip, raw_type::jar, RawHitStatus::verified, u"", "deflated.zip"},
    {"places.kmz", &analyseZip, raw_type::kmz, RawHitStatus::verified, u"Lake Shore.kmz", "deflated.zip"},
    {"extension.xpi", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"bounce.lottie", &analyseZip, noRawType, RawHitStatus::verified, u"", "deflated.zip"},
    {"docs.tar", &analyseTar, noRawType, RawHitStatus::verified, u"docs.tar", "docs.tar"},
    {"with-empty.tar", &analyseTar, noRawType, RawHitStatus::verified, u"docs.tar", "docs.tar"},
    {"docs.7z", &analyse7z, noRawType, RawHitStatus::verified, u"", "docs.tar"},
    {"docs.cab", &analyseCab, noRawType, RawHitStatus::unverified, u"", "docs.tar"},
    {"book.xls", &analyseCompoundFile, raw_type::xls, RawHitStatus::verified, u"", "docs.tar"},
    {"word.doc", &analyseCompoundFile, raw_type::doc, RawHitStatus::verified, u"", "docs.tar"},
    {"drawing.vsd", &analyseCompoundFile, raw_type::vsd, RawHitStatus::verified, u"", "docs.tar"},
    {"setup.msi", &analyseCompoundFile, raw_type::msi, RawHitStatus::verified, u"", "docs.tar"},
    {"storage.cfb", &analyseCompoundFile, noRawType, RawHitStatus::verified, u"", "docs.tar"},
};

// Each case paired with a unit size.
class ArchiveFile : public testing::TestWithParam<std::tuple<ArchiveCase, std::uint32_t>> {};

// Each archive is sized to its last byte, typed and named, whatever follows
// it at the next unit: another ZIP behind a ZIP, a TAR (whose zero blocks a
// walk running on would take) behind the others.
TEST_P(ArchiveFile, IsSizedToItsEndAndTyped) {
  const auto& [sample, unitBytes] = GetParam();
  const std::vector<std::uint8_t> file = archiveSample(sample.file);
  ASSERT_FALSE(file.empty());
  // The sample goes between noise drawn from a fixed seed, with its follower at the next unit
  // behind it; placed.offset is where the sample starts.
  const test::PlacedFile placed = test::placeBetweenNoise(file, archiveSample(sample.follower), unitBytes, 0xa4c);

  const test::AnalysedHit hit = analyseHit(placed.volume.bytes(), unitBytes, placed.offset, sample.analyser);
  // Exactly the file's bytes, not rounded up to a unit, so neither the noise nor the follower may
  // be counted.
  EXPECT_EQ(hit.size, file.size());
  EXPECT_EQ(hit.outcome.status, sample.status);
  EXPECT_EQ(hit.outcome.refinedType, sample.refinedType);
  EXPECT_EQ(hit.outcome.foundName.text(), sample.name);
}

// Each case runs at both 512-byte and 4,096-byte units.
INSTANTIATE_TEST_SUITE_P(Samples, ArchiveFile,
                         testing::Combine(testing::ValuesIn(archiveCases), testing::Values(512u, 4096u)),
                         test::sampleCaseName<ArchiveCase>);

// Every sample in one volume, in a shuffled order, some back to back and
// some after a gap of noise of a random number of units: each is sized to
// its last byte where it lies, whatever lies before and after it.
TEST(ArchiveVolume, EverySampleIsSizedWhereverItLies) {
  std::vector<const ArchiveCase*> order;
  for (const ArchiveCase& sample : archiveCases) order.push_back(&sample);
  // A fixed-seed linear congruential generator, so the order and the gaps are the same every run;
  // next keeps the high bits of the state.
  std::uint32_t random = 0x2545F491;
  const auto next = [&random] {
    random = random * 1'103'515'245u + 12'345u;
    return random >> 16;
  };
  // A Fisher–Yates shuffle: each position, counting down from the end, swaps with one at or before
  // it.
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[next() % i]);

  CarveVolume volume(512, 0xfeed);
  std::vector<std::pair<const ArchiveCase*, std::uint64_t>> placed;
  for (const ArchiveCase* sample : order) {
    // Two times in three, a gap of 1 to 40 units plus 0 to 511 bytes of noise precedes the file,
    // so 512 to 20,991 bytes. Otherwise the file follows the previous one directly.
    if (next() % 3 != 0) volume.addNoise(512 * (1 + next() % 40) + next() % 512);
    placed.emplace_back(sample, volume.addFile(archiveSample(sample->file)));
  }
  // Noise behind the last sample too, so no sample ends at the volume's end.
  volume.addNoise(4096);
  volume.endWithNoise();

  for (const auto& [sample, offset] : placed) {
    // All are analysed at 512-byte units, each from the offset addFile returned.
    const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, sample->analyser);
    EXPECT_EQ(hit.size, archiveSample(sample->file).size()) << sample->file << " at " << offset;
    EXPECT_EQ(hit.outcome.refinedType, sample->refinedType) << sample->file;
  }
}

// A volume holding `file` from its second unit on, then `tail` noise bytes.
struct Placed {
  // A volume of 512-byte units with its own noise seed.
  CarveVolume volume{512, 0x77};
  std::uint64_t offset = 0;
};

// The default tail of 8,192 bytes gives each analyser noise to read past the file.
Placed placeAlone(const std::vector<std::uint8_t>& file, std::size_t tail = 8192) {
  Placed placed;
  placed.volume.addNoise(512);
  placed.offset = placed.volume.addFile(file);
  placed.volume.addNoise(tail);
  placed.volume.endWithNoise();
  return placed;
}

test::AnalysedHit analyseAlone(const std::vector<std::uint8_t>& file, RawSizeAnalyser analyser) {
  Placed placed = placeAlone(file);
  return analyseHit(placed.volume.bytes(), 512, placed.offset, analyser);
}

// Patch helpers that write little-endian at `at` with no bounds check, so the field must lie
// inside the bytes.
void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  storeLittleEndian(bytes.data() + at, value);
}
void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  storeLittleEndian(bytes.data() + at, value);
}
void putU64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
  storeLittleEndian(bytes.data() + at, value);
}

// TAR ------------------------------------------------------------------------

TEST(Tar, AnArchiveWhoseEndBlocksWereOverwrittenEndsAtTheOverwrittenBlock) {
  std::vector<std::uint8_t> file = archiveSample("docs.tar");
  // docs/, docs/sub/, docs/sub/table.csv (3,413 bytes: 7 blocks), docs/notes.txt (3,240: 7 blocks)
  const std::size_t end = 4 * 512 + 14 * 512;
  // Cutting at 9,216 bytes, four headers plus fourteen data blocks, drops the end blocks and
  // leaves noise right after the last member.
  file.resize(end);
  const test::AnalysedHit hit = analyseAlone(file, &analyseTar);
  // One block past the members: 9,216 + 512 = 9,728.
  EXPECT_EQ(hit.size, end + 512);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
  // The last member's size led the walk to no header: only the members
  // before it and its own header may be skipped.
  EXPECT_EQ(hit.outcome.skipBytes, 5120u + 512);
}

TEST(Tar, AMemberCutByTheVolumeEndStopsThere) {
  const std::vector<std::uint8_t> file = archiveSample("docs.tar");
  CarveVolume volume(512);
  volume.addNoise(512);
  // 3 * 512 + 100 = 1,636 bytes after 512 bytes of noise make 2,148 bytes. The next line trims
  // them to 2,048, leaving the CSV's header but none of its data blocks.
  const std::uint64_t offset = volume.addFile(std::span(file).first(3 * 512 + 100));
  volume.bytes().resize(volume.bytes().size() / 512 * 512);
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analyseTar);
  // Only the bound is checked: whatever the walk makes of the cut member, it must stop at the
  // volume's end.
  EXPECT_LE(offset + hit.size, volume.bytes().size());
}

TEST(Tar, AHeaderWithoutUstarMagicIsOneBlock) {
  std::vector<std::uint8_t> file = archiveSample("docs.tar");
  // Byte 257 starts the ustar magic of the first header in the tar format; with it broken, only
  // that one block is sized.
  file[257] = 'X';
  const test::AnalysedHit hit = analyseAlone(file, &analyseTar);
  EXPECT_EQ(hit.size, 512u);
  EXPECT_EQ(hit.outcome.foundName.text(), u"docs.tar");
}

TEST(Tar, ASizeBeyondTheVolumeEndsTheWalkAtThatHeader) {
  std::vector<std::uint8_t> file = archiveSample("docs.tar");
  const std::string huge = "77777777777";  // 8 GiB - 1 in octal
  // Offset 124 of the third header, the CSV's, is its octal size field in the tar format. The walk
  // stops at that header, so the size covers the three headers: 3 * 512.
  std::copy(huge.begin(), huge.end(), file.begin() + 2 * 512 + 124);
  const test::AnalysedHit hit = analyseAlone(file, &analyseTar);
  EXPECT_EQ(hit.size, 3u * 512);
}

// 7z -------------------------------------------------------------------------

TEST(SevenZip, AStartHeaderThatDoesNotCheckIsAnEstimateWithinLimits) {
  std::vector<std::uint8_t> file = archiveSample("docs.7z");
  file[8] ^= 0xFF;  // the start header's CRC
  const test::AnalysedHit hit = analyseAlone(file, &analyse7z);
  // Despite the bad CRC, the size still comes from the start header's fields and matches the file.
  EXPECT_EQ(hit.size, file.size());
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);

  // Offset 12 holds the next header's offset in the 7z start header.
  putU64(file, 12, 600ull << 20);  // past the limit for an unchecked header
  EXPECT_EQ(analyseAlone(file, &analyse7z).size, rawSizeRejected);
}

TEST(SevenZip, FieldsBeyondTheVolumeAreRejectedWithoutWrapping) {
  std::vector<std::uint8_t> file = archiveSample("docs.7z");
  // The next header's offset and its size, at 20, sum past 64 bits: (2^64 - 9) + 64 wraps to 55,
  // which must not pass for a small size.
  putU64(file, 12, ~std::uint64_t{0} - 8);
  putU64(file, 20, 64);
  EXPECT_EQ(analyseAlone(file, &analyse7z).size, rawSizeRejected);
}

// CAB ------------------------------------------------------------------------

TEST(Cab, ReservedFieldsMustBeZeroAndTheSizeFitTheVolume) {
  std::vector<std::uint8_t> file = archiveSample("docs.cab");
  std::vector<std::uint8_t> reserved = file;
  // Bytes 4 to 7 of a CAB header are reserved in the format; a 1 there rejects the hit.
  reserved[4] = 1;
  EXPECT_EQ(analyseAlone(reserved, &analyseCab).size, rawSizeRejected);

  // Offset 8 is the cabinet's size. Near 4 GiB it passes the volume, so the size stops at the
  // volume's end and is only an estimate.
  putU32(file, 8, 0xFFFFFFF0);
  Placed placed = placeAlone(file);
  const test::AnalysedHit hit = analyseHit(placed.volume.bytes(), 512, placed.offset, &analyseCab);
  EXPECT_EQ(placed.offset + hit.size, placed.volume.bytes().size());
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

// Compound files ---------------------------------------------------------------

TEST(CompoundFile, OnlySectorShiftsOfNineAndTwelveAreAccepted) {
  for (std::uint16_t shift : {0, 8, 10, 11, 13, 31, 255}) {
    std::vector<std::uint8_t> file = archiveSample("storage.cfb");
    // Offset 30 holds the sector shift, where 9 and 12 mean 512-byte and 4,096-byte sectors; every
    // other value here is rejected.
    putU16(file, 30, shift);
    EXPECT_EQ(analyseAlone(file, &analyseCompoundFile).size, rawSizeRejected) << shift;
  }
}

TEST(CompoundFile, AnUnreadableAllocationTableGivesTheAddressableEstimate) {
  std::vector<std::uint8_t> file = archiveSample("storage.cfb");
  // Offset 76 is the first entry of the header's list of allocation-table sectors.
  putU32(file, 76, 0xFFFFFFF0);  // the first table sector lies nowhere
  // A tail of 128 units lets the estimate fit before the volume's end.
  Placed placed = placeAlone(file, 128 * 512);
  const test::AnalysedHit hit = analyseHit(placed.volume.bytes(), 512, placed.offset, &analyseCompoundFile);
  EXPECT_EQ(hit.size, 128u * 512);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

TEST(CompoundFile, ThePreCheckTestsTheClassIdsEnds) {
  const std::vector<std::uint8_t> file = archiveSample("storage.cfb");
  EXPECT_TRUE(isCompoundFileHeader(file));
  // Bytes 8 and 23 are the first and last bytes of the 16-byte class id at offset 8; 20 bytes are
  // too few to hold it.
  for (std::size_t at : {8, 23}) {
    std::vector<std::uint8_t> damaged = file;
    damaged[at] = 1;
    EXPECT_FALSE(isCompoundFileHeader(damaged)) << at;
  }
  EXPECT_FALSE(isCompoundFileHeader(std::span(file).first(20)));
}

// A directory entry named "Header2" (SolidWorks) or "HSF" (IronCAD) and a
// UTF-16 path after the directory: a SolidWorks part or assembly is named by
// the path's last component, another SolidWorks document stays unnamed; an
// IronCAD scene is named by the whole string holding its path.
TEST(CompoundFile, CadDocumentsAreTypedAndNamedByTheirPath) {
  struct Case {
    std::u16string_view stream;
    std::u16string_view path;
    RawTypeIndex type;
    std::u16string_view name;
  };
  const Case cases[] = {
      {u"Header2", u"C:\\work\\parts\\bracket.SLDPRT", raw_type::sldprt, u"bracket.SLDPRT"},
      {u"Header2", u"D:\\asm\\frame.sldasm", raw_type::sldasm, u"frame.sldasm"},
      {u"Header2", u"C:\\drawings\\plan.SLDDRW", raw_type::sldxxx, u""},
      {u"HSF", u"C:\\models\\pump.ics", raw_type::ics, u"C:\\models\\pump.ics"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = archiveSample("storage.cfb");
    // Offset 48 holds the first directory sector. Sector n starts at (n + 1) * 512 because the
    // 512-byte header comes first.
    const std::size_t directory = (std::size_t{loadLittleEndian<std::uint32_t>(file.data() + 48)} + 1) * 512;
    // The second 128-byte directory entry, after the root. Its name is 32 UTF-16 units,
    // zero-padded, with its byte length, terminator included, at offset 64; for "HSF" that is 2 *
    // (3 + 1) = 8.
    const std::size_t entry = directory + 128;
    for (std::size_t i = 0; i < 32; ++i) putU16(file, entry + 2 * i, i < c.stream.size() ? c.stream[i] : 0);
    putU16(file, entry + 64, static_cast<std::uint16_t>(2 * (c.stream.size() + 1)));
    const std::size_t path = directory + 512 + 1;  // odd: the text need not be aligned
    // The file grows when the path runs past its end.
    file.resize(std::max(file.size(), path + 2 * c.path.size() + 2));
    // Eight zero bytes right before the path, so the text begins after zeros.
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(path - 8), file.begin() + static_cast<std::ptrdiff_t>(path),
              0);
    for (std::size_t i = 0; i < c.path.size(); ++i) putU16(file, path + 2 * i, c.path[i]);
    const test::AnalysedHit hit = analyseAlone(file, &analyseCompoundFile);
    EXPECT_EQ(hit.outcome.refinedType, c.type) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(hit.outcome.foundName.text(), c.name);
  }
}

// ISO 9660 -------------------------------------------------------------------

std::uint64_t isoLength() {
  // The image's full length, kept as a number in a text file beside the descriptor sample.
  std::ifstream in(test::sourcePath("tests/carving/formats/archives/data/disc.iso.length"));
  std::uint64_t length = 0;
  in >> length;
  return length;
}

TEST(Iso, IsSizedFromItsDescriptorAndNamedAfterItsVolume) {
  const std::vector<std::uint8_t> descriptor = archiveSample("disc.iso.pvd");
  ASSERT_EQ(descriptor.size(), 2048u);
  const std::uint64_t length = isoLength();
  ASSERT_GT(length, 32768u);
  CarveVolume volume(2048);
  volume.addNoise(2048);
  const std::uint64_t imageStart = volume.bytes().size();
  // Zeros from the image's start up to its descriptor, which sits at isoDescriptorOffset.
  volume.bytes().resize(imageStart + isoDescriptorOffset, 0);
  const std::uint64_t offset = volume.addFile(descriptor);
  // Zeros up to the image's stated length, so the expected size counts from the image's start, not
  // from the hit.
  volume.bytes().resize(imageStart + length, 0);
  volume.addNoise(4096);
  volume.endWithNoise();

  const test::AnalysedHit hit = analyseHit(volume.bytes(), 2048, offset, &analyseIso);
  EXPECT_EQ(hit.size, length);
  EXPECT_EQ(hit.outcome.foundName.text(), u"BACKUP_2023.iso");
}

TEST(Iso, AVolumeBeyondFourGibibytesIsSizedInSixtyFourBitsAndCutToTheVolume) {
  std::vector<std::uint8_t> descriptor = archiveSample("disc.iso.pvd");
  // Offset 80 is the volume space size. 3,000,000 * 2,048 = 6,144,000,000 bytes, which in 32 bits
  // would wrap to 1,849,032,704.
  putU32(descriptor, 80, 3'000'000);  // 3,000,000 blocks of 2,048 bytes: about 5.7 GiB
  CarveVolume volume(512);
  // Placing the descriptor at isoDescriptorOffset puts the image's start at the volume's start,
  // and resize fills the gap with zeros.
  volume.bytes().resize(isoDescriptorOffset);
  const std::uint64_t offset = volume.addFile(descriptor);
  volume.addNoise(1024);
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analyseIso);
  EXPECT_EQ(hit.size, volume.bytes().size());  // from the image's start, which is the volume's
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

TEST(Iso, ADescriptorNearTheVolumeStartDoesNotReachBeforeIt) {
  std::vector<std::uint8_t> descriptor = archiveSample("disc.iso.pvd");
  CarveVolume volume(512);
  // Only 1,024 bytes precede the descriptor, fewer than isoDescriptorOffset, so the image's start
  // would lie before the volume. The size is expected to begin at the volume's start instead.
  volume.addNoise(1024);
  const std::uint64_t offset = volume.addFile(descriptor);
  volume.addNoise(2048);
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analyseIso);
  EXPECT_EQ(hit.size, volume.bytes().size());
}

TEST(Iso, ATinyVolumeIsNoImage) {
  std::vector<std::uint8_t> descriptor = archiveSample("disc.iso.pvd");
  // A volume space size of 0 blocks.
  putU32(descriptor, 80, 0);
  EXPECT_EQ(analyseAlone(descriptor, &analyseIso).size, rawSizeRejected);
}

}  // namespace
}  // namespace orvicel
