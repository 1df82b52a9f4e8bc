// Cinema camera raw video: RED atoms, aligned or not, up to the end-of-file
// atom; Blackmagic boxes behind their "wide" box.
#include <gtest/gtest.h>

#include "carving/formats/audio_video/camera_video.h"
#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

// Writes a big-endian size field and a four-byte name, then pads with 0x3C to storedBytes in all.
// The size field and the atom's length in the file can therefore differ; storedBytes must be at
// least 8.
ByteBuilder& redAtom(ByteBuilder& file, std::string_view name, std::uint32_t size, std::uint32_t storedBytes) {
  return file.bigEndian(size, 4).text(name).filler(storedBytes - 8, 0x3C);
}

TEST(R3d, AtomsUpToTheEndOfFileAtom) {
  ByteBuilder aligned;
  // Here the expected size counts each atom's stored length, not its size field: 4096 + 8192 +
  // 4096 = 16384 bytes.
  redAtom(aligned, "RED2", 0x200, 4096);
  redAtom(aligned, "RDVO", 5000, 8192);
  redAtom(aligned, "REOB", 24, 4096);
  ByteBuilder unaligned;
  redAtom(unaligned, "RED1", 0x200, 0x200);
  redAtom(unaligned, "RDA\x03", 1500, 1500);
  redAtom(unaligned, "REOB", 24, 24);
  ByteBuilder withoutEnd;
  redAtom(withoutEnd, "RED1", 0x200, 0x200);
  redAtom(withoutEnd, "RDVO", 1500, 1500);
  // A lowercase "rdvo" atom follows, which the expected size 0x200 + 1500 = 2012 leaves out.
  withoutEnd.bigEndian(100, 4).text("rdvo").filler(92);
  const SizeCase cases[] = {
      {"version 2, aligned", aligned.bytes, 4096 + 8192 + 4096},
      {"version 1", unaligned.bytes, 0x200 + 1500 + 24},
      {"no end atom", withoutEnd.bytes, 0x200 + 1500},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    MediaVolume volume;
    const std::uint64_t at = volume.addFile(c.file);
    // A second, aligned R3D placed right behind the file must not be counted into the hit.
    volume.addFileDirectlyBehind(aligned.bytes);
    volume.addNoise(1);
    const AnalysedHit hit = analyseHit(&analyseR3d, volume, at);
    EXPECT_EQ(hit.size, c.size);
    EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
  }
}

TEST(R3d, TagNames) {
  const std::pair<std::string_view, bool> cases[] = {
      {"RDVO", true}, {"R3D1", true}, {"RDA\x01", true}, {"RDA\x10", true},
      {"RDA\x11", false}, {"Rdvo", false}, {"XDVO", false}, {"R\x01" "DA", false},
  };
  for (const auto& [name, valid] : cases) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    EXPECT_EQ(isRedTagName(bytes, 0), valid) << name;
  }
}

TEST(Braw, BoxesBehindTheWideBox) {
  ByteBuilder file;
  file.bigEndian(8, 4).text("wide");
  file.bigEndian(8 + 3000, 4).text("mdat").filler(3000, 0x11);
  file.bigEndian(8 + 400, 4).text("moov").filler(400, 0x22);
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(file.bytes);
  // Sixteen zero bytes right behind must not extend the size, which is exactly the three boxes: 8
  // + 3008 + 408 = 3424 bytes.
  volume.addFileDirectlyBehind(std::vector<std::uint8_t>(16));
  volume.addNoise(1);
  const AnalysedHit hit = analyseHit(&analyseBraw, volume, at);
  EXPECT_EQ(hit.size, file.bytes.size());
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

}  // namespace
}  // namespace orvicel::test
