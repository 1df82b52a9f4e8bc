// The ZIP analyser on packages cut short or damaged, and the ZIP finisher,
// over packages written by zip and by Python's zipfile.
#include "carving/formats/archives/zip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/formats/archives/zip_finisher.h"
#include "carving/reader/carve_source.h"
#include "core/little_endian.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/carving/formats/archives/carve_volume.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using test::analyseHit;
using test::archiveSample;
using test::CarveVolume;

// Offsets of the local file headers of a sample, in file order.
std::vector<std::size_t> localHeaders(const std::vector<std::uint8_t>& file) {
  static constexpr std::uint8_t signature[] = {'P', 'K', 3, 4};
  std::vector<std::size_t> offsets;
  for (auto at = file.begin();
       (at = std::search(at, file.end(), std::begin(signature), std::end(signature))) != file.end(); ++at) {
    offsets.push_back(static_cast<std::size_t>(at - file.begin()));
  }
  return offsets;
}

std::size_t centralDirectory(const std::vector<std::uint8_t>& file) {
  static constexpr std::uint8_t signature[] = {'P', 'K', 1, 2};
  return static_cast<std::size_t>(std::search(file.begin(), file.end(), std::begin(signature), std::end(signature)) -
                                  file.begin());
}

// A copy of the sample in a volume whose bytes from `cut` on (within the
// sample) are noise, as when another file overwrote the package's tail.
struct OverwrittenPackage {
  CarveVolume volume{512, 0xbad};
  std::uint64_t offset = 0;
};

OverwrittenPackage overwritten(const std::vector<std::uint8_t>& file, std::size_t cut) {
  OverwrittenPackage package;
  package.volume.addNoise(1024);
  package.offset = package.volume.addFile(std::span(file).first(cut));
  package.volume.addNoise(file.size() - cut + 4096);
  package.volume.endWithNoise();
  return package;
}

TEST(ZipCutShort, KeepsTheMembersWalkedAndResumesAtTheRecordBeforeTheLast) {
  const std::vector<std::uint8_t> file = archiveSample("deflated.zip");
  const std::vector<std::size_t> members = localHeaders(file);
  ASSERT_EQ(members.size(), 4u);  // docs/, docs/notes.txt, docs/sub/, docs/sub/table.csv
  OverwrittenPackage package = overwritten(file, centralDirectory(file));

  const test::AnalysedHit hit = analyseHit(package.volume.bytes(), 512, package.offset, &analyseZip);
  EXPECT_EQ(hit.size, centralDirectory(file));
  EXPECT_EQ(hit.outcome.status, RawHitStatus::cutShort);
  EXPECT_EQ(hit.outcome.resumeOffset, (members[2] + 511) / 512 * 512);
}

