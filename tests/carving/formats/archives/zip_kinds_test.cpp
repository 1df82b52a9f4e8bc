// The kinds of ZIP packages told by their first bytes, each marker at the
// edge of its window and one byte past it.
#include "carving/formats/archives/zip_kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/types/catalogue.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using Unit = std::array<std::uint8_t, 512>;

// Returns a 512-byte unit that starts with the local header signature PK 3 4, is zero elsewhere,
// and holds `text` from `offset`; callers keep offset plus the text's length within 512.
Unit unitWith(std::size_t offset, std::string_view text) {
  Unit unit{};
  unit[0] = 'P';
  unit[1] = 'K';
  unit[2] = 3;
  unit[3] = 4;
  std::copy(text.begin(), text.end(), unit.begin() + static_cast<std::ptrdiff_t>(offset));
  return unit;
}

struct MarkerCase {
  std::string_view text;
  std::size_t lastOffset;  // the last offset at which the marker still counts
  RawTypeIndex type;
};

// Each lastOffset is its window's end minus the marker's length, so the marker's last byte lands
// on the window's last byte. "[Active]" at 128 - 8 = 120 fills bytes 120 to 127. A sum such as 16
// + 64 - 13 names a window that starts at 16 and is 64 bytes long.
const MarkerCase markerCases[] = {
    {"[Active]", 128 - 8, raw_type::f3d},
    {".cpg", 256 - 4, raw_type::shapefileZip},
    {"gis_", 256 - 4, raw_type::shapefileZip},
    {"PXR-USDC", 128 - 8, raw_type::usdz},
    {"Content/BinaryStylesheet", 128 - 24, raw_type::guitarPro},
    {"3dmodel.model", 96 - 13, raw_type::threeMf},
    {"3D/Textures", 96 - 11, raw_type::threeMf},
    {"vnd.makemusic", 16 + 64 - 13, raw_type::musx},
    {"/epu", 16 + 64 - 4, raw_type::epub},
    {"AndroidManifest.xml", 16 + 128 - 19, raw_type::apk},
    {".nuspec", 64 + 384 - 7, raw_type::nupkg},
    {".app/", 64 + 384 - 5, raw_type::ipa},
    {"META-INF/", 64 - 9, raw_type::jar},
    {".class", 512 - 6, raw_type::jar},
    {"Metadata/Job_PT.xml", 64 - 19, raw_type::xps},
    {"sweethome", 32 + 64 - 9, raw_type::sh3d},
    {".xfl", 32 + 128 - 4, raw_type::fla},
    {"corel.draw", 256 - 10, raw_type::cdr},
    {"Header/universalpositioningX", 512 - 28, raw_type::artx},
    {"-idml-", 32 + 64 - 6, raw_type::idml},
};

class ZipStartMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(ZipStartMarker, CountsUpToTheEndOfItsWindowOnly) {
  const MarkerCase& marker = GetParam();
  EXPECT_EQ(zipKindFromStart(unitWith(marker.lastOffset, marker.text)), marker.type);
  // One byte later the marker crosses its window's end and must give no kind. The check is skipped
  // where the shifted marker would not fit in the unit. For example, ".class" at 506 already ends
  // on byte 511.
  if (marker.lastOffset + 1 + marker.text.size() <= 512) {
    EXPECT_EQ(zipKindFromStart(unitWith(marker.lastOffset + 1, marker.text)), noRawType);
  }
}

INSTANTIATE_TEST_SUITE_P(Markers, ZipStartMarker, testing::ValuesIn(markerCases), [](const auto& suiteCase) {
  // Appending the parameter index keeps every generated test name unique.
  return test::caseName(suiteCase.param.text) + std::to_string(suiteCase.index);
});

TEST(ZipStartMarker, MarkersWithAStartDoNotCountBeforeIt) {
  // Each marker sits one byte before its window's start: 16 for "/epu", 64 for ".nuspec", 32 for
  // "-idml-".
  EXPECT_EQ(zipKindFromStart(unitWith(15, "/epu")), noRawType);
  EXPECT_EQ(zipKindFromStart(unitWith(63, ".nuspec")), noRawType);
  EXPECT_EQ(zipKindFromStart(unitWith(31, "-idml-")), noRawType);
}

TEST(ZipStartMarker, AFirstMemberNamedModelIsAnAmigaDiskFile) {
  // Offset 30 is where the first member's name begins, behind a local header's 30-byte fixed part.
  // So "model.adf" counts only as that name, not one byte later.
  EXPECT_EQ(zipKindFromStart(unitWith(30, "model.adf")), raw_type::adf);
  EXPECT_EQ(zipKindFromStart(unitWith(31, "model.adf")), noRawType);
}

struct OpenDocumentCase {
  std::string_view mimetype;
  RawTypeIndex type;
};

const OpenDocumentCase openDocumentCases[] = {
    {"text-template", raw_type::ott},
    {"presentation-template", raw_type::otp},
    {"spreadsheet-template", raw_type::ots},
    {"image-template", raw_type::oti},
    {"graphics-template", raw_type::otg},
    {"formula-template", raw_type::otf},
    {"chart-template", raw_type::otc},
    {"text-master", raw_type::odm},
    {"text-web", raw_type::oth},
    {"text", raw_type::odt},
    {"spreadsheet", raw_type::ods},
    {"presentation", raw_type::odp},
    {"chart", raw_type::odc},
    {"database", raw_type::odb},
    {"image", raw_type::odi},
    {"graphics", raw_type::odg},
    {"formula", raw_type::odt},
};

