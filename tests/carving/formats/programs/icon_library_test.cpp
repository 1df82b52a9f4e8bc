// Icon libraries built by hand: an NE header whose resource table lists
// icons and icon groups. The library ends with its furthest resource.
#include <gtest/gtest.h>

#include <vector>

#include "carving/formats/programs/icon_library.h"
#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

// Both fields count units of 2^shift bytes, so a resource ends at (offset + length) << shift.
struct Resource {
  std::uint16_t offset;  // in units of 2^shift bytes
  std::uint16_t length;
};

struct TypeRecord {
  std::uint16_t type;
  std::vector<Resource> resources;
};

constexpr std::uint32_t neAt = 0x80;
constexpr std::uint32_t tableAt = 0xC0;

// Lays out the MZ stub and the NE header, then a resource table made of the shift, one record per
// type, a zero type that ends the table, and behindTable. The result is padded with 0xA5 up to
// fileBytes.
std::vector<std::uint8_t> iconLibrary(std::uint8_t shift, const std::vector<TypeRecord>& records,
                                      std::string_view behindTable, std::size_t fileBytes) {
  ByteBuilder builder;
  // "MZ" plus 58 filler bytes puts the 4-byte NE offset at byte 60.
  builder.text("MZ").filler(58).littleEndian(neAt, 4);
  // Byte 36 of the NE header holds the table's offset from the NE header, here 0x40.
  builder.filler(neAt - builder.bytes.size()).text("NE").filler(34).littleEndian(tableAt - neAt, 2);
  builder.filler(tableAt - builder.bytes.size()).littleEndian(shift, 2);
  for (const auto& [type, resources] : records) {
    builder.littleEndian(type, 2).littleEndian(resources.size(), 2).filler(4);
    // Each resource takes 12 bytes: its offset, its length and 8 bytes of 0x11.
    for (const auto& [offset, length] : resources) builder.littleEndian(offset, 2).littleEndian(length, 2).filler(8, 0x11);
  }
  builder.littleEndian(0, 2).text(behindTable);
  // The std::min makes the padding zero when the built bytes already reach fileBytes.
  builder.filler(fileBytes - std::min(fileBytes, builder.bytes.size()), 0xA5);
  return builder.bytes;
}

// With shift 4, the icons end at (0x30 + 0x18) * 16 = 0x480 and the group ends at (0x50 + 1) * 16
// = 0x510. The group is the furthest resource, so 0x510 is the expected size.
const std::vector<TypeRecord> iconsAndGroup = {
    {0x8003, {{0x20, 0x10}, {0x30, 0x18}}},
    {0x800E, {{0x50, 0x01}}},
};

TEST(IconLibrary, EndsWithItsFurthestResource) {
  const SizeCase cases[] = {
      {"icons and a group, 16-byte units", iconLibrary(4, iconsAndGroup, "\x03ICL", 0x510), 0x510},
      {"empty name table", iconLibrary(4, iconsAndGroup, std::string_view("\0\0\0\0", 4), 0x510), 0x510},
      {"byte units", iconLibrary(0, {{0x8003, {{0x200, 0x100}, {0x300, 0x80}}}}, "\x03ICL", 0x380), 0x380},
      {"an unknown resource type", iconLibrary(4, {{0x8002, {{0x20, 0x10}}}}, "\x03ICL", 0x400), rawSizeRejected},
      {"a shift past 16", iconLibrary(17, iconsAndGroup, "\x03ICL", 0x510), rawSizeRejected},
      {"garbage behind the records", iconLibrary(4, iconsAndGroup, "\x07XYZ", 0x510), rawSizeRejected},
      {"no resources", iconLibrary(4, {}, "\x03ICL", 0x200), rawSizeRejected},
  };
  for (const auto& [what, file, size] : cases) {
    // Each case runs on both unit sizes, with one noise unit before the file and noise behind it.
    for (const std::uint32_t unitBytes : {512u, 4096u}) {
      MediaVolume volume(unitBytes, 6);
      volume.addNoise(1);
      const std::uint64_t at = volume.addFile(file);
      volume.addNoise(3);
      EXPECT_EQ(analyseHit(&analyseIcl, volume, at, 1).size, size) << what << " on " << unitBytes;
    }
  }
}

TEST(IconLibrary, CutByTheVolumeEndIsAnEstimate) {
  // A 256-byte unit shift puts the icons at 16 MiB, past a small volume.
  const auto file = iconLibrary(16, {{0x8003, {{0x100, 0x1}}}}, "\x03ICL", 0x200);
  MediaVolume volume(512, 2);
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(8);
  const AnalysedHit hit = analyseHit(&analyseIcl, volume, at);
  // The size runs from the library's start to the volume's last whole unit.
  EXPECT_EQ(hit.size, volume.wholeUnitBytes() - at);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
}

}  // namespace
}  // namespace orvicel::test
