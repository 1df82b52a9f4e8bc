// Camera RAW types and preview locations from hand-made TIFF headers.
#include <gtest/gtest.h>

#include <string>

#include "carving/formats/pictures/camera_raw_kind.h"
#include "carving/types/catalogue.h"
#include "tests/carving/formats/pictures/analyser_bench.h"
#include "tests/carving/formats/pictures/tiff_builder.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using namespace std::string_literals;
using test::TiffField;

using test::bytesOf;

// One parameter of the suite: a label that becomes the test name, the fields of IFD0, and the
// expected extension with its dot, which the test strips before comparing.
struct KindCase {
  std::string_view what;
  std::vector<TiffField> fields;
  std::string_view extension;  // of the type chosen
};

// Make and Model as cameras write them: Model's text right behind Make's.
std::vector<TiffField> camera(const std::string& make, const std::string& model) {
  // The zero is part of each value, as TIFF text fields carry their terminator, so Make "SONY" is
  // stored as five bytes.
  return {{0x10F, make + '\0'}, {0x110, model + '\0'}};
}

// Takes the list by value and returns it with one field appended last, so a shared camera list is
// never changed and the extra tag comes after Make and Model.
std::vector<TiffField> with(std::vector<TiffField> fields, const TiffField& more) {
  fields.push_back(more);
  return fields;
}

// The model text decides within a maker: Sony "DSC-F828" gives .srf, "DSC-R1" .sr2, other Sony
// models .arw. Panasonic "-LX5" and "-LX100" give .rw2 but "-LX1" gives .raw. An unknown maker, or
// no maker at all, falls back to .tif. The DNG version tag outranks a Canon maker, and the Leaf
// text in the XMP field outranks an unknown maker.
const KindCase kindCases[] = {
    {"nikon", camera("NIKON CORPORATION", "NIKON D70"), ".nef"},
    {"nikon coolpix", camera("NIKON", "COOLPIX P7000"), ".nrw"},
    {"olympus", camera("OLYMPUS IMAGING CORP.", "E-M5"), ".orf"},
    {"sony", camera("SONY", "DSLR-A700"), ".arw"},
    {"sony f828", camera("SONY", "DSC-F828"), ".srf"},
    {"sony r1", camera("SONY", "DSC-R1"), ".sr2"},
    {"canon", camera("Canon", "Canon EOS 5D"), ".cr2"},
    {"epson", camera("SEIKO EPSON CORP.", "R-D1"), ".erf"},
    {"hasselblad", camera("Hasselblad", "H3D"), ".3fr"},
    {"kodak", camera("Kodak", "EasyShare"), ".kdc"},
    {"kodak dc25", camera("Kodak", "DC25"), ".k25"},
    {"kodak dsc", camera("Kodak", "DCS Pro DSC"), ".dcr"},
    {"leica", camera("Leica Camera AG", "M9"), ".dng"},
    {"mamiya", camera("Mamiya", "ZD"), ".mef"},
    {"panasonic", camera("Panasonic", "FZ8"), ".raw"},
    {"panasonic dmc", camera("Panasonic", "DMC-G1"), ".rw2"},
    {"panasonic lx5", camera("Panasonic", "-LX5"), ".rw2"},
    {"panasonic lx100", camera("Panasonic", "-LX100"), ".rw2"},
    {"panasonic lx1", camera("Panasonic", "-LX1"), ".raw"},
    {"pentax", camera("PENTAX Corporation", "K10D"), ".pef"},
    {"samsung", camera("SAMSUNG", "NX100"), ".srw"},
    {"gopro", camera("GoPro", "HERO5"), ".gpr"},
    {"unknown maker", camera("Acme Optics", "Model 1"), ".tif"},
    {"no tags", {{0x100, "", 640}}, ".tif"},
    {"dng version wins over the maker", with(camera("Canon", "Canon EOS 5D"), {0xC612, "", 0x00000401}), ".dng"},
    {"leaf in the xmp", with(camera("Acme", "X"), {0x2BC, "<x:xmpmeta>Leaf Aptus</x:xmpmeta>"s}), ".mos"},
};

class CameraRawKindCase : public ::testing::TestWithParam<KindCase> {};