class OpenDocumentKind : public testing::TestWithParam<OpenDocumentCase> {};

TEST_P(OpenDocumentKind, FollowsTheMimetypeMember) {
  // The member name is directly followed by its content, as when "mimetype" is the first member
  // and is stored.
  const std::string member =
      std::string("mimetypeapplication/vnd.oasis.opendocument.") + std::string(GetParam().mimetype);
  // Both entry points must agree on the kind, and the next line requires every OpenDocument kind
  // to be sized by its end record.
  EXPECT_EQ(openDocumentKind(unitWith(30, member)), GetParam().type);
  EXPECT_EQ(zipKindFromStart(unitWith(30, member)), GetParam().type);
  EXPECT_TRUE(zipKindSizedByEndRecord(GetParam().type));
}

INSTANTIATE_TEST_SUITE_P(Mimetypes, OpenDocumentKind, testing::ValuesIn(openDocumentCases),
                         [](const auto& suiteCase) { return test::caseName(suiteCase.param.mimetype); });

TEST(OpenDocumentKind, NeedsTheMimetypeWithinItsWindow) {
  // The window runs from 16 for 256 bytes, so the 13-byte "opendocument." can start no later than
  // 259. With only zero bytes after it, the marker alone gives odt.
  EXPECT_EQ(openDocumentKind(unitWith(16 + 256 - 13, "opendocument.")), raw_type::odt);
  EXPECT_EQ(openDocumentKind(unitWith(16 + 256 - 12, "opendocument.")), noRawType);
  EXPECT_EQ(openDocumentKind(unitWith(15, "opendocument.")), noRawType);
}

TEST(ZipKinds, OnlyStreamedKindsAreSizedByTheirEndRecord) {
  // Kinds whose packages are not streamed, and no kind at all, must not be sized by their end
  // record.
  EXPECT_FALSE(zipKindSizedByEndRecord(raw_type::jar));
  EXPECT_FALSE(zipKindSizedByEndRecord(raw_type::docx));
  EXPECT_FALSE(zipKindSizedByEndRecord(noRawType));
  EXPECT_TRUE(zipKindSizedByEndRecord(raw_type::threeMf));
}

// The refinement targets are the catalogue's records of those labels.
TEST(ArchiveTypeIndexes, NameTheCatalogueRecordsOfTheirLabels) {
  // Each raw_type index is paired with the label its catalogue record must carry.
  const std::pair<RawTypeIndex, std::string_view> rows[] = {
      {raw_type::odt, "ODT"},
      {raw_type::fla, "FLA"},
      {raw_type::uleadDat, "ULEAD-DAT"},
      {raw_type::thumbsDb, "THUMBS.DB"},
      {raw_type::max3ds, "MAX"},
      {raw_type::docx, "DOCX"},
      {raw_type::xps, "XPS"},
      {raw_type::sldprt, "SLDPRT"},
      {raw_type::kmz, "KMZ"},
      {raw_type::adf, "ADF"},
      {raw_type::guitarPro, "GP"},
      {raw_type::usdz, "USDZ"},
      {raw_type::apk, "APK"},
      {raw_type::lottie, "LOTTIE"},
      {raw_type::odp, "ODP"},
      {raw_type::otc, "OTC"},
      {raw_type::odg, "ODG"},
      {raw_type::xpi, "XPI"},
      {raw_type::ipa, "IPA"},
      {raw_type::shapefileZip, "SHAPEFILE.ZIP"},
      {raw_type::ics, "ICS"},
      {raw_type::exb, "EXB"},
      {raw_type::rvt, "RVT"},
      {raw_type::emb, "EMB"},
      {raw_type::threeMf, "3MF"},
      {raw_type::sh3d, "SH3D"},
      {raw_type::musx, "MUSX"},
      {raw_type::epub, "EPUB"},
      {raw_type::nupkg, "NUPKG"},
      {raw_type::f3d, "F3D"},
      {raw_type::idml, "IDML"},
      {raw_type::artx, "ARTX"},
      {raw_type::msi, "MSI"},
      {raw_type::vsd, "VSD"},
      {raw_type::mdb, "MDB"},
      {raw_type::xls, "XLS"},
      {raw_type::ppt, "PPT"},
      {raw_type::doc, "DOC"},
      {raw_type::ilg, "ILG"},
      {raw_type::sldxxx, "SLDXXX"},
      {raw_type::sldasm, "SLDASM"},
      {raw_type::xlsx, "XLSX"},
      {raw_type::pptx, "PPTX"},
      {raw_type::jar, "JAR"},
      {raw_type::ods, "ODS"},
      {raw_type::ott, "OTT"},
      {raw_type::ots, "OTS"},
      {raw_type::otp, "OTP"},
      {raw_type::oti, "OTI"},
      {raw_type::oth, "OTH"},
      {raw_type::otg, "OTG"},
      {raw_type::otf, "OTF"},
      {raw_type::odb, "ODB"},
      {raw_type::odc, "ODC"},
      {raw_type::odm, "ODM"},
      {raw_type::odi, "ODI"},
  };
  for (const auto& [index, label] : rows) {
    const RawFileType* type = findRawType(index);
    // ASSERT ends the test at the first missing record, so the dereference below never sees null;
    // streaming the index names the failing row.
    ASSERT_NE(type, nullptr) << index;
    EXPECT_EQ(type->label.narrow(), label) << index;
  }
}

}  // namespace
}  // namespace orvicel