TEST(ZipCutShort, TwoMembersWalkedAreEstimatedWithoutResuming) {
  const std::vector<std::uint8_t> file = archiveSample("large.zip");
  const std::vector<std::size_t> members = localHeaders(file);
  ASSERT_EQ(members.size(), 3u);
  OverwrittenPackage package = overwritten(file, members[2]);

  const test::AnalysedHit hit = analyseHit(package.volume.bytes(), 512, package.offset, &analyseZip);
  EXPECT_EQ(hit.size, members[2]);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

TEST(ZipCutShort, ALoneShortRecordIsNoPackage) {
  const std::vector<std::uint8_t> file = archiveSample("deflated.zip");
  OverwrittenPackage package = overwritten(file, localHeaders(file)[1]);  // just the 35-byte "docs/" record
  EXPECT_EQ(analyseHit(package.volume.bytes(), 512, package.offset, &analyseZip).size, rawSizeRejected);
}

// Packages whose members carry their sizes in data descriptors are sized
// by their end record; without one, each member ends at the descriptor that
// repeats its packed size, and the walk keeps the members it passed. A
// ZIP64 member's descriptor holds 8-byte sizes.
TEST(ZipCutShort, AStreamedPackageWithoutEndRecordIsWalkedByItsDescriptors) {
  for (const char* name : {"streamed.zip", "template.ott", "streamed-zip64.zip"}) {
    const std::vector<std::uint8_t> file = archiveSample(name);
    OverwrittenPackage package = overwritten(file, centralDirectory(file));
    const test::AnalysedHit hit = analyseHit(package.volume.bytes(), 512, package.offset, &analyseZip);
    EXPECT_EQ(hit.size, centralDirectory(file)) << name;
    EXPECT_EQ(hit.outcome.status, RawHitStatus::cutShort) << name;
  }
}

// The end record found after a package cut short belongs to the package
// that follows it, whose directory does not fit this one: the cut package is
// walked by its descriptors instead of reaching into the next file.
TEST(ZipCutShort, AnotherPackagesEndRecordIsNotTaken) {
  const std::vector<std::uint8_t> file = archiveSample("template.ott");
  CarveVolume volume(512, 0x0dd);
  volume.addNoise(1024);
  const std::uint64_t offset = volume.addFile(std::span(file).first(centralDirectory(file)));
  volume.addFile(archiveSample("deflated.zip"));
  volume.addNoise(2048);
  volume.endWithNoise();
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analyseZip);
  EXPECT_EQ(hit.size, centralDirectory(file));
  EXPECT_NE(hit.outcome.status, RawHitStatus::verified);
}

// The volume ends inside the package: the size stops at the volume's end.
TEST(ZipCutShort, APackageCutByTheVolumeEndStopsThere) {
  const std::vector<std::uint8_t> file = archiveSample("large.zip");
  for (std::size_t kept : {std::size_t{4096}, file.size() - 100, file.size() - 10}) {
    CarveVolume volume(512);
    volume.addNoise(512);
    const std::uint64_t offset = volume.addFile(std::span(file).first(kept));
    volume.bytes().resize(volume.bytes().size() / 512 * 512);
    const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analyseZip);
    EXPECT_LE(offset + hit.size, volume.bytes().size()) << kept;
    EXPECT_NE(hit.outcome.status, RawHitStatus::verified) << kept;
  }
}

// A damaged member size cannot carry the package past its walk's limits.
TEST(ZipDamaged, AHugeMemberSizeEndsTheWalkAtThatMember) {
  std::vector<std::uint8_t> file = archiveSample("deflated.zip");
  const std::size_t second = localHeaders(file)[1];
  file[second + 21] = 0x7F;  // compressed size near 2 GiB
  CarveVolume volume(512);
  const std::uint64_t offset = volume.addFile(file);
  volume.addNoise(8192);
  volume.endWithNoise();
  const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analyseZip);
  EXPECT_EQ(hit.size, second);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

// A stored member just past the walk's member limit, then `follower` where
// the next record belongs: a central directory entry and the end record, or
// noise.
std::vector<std::uint8_t> packageWithHugeMember(bool directoryFollows) {
  constexpr std::uint32_t memberBytes = (100u << 20) + 1024;
  const std::string_view name = "big.bin";
  std::vector<std::uint8_t> file(30 + name.size() + memberBytes + 46 + name.size() + 22, 0);
  const auto put16 = [&file](std::size_t at, std::uint16_t value) { storeLittleEndian(file.data() + at, value); };
  const auto put32 = [&file](std::size_t at, std::uint32_t value) { storeLittleEndian(file.data() + at, value); };
  put32(0, 0x04034B50);
  put32(18, memberBytes);
  put32(22, memberBytes);
  put16(26, static_cast<std::uint16_t>(name.size()));
  std::copy(name.begin(), name.end(), file.begin() + 30);
  const std::size_t directory = 30 + name.size() + memberBytes;
  put32(directory, directoryFollows ? 0x02014B50 : 0x12345678);
  put32(directory + 20, memberBytes);
  put32(directory + 24, memberBytes);
  put16(directory + 28, static_cast<std::uint16_t>(name.size()));
  std::copy(name.begin(), name.end(), file.begin() + static_cast<std::ptrdiff_t>(directory + 46));
  const std::size_t end = directory + 46 + name.size();
  put32(end, 0x06054B50);
  put16(end + 8, 1);
  put16(end + 10, 1);
  put32(end + 12, static_cast<std::uint32_t>(end - directory));
  put32(end + 16, static_cast<std::uint32_t>(directory));
  return file;
}

