// Plain TIFF files sized by their structure: samples written by
// ImageMagick (libtiff), which puts IFD0 behind the image data, and
// hand-laid layouts of the parts no tool here writes (EXIF, GPS and
// interoperability directories, sub-images, a JPEG thumbnail, free ranges).
// A TIFF whose structure does not size it is left to a camera item.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "carving/types/type_indexes.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using test::analyseHit;
using test::NoiseVolume;
using test::pictureSample;

RawTypeIndex tiffRowOf(std::span<const std::uint8_t> file) {
  return file[0] == 'M' ? raw_type::tiffMotorola : raw_type::tiffIntel;
}

struct TiffSampleCase {
  std::string_view file;
  std::string_view layout;
};

const TiffSampleCase tiffSampleCases[] = {
    {"strip.tif", "one uncompressed strip, IFD0 past 16 KiB"},
    {"far-directory.tif", "big-endian, IFD0 past the first 128 KiB"},
    {"lzw-strips.tif", "LZW strips"},
    {"motorola.tif", "big-endian Deflate strips"},
    {"tiles.tif", "Deflate tiles"},
    {"motorola-tiles.tif", "big-endian LZW tiles"},
    {"pages.tif", "three pages"},
};

class PlainTiffSample : public ::testing::TestWithParam<TiffSampleCase> {};

TEST_P(PlainTiffSample, EndsAtItsLastByteWithAnotherFileBehindIt) {
  const auto file = pictureSample(GetParam().file);
  ASSERT_FALSE(file.empty());
  const auto neighbour = pictureSample("camera.jpg");
  for (const std::uint32_t unitBytes : {512u, 4096u}) {
    NoiseVolume volume(8 + file.size() / unitBytes + neighbour.size() / unitBytes, unitBytes, 11);
    volume.place(volume.place(3, file), neighbour);
    const auto run = analyseHit(tiffRowOf(file), volume.bytes(), unitBytes, 3, 1);
    EXPECT_EQ(run.size, file.size()) << unitBytes;
    EXPECT_EQ(run.outcome.refinedType, raw_type::tiffPhoto) << unitBytes;
    EXPECT_EQ(run.outcome.cameraItemType, noRawType) << unitBytes;
  }
}

TEST_P(PlainTiffSample, CutByTheVolumesEndIsLeftToACameraItem) {
  const auto file = pictureSample(GetParam().file);
  // The volume ends one unit before the file does.
  const std::size_t kept = (file.size() - 1) / 512;
  if (kept == 0) GTEST_SKIP() << "the file fits one unit";
  NoiseVolume volume(2 + kept, 512, 4);
  volume.place(2, file);
  const auto run = analyseHit(tiffRowOf(file), volume.bytes(), 512, 2, 1);
  if (run.size == rawSizeRejected) return;  // IFD0 itself lay in the part cut off
  EXPECT_EQ(run.size, 512u);
  EXPECT_EQ(run.outcome.cameraItemType, raw_type::tiffPhoto);
}

INSTANTIATE_TEST_SUITE_P(Files, PlainTiffSample, ::testing::ValuesIn(tiffSampleCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.file); });

TEST(PlainTiffSamples, BackToBackEachEndsAtItsLastByte) {
  std::vector<std::vector<std::uint8_t>> files;
  std::size_t units = 4;
  for (const TiffSampleCase& sample : tiffSampleCases) {
    files.push_back(pictureSample(sample.file));
    units += files.back().size() / 512 + 1;
  }
  NoiseVolume volume(units, 512, 12);
  std::vector<std::size_t> starts;
  std::size_t unit = 1;
  for (const auto& file : files) {
    starts.push_back(unit);
    unit = volume.place(unit, file);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(analyseHit(tiffRowOf(files[i]), volume.bytes(), 512, starts[i], 4).size, files[i].size())
        << tiffSampleCases[i].file;
  }
}

