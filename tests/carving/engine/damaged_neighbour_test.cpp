// A damaged file must not hide the intact file behind it. Each sample below
// is damaged one byte at a time (every byte, set to 00, 7F and FF: sizes
// shrunk, grown to the largest a 7-bit field holds, and grown) and carved
// by the real catalogue with an intact picture and sound right behind it:
// whatever the damage does to the damaged file's own item, the walk must
// still reach both neighbours and list them where they begin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/archives/rar_blocks.h"
#include "tests/carving/engine/engine_harness.h"
#include "tests/carving/engine/planted_heads.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

constexpr std::uint64_t leadingNoiseUnits = 3;

std::vector<std::uint8_t> sample(std::string_view path) {
  std::vector<std::uint8_t> bytes = readFileBytes(sourcePath(path));
  EXPECT_FALSE(bytes.empty()) << "no sample " << path;
  return bytes;
}

// The tar sample without the zeros that fill its last record: they are no
// field, and damaging each of them would only repeat one case.
std::vector<std::uint8_t> tarArchive() {
  std::vector<std::uint8_t> tar = sample("tests/carving/formats/archives/data/docs.tar");
  constexpr std::size_t endBlocks = 1024;
  std::size_t used = tar.size();
  while (used > 0 && tar[used - 1] == 0) --used;
  tar.resize(std::min(tar.size(), (used + 511) / 512 * 512 + endBlocks));
  return tar;
}

struct DamagedFamily {
  const char* name;
  std::vector<std::uint8_t> (*make)();
};

const DamagedFamily damagedFamilies[] = {
    {"Mp3WithId3v2Tag", [] { return sample("tests/carving/formats/audio_video/data/tagged.mp3"); }},
    {"Ogg", [] { return sample("tests/carving/formats/audio_video/data/tone.ogg"); }},
    {"Tar", tarArchive},
    {"Zip", [] { return sample("tests/carving/formats/archives/data/stored.zip"); }},
    {"Rar4", rar4Archive},
    {"Rar5", rar5Archive},
};

std::uint64_t unitsFor(std::size_t bytes) { return (bytes + unit - 1) / unit; }

struct Neighbour {
  RawTypeIndex type;
  std::uint64_t unit;
};

// The damaged file between noise with the intact picture and sound right
// behind it.
class DamagedNeighbourVolume {
 public:
  DamagedNeighbourVolume(std::span<const std::uint8_t> damaged, std::span<const std::uint8_t> picture,
                         std::span<const std::uint8_t> sound)
      : damagedUnit_(leadingNoiseUnits),
        pictureUnit_(damagedUnit_ + unitsFor(damaged.size())),
        soundUnit_(pictureUnit_ + unitsFor(picture.size())),
        units_(soundUnit_ + unitsFor(sound.size()) + 4),
        bytes_(units_ * unit) {
    std::mt19937 noise(7);
    for (std::uint8_t& byte : bytes_) byte = static_cast<std::uint8_t>(noise());
    place(damagedUnit_, damaged);
    place(pictureUnit_, picture);
    place(soundUnit_, sound);
  }

  // The damaged file's byte `offset` set to `value`.
  void damage(std::size_t offset, std::uint8_t value) { bytes_[damagedUnit_ * unit + offset] = value; }

  std::uint64_t units() const { return units_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<Neighbour> neighbours() const { return {{raw_type::jpg, pictureUnit_}, {raw_type::wav, soundUnit_}}; }

 private:
  void place(std::uint64_t atUnit, std::span<const std::uint8_t> file) {
    std::memcpy(bytes_.data() + atUnit * unit, file.data(), file.size());
  }

  std::uint64_t damagedUnit_;
  std::uint64_t pictureUnit_;
  std::uint64_t soundUnit_;
  std::uint64_t units_;
  std::vector<std::uint8_t> bytes_;
};

// The neighbours the carve of `volume` did not list where they begin.
std::vector<Neighbour> hiddenNeighbours(const DamagedNeighbourVolume& volume, const TestCatalogue& catalogue) {
  EngineHarness harness(volume.units(), catalogue);
  harness.volume = volume.bytes();
  harness.scanAll();
  std::vector<Neighbour> hidden;
  for (const Neighbour& neighbour : volume.neighbours()) {
    bool listed = false;
    for (const ScanEntry& entry : harness.items()) {
      listed = listed || (entry.sector.get() == neighbour.unit && entry.typeIndex.get() == neighbour.type);
    }
    if (!listed) hidden.push_back(neighbour);
  }
  return hidden;
}

class DamagedNeighbour : public testing::TestWithParam<DamagedFamily> {};

TEST_P(DamagedNeighbour, TheIntactSamplesBehindAnyOneDamagedByteAreCarved) {
  const std::vector<std::uint8_t> file = GetParam().make();
  const std::vector<std::uint8_t> picture = sample("tests/carving/formats/pictures/data/camera.jpg");
  const std::vector<std::uint8_t> sound = sample("tests/carving/formats/audio_video/data/tone.wav");
  const TestCatalogue catalogue;
  const DamagedNeighbourVolume intact(file, picture, sound);
  ASSERT_TRUE(hiddenNeighbours(intact, catalogue).empty()) << "the undamaged file already hides them";
  int failures = 0;
  for (std::size_t offset = 0; offset < file.size() && failures < 8; ++offset) {
    for (const std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
      if (value == file[offset]) continue;
      DamagedNeighbourVolume damaged = intact;
      damaged.damage(offset, value);
      for (const Neighbour& hidden : hiddenNeighbours(damaged, catalogue)) {
        ADD_FAILURE() << "byte " << offset << " set to " << int{value} << " hides the item of type " << hidden.type
                      << " at unit " << hidden.unit;
        ++failures;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, DamagedNeighbour, testing::ValuesIn(damagedFamilies),
                         [](const testing::TestParamInfo<DamagedFamily>& family) { return family.param.name; });

}  // namespace
}  // namespace orvicel::test