TEST_P(CameraRawKindCase, FollowsTheMakerTags) {
  // Every case is laid out in both byte orders, so the lookup must read tags and counts through
  // the header's order; the streamed flag names the failing order.
  for (const bool bigEndian : {false, true}) {
    // The double braces make one directory spec holding the case's fields.
    const auto bytes = bytesOf(test::tiffWith(bigEndian, {{GetParam().fields}}));
    const auto kind = cameraRawKind(TiffHeader(bytes));
    ASSERT_TRUE(kind.has_value());
    // substr(1) drops the leading dot of the expected extension.
    EXPECT_EQ(findRawType(kind->type)->extensionNarrow(), GetParam().extension.substr(1)) << bigEndian;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRawKindCase, ::testing::ValuesIn(kindCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.what); });

TEST(CameraRawKind, ACanonCrwHeapIsTypedWithoutTags) {
  // Only the byte order mark, the HEAPCCDR text and filler: the type comes from these bytes with
  // no directory entries to read.
  const auto bytes = bytesOf("II\x1A\x00\x00\x00HEAPCCDR"s + std::string(32, '\xFF'));
  const auto kind = cameraRawKind(TiffHeader(bytes));
  ASSERT_TRUE(kind.has_value());
  EXPECT_EQ(findRawType(kind->type)->extensionNarrow(), "crw");
}

TEST(CameraRawKind, NamesThePreviewAndRefusesAnOverfullDirectory) {
  auto bytes = bytesOf(test::tiffWith(false, {{with(camera("NIKON", "D1"), {0x201, "", 0x1234}), false},
                                              {{{0x202, "", 99}}}}));
  bytes.push_back(0);
  auto kind = cameraRawKind(TiffHeader(bytes));
  ASSERT_TRUE(kind.has_value());
  // The offset is the 0x201 value from IFD0, 0x1234, with no length tag read beside it.
  EXPECT_EQ(kind->preview.offset, 0x1234u);
  EXPECT_EQ(kind->preview.length, 0u);  // IFD1 is not read for the type
  // Byte 8 is IFD0's entry count in this little-endian header; 65 makes the directory overfull,
  // and then neither the type nor the thumbnail lookup gives a result.
  bytes[8] = 65;
  EXPECT_FALSE(cameraRawKind(TiffHeader(bytes)).has_value());
  EXPECT_FALSE(exifThumbnailLocation(TiffHeader(bytes)).has_value());
}

TEST(ExifThumbnailLocation, LaterDirectoriesOverrideEarlierOnes) {
  // IFD0 names an EXIF directory and links to IFD1; the EXIF directory
  // gives the length, IFD1 the final offset.
  const std::vector<test::TiffDirectorySpec> directories{
      {{{0x201, "", 10}, {0x202, "", 20}, {0x8769, "", 0, 2}}, true},
      {{{0x201, "", 30}}, false},
      {{{0x202, "", 40}}, false},
  };
  // Worked values: IFD0's offset 10 is replaced by IFD1's 30, and its length 20 by the EXIF
  // directory's 40, so no value from IFD0 survives.
  const auto bytes = bytesOf(test::tiffWith(true, directories));
  const auto preview = exifThumbnailLocation(TiffHeader(bytes));
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(preview->offset, 30u);
  EXPECT_EQ(preview->length, 40u);
}

TEST(ExifThumbnailLocation, DirectoriesBeyondTheBytesGivenAreSkipped) {
  const std::vector<test::TiffDirectorySpec> directories{
      {{{0x201, "", 10}, {0x202, "", 20}}, true},
      {{{0x201, "", 30}, {0x202, "", 40}}, false},
  };
  const auto bytes = bytesOf(test::tiffWith(false, directories));
  // IFD1's count lies inside, its first entry half outside.
  const auto preview = exifThumbnailLocation(TiffHeader(std::span(bytes).first(8 + 30 + 2 + 6)));
  ASSERT_TRUE(preview.has_value());
  // IFD1 cannot be read, so IFD0's 10 and 20 stand: a cut directory is skipped rather than failing
  // the whole lookup.
  EXPECT_EQ(preview->offset, 10u);
  EXPECT_EQ(preview->length, 20u);
}

}  // namespace
}  // namespace orvicel