// A TIFF laid out field by field at the offsets a case names; what lies
// between the parts is left zero.
class TiffLayout {
 public:
  struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // the value, or the offset of the values
  };

  TiffLayout(bool bigEndian, std::uint32_t firstDirectory) : bigEndian_(bigEndian) {
    put(0, bigEndian ? std::string("MM\x00\x2A", 4) : std::string("II\x2A\x00", 4));
    put32(4, firstDirectory);
  }

  TiffLayout& directory(std::uint32_t at, const std::vector<Entry>& entries, std::uint32_t next = 0) {
    put16(at, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t place = at + 2;
    for (const Entry& entry : entries) {
      put16(place, entry.tag);
      put16(place + 2, entry.type);
      put32(place + 4, entry.count);
      // A SHORT value held in the entry sits in its first two bytes.
      if (entry.type == 3 && entry.count == 1) {
        put16(place + 8, entry.value);
        put16(place + 10, 0);
      } else {
        put32(place + 8, entry.value);
      }
      place += 12;
    }
    put32(place, next);
    return *this;
  }
  // LONG values at `at`.
  TiffLayout& longs(std::uint32_t at, const std::vector<std::uint32_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) put32(at + static_cast<std::uint32_t>(i) * 4, values[i]);
    return *this;
  }
  // The last byte of some data (image data, a thumbnail) at `at`.
  TiffLayout& dataEndingAt(std::uint32_t end) {
    grow(end);
    return *this;
  }

  std::vector<std::uint8_t> bytes() const { return {bytes_.begin(), bytes_.end()}; }

 private:
  void grow(std::size_t size) {
    if (bytes_.size() < size) bytes_.resize(size, '\0');
  }
  void put(std::uint32_t at, const std::string& text) {
    grow(at + text.size());
    bytes_.replace(at, text.size(), text);
  }
  void put16(std::uint32_t at, std::uint32_t v) {
    put(at, bigEndian_ ? std::string{char(v >> 8), char(v)} : std::string{char(v), char(v >> 8)});
  }
  void put32(std::uint32_t at, std::uint32_t v) {
    put(at, bigEndian_ ? std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}
                       : std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)});
  }

  bool bigEndian_;
  std::string bytes_;
};

constexpr std::uint16_t shortType = 3;
constexpr std::uint16_t longType = 4;
constexpr std::uint16_t asciiType = 2;
constexpr std::uint16_t ifdType = 13;

struct LayoutCase {
  std::string_view what;
  TiffLayout (*build)(bool bigEndian);
  std::optional<std::uint64_t> size;  // none: left to a camera item
};

TiffLayout stripsAndExif(bool be) {
  // One strip at 8..1008, IFD0 behind it naming an EXIF directory whose
  // ASCII value lies farthest.
  TiffLayout tiff(be, 1008);
  tiff.directory(1008, {{0x111, longType, 1, 8}, {0x117, longType, 1, 1000}, {0x8769, longType, 1, 1100}});
  tiff.directory(1100, {{0x9003, asciiType, 20, 1200}});
  return tiff.dataEndingAt(1220);
}

TiffLayout shortOffsetsInTheEntry(bool be) {
  // Two SHORT strip offsets (100, 300) and lengths (50, 20) held in their
  // entries, the first value in the entry's first two bytes: the second
  // strip ends at 320.
  TiffLayout tiff(be, 8);
  const std::uint32_t offsets = be ? (100u << 16 | 300u) : (300u << 16 | 100u);
  const std::uint32_t lengths = be ? (50u << 16 | 20u) : (20u << 16 | 50u);
  tiff.directory(8, {{0x111, shortType, 2, offsets}, {0x117, shortType, 2, lengths}});
  return tiff.dataEndingAt(320);
}

TiffLayout manyTilesOutOfLine(bool be) {
  // Tile offsets and lengths as arrays behind the directory; the farthest
  // tile is not the last one named.
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x144, longType, 3, 100}, {0x145, longType, 3, 120}});
  tiff.longs(100, {200, 900, 400}).longs(120, {100, 50, 100});
  return tiff.dataEndingAt(950);
}

TiffLayout subImagesAndThumbnail(bool be) {
  // IFD0 names two sub-images; IFD1 behind it holds a JPEG thumbnail.
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x14A, ifdType, 2, 60}}, 400);
  tiff.longs(60, {100, 200});
  tiff.directory(100, {{0x111, longType, 1, 1000}, {0x117, longType, 1, 500}});
  tiff.directory(200, {{0x111, longType, 1, 1500}, {0x117, longType, 1, 700}});
  tiff.directory(400, {{0x201, longType, 1, 2200}, {0x202, longType, 1, 300}});
  return tiff.dataEndingAt(2500);
}

TiffLayout gpsInteroperabilityAndFree(bool be) {
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x8825, longType, 1, 100}, {0x8769, longType, 1, 200}, {0x120, longType, 1, 600},
                     {0x121, longType, 1, 100}});
  tiff.directory(100, {{0x0002, 5, 3, 400}});  // GPS latitude, three RATIONALs
  tiff.directory(200, {{0xA005, longType, 1, 300}});
  tiff.directory(300, {{0x0001, asciiType, 4, 0}});
  return tiff.dataEndingAt(700);
}