TEST(ZipDamaged, AMemberPastTheLimitCountsOnlyWhenARecordFollowsIt) {
  for (const bool directoryFollows : {true, false}) {
    const std::vector<std::uint8_t> file = packageWithHugeMember(directoryFollows);
    CarveVolume volume(512);
    volume.addNoise(512);
    const std::uint64_t offset = volume.addFile(file);
    volume.addNoise(1024);
    volume.endWithNoise();
    const test::AnalysedHit hit = analyseHit(volume.bytes(), 512, offset, &analyseZip);
    EXPECT_EQ(hit.size, directoryFollows ? file.size() : rawSizeRejected) << directoryFollows;
  }
}

// The finisher types a plain ZIP by the names in its directory's tail.
struct FinisherCase {
  const char* file;
  RawTypeIndex type;
  std::u16string_view name;
};

class ZipFinisher : public testing::TestWithParam<FinisherCase> {};

TEST_P(ZipFinisher, TypesThePackageByItsDirectoryTail) {
  const std::vector<std::uint8_t> file = archiveSample(GetParam().file);
  CarveVolume volume(512);
  volume.addNoise(2048);
  const std::uint64_t offset = volume.addFile(file);
  volume.addNoise(2048);
  volume.endWithNoise();
  MemoryCarveSource source(volume.bytes(), 512);
  CarveReader reader(source);
  RawExplorationState exploration;
  exploration.countItem(GetParam().type);  // the new number follows the type's own count

  ScanEntry entry;
  entry.size.set(file.size());
  entry.sector.set(offset / 512);
  entry.typeIndex.set(raw_type::zip);
  setCarvedFileNumber(entry, 7);
  RawFinishing finishing{.entry = entry, .reader = reader, .exploration = exploration};
  finishZip(finishing);

  EXPECT_EQ(entry.typeIndex.get(), GetParam().type);
  EXPECT_EQ(finishing.refinedType, GetParam().type == raw_type::zip ? noRawType : GetParam().type);
  EXPECT_EQ(carvedFileNumber(entry), GetParam().type == raw_type::zip ? 7u : 2u);
  EXPECT_EQ(finishing.foundName.text(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Samples, ZipFinisher,
                         testing::Values(FinisherCase{"extension.xpi", raw_type::xpi, u""},
                                         FinisherCase{"bounce.lottie", raw_type::lottie, u"bounce.lottie"},
                                         FinisherCase{"large.zip", raw_type::zip, u""}),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.file); });

TEST(ZipFinisher, LeavesAnEntryTheAnalyserTyped) {
  const std::vector<std::uint8_t> file = archiveSample("extension.xpi");
  CarveVolume volume(512);
  volume.addFile(file);
  volume.endWithNoise();
  MemoryCarveSource source(volume.bytes(), 512);
  CarveReader reader(source);
  RawExplorationState exploration;
  ScanEntry entry;
  entry.size.set(file.size());
  entry.typeIndex.set(raw_type::jar);
  RawFinishing finishing{.entry = entry, .reader = reader, .exploration = exploration};
  finishZip(finishing);
  EXPECT_EQ(entry.typeIndex.get(), raw_type::jar);
  EXPECT_EQ(exploration.itemsCounted(raw_type::xpi), 0u);
}

}  // namespace
}  // namespace orvicel