TiffLayout unknownTypeIgnored(bool be) {
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x111, longType, 1, 100}, {0x117, longType, 1, 10}, {0x9999, 99, 1'000'000, 0xFFFFFF}});
  return tiff.dataEndingAt(110);
}

TiffLayout chainLoops(bool be) {
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x100, shortType, 1, 1}}, 100);
  tiff.directory(100, {{0x100, shortType, 1, 1}}, 8);
  return tiff;
}

TiffLayout offsetsWithoutLengths(bool be) {
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x111, longType, 1, 100}});
  return tiff.dataEndingAt(200);
}

TiffLayout stripPastTheVolume(bool be) {
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x111, longType, 1, 100}, {0x117, longType, 1, 0x7FFFFFFF}});
  return tiff;
}

TiffLayout lengthsOfAnotherCount(bool be) {
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x111, longType, 2, 100}, {0x117, longType, 1, 10}});
  tiff.longs(100, {200, 300});
  return tiff.dataEndingAt(310);
}

TiffLayout exifNamesItself(bool be) {
  TiffLayout tiff(be, 8);
  tiff.directory(8, {{0x8769, longType, 1, 100}});
  tiff.directory(100, {{0x8769, longType, 1, 100}});
  return tiff;
}

TiffLayout nestedTooDeep(bool be) {
  // Each directory names the next as its EXIF directory, six levels down.
  TiffLayout tiff(be, 8);
  for (std::uint32_t level = 0; level < 6; ++level) {
    tiff.directory(8 + level * 20, {{0x8769, longType, 1, 8 + (level + 1) * 20}});
  }
  tiff.directory(8 + 6 * 20, {{0x100, shortType, 1, 1}});
  return tiff;
}

const LayoutCase layoutCases[] = {
    {"strips and an exif directory", &stripsAndExif, 1220},
    {"short offsets in the entry", &shortOffsetsInTheEntry, 320},
    {"tiles out of line", &manyTilesOutOfLine, 950},
    {"sub images and a thumbnail", &subImagesAndThumbnail, 2500},
    {"gps interoperability and free ranges", &gpsInteroperabilityAndFree, 700},
    {"a type tiff does not define", &unknownTypeIgnored, 110},
    {"a directory chain that loops", &chainLoops, std::nullopt},
    {"strip offsets without lengths", &offsetsWithoutLengths, std::nullopt},
    {"a strip past the volume", &stripPastTheVolume, std::nullopt},
    {"lengths of another count", &lengthsOfAnotherCount, std::nullopt},
    {"an exif directory naming itself", &exifNamesItself, std::nullopt},
    {"directories nested too deep", &nestedTooDeep, std::nullopt},
};

class PlainTiffLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PlainTiffLayout, IsSizedByItsFarthestPartOrLeftToACameraItem) {
  for (const bool bigEndian : {false, true}) {
    const auto file = GetParam().build(bigEndian).bytes();
    NoiseVolume volume(16 + file.size() / 512, 512, 21);
    volume.place(1, file);
    const auto run = analyseHit(bigEndian ? raw_type::tiffMotorola : raw_type::tiffIntel, volume.bytes(), 512, 1, 1);
    if (GetParam().size) {
      EXPECT_EQ(run.size, *GetParam().size) << bigEndian;
      EXPECT_EQ(run.outcome.cameraItemType, noRawType) << bigEndian;
    } else {
      EXPECT_EQ(run.size, 512u) << bigEndian;
      EXPECT_EQ(run.outcome.cameraItemType, raw_type::tiffPhoto) << bigEndian;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlainTiffLayout, ::testing::ValuesIn(layoutCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.what); });

TEST(PlainTiffLayout, ACameraPhotoKeepsItsCameraItem) {
  // A Make tag of a camera maker: its structure may hide maker data
  // nothing names, so the next file ends it as before.
  TiffLayout tiff(false, 8);
  tiff.directory(8, {{0x10F, asciiType, 6, 100}, {0x111, longType, 1, 200}, {0x117, longType, 1, 10}});
  auto file = tiff.dataEndingAt(210).bytes();
  const std::string make = "NIKON";
  std::copy(make.begin(), make.end(), file.begin() + 100);
  NoiseVolume volume(8, 512, 2);
  volume.place(1, file);
  const auto run = analyseHit(raw_type::tiffIntel, volume.bytes(), 512, 1, 1);
  EXPECT_EQ(run.size, 512u);
  EXPECT_EQ(run.outcome.cameraItemType, raw_type::nef);
}

}  // namespace
}  // namespace orvicel
