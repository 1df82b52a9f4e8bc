// Names of Office documents from their core properties.
#include "carving/formats/archives/ooxml_core_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/formats/archives/zip.h"
#include "tests/carving/formats/archives/carve_volume.h"

namespace orvicel {
namespace {

// Views the text as bytes without copying, so the cases can be written as string literals.
std::optional<std::u16string> titleOf(std::string_view xml) {
  return titleFromCoreXml({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
}

TEST(OoxmlCoreTitle, IsTheTitleOrElseTheTimeOfTheLastChange) {
  // A title of 251 characters yields no name, while 250 is kept in full, as the checks below the
  // loop show.
  const std::string longTitle(251, 'x');
  const struct {
    std::string_view xml;
    std::optional<std::u16string> title;
  } cases[] = {
      {"<cp:coreProperties><dc:title>Annual report</dc:title></cp:coreProperties>", u"Annual report"},
      {"<dc:title>Bericht f\xC3\xBCr M\xC3\xA4rz \xF0\x9F\x93\x88</dc:title>",
       u"Bericht f\u00FCr M\u00E4rz \U0001F4C8"},
      {"<dc:title></dc:title><dcterms:modified xsi:type=\"dcterms:W3CDTF\">2021-03-04T05:06:07Z</dcterms:modified>",
       u"2021-03-04_05-06-07"},
      {"<dcterms:modified>2020-01-02T03:04:05Z</dcterms:modified>", u"2020-01-02_03-04-05"},
      {"<dc:title>Unclosed title", std::nullopt},
      {"<dc:title>bad \xC3(</dc:title>", std::nullopt},
      {"<dc:title>cut \xE2\x82</dc:title>", std::nullopt},
      {"<cp:coreProperties/>", std::nullopt},
      {"<dc:title>Q&amp;A &lt;draft&gt; &quot;one&quot; &apos;two&apos;</dc:title>", u"Q&A <draft> \"one\" 'two'"},
      {"<dc:title>&#38; &#x263A; &#x1F4C8; &#65;</dc:title>", u"& \u263A \U0001F4C8 A"},
      {"<dc:title>&nbsp; &#0; &#xD800; &#x110000; & alone &amp</dc:title>", u"&nbsp; &#0; &#xD800; &#x110000; & alone &amp"},
      {"<dc:title>R&D; &#x0000000041;</dc:title>", u"R&D; &#x0000000041;"},
  };
  // A failing case prints its XML, so it can be told apart from the others.
  for (const auto& c : cases) EXPECT_EQ(titleOf(c.xml), c.title) << c.xml;
  EXPECT_FALSE(titleOf("<dc:title>" + longTitle + "</dc:title>").has_value());
  EXPECT_EQ(titleOf("<dc:title>" + longTitle.substr(1) + "</dc:title>")->size(), 250u);
}

// Without "[Content_Types].xml" a package is no Office document: its core
// properties give it no name and its members no Office type.
TEST(OoxmlCoreTitle, APackageWithoutContentTypesKeepsTheDefaultName) {
  // Takes a real document and breaks only its content types entry, so every other part of the
  // package stays as found.
  std::vector<std::uint8_t> file = test::archiveSample("report.docx");
  const std::string_view name = "[Content_Types].xml";
  // Changes every occurrence of the name, in both the local headers and the central directory.
  // Index 14 is the closing bracket, and it is overwritten in place so that no name length or
  // offset shifts. Incrementing after each match moves the search past it.
  for (auto at = file.begin(); (at = std::search(at, file.end(), name.begin(), name.end())) != file.end(); ++at) {
    at[14] = 'z';
  }
  // A PDF follows at the next unit boundary, so the zip's end has to be found rather than running
  // to the end of the volume.
  const test::PlacedFile placed = test::placeBetweenNoise(file, test::archiveSample("plain.pdf"), 512, 0x1ce);
  const test::AnalysedHit hit = test::analyseHit(placed.volume.bytes(), 512, placed.offset, &analyseZip);
  // The size still matches the whole file, so only the naming and typing change, not the zip walk.
  EXPECT_EQ(hit.size, file.size());
  EXPECT_TRUE(hit.outcome.foundName.empty());
  EXPECT_EQ(hit.outcome.refinedType, noRawType);
}

}  // namespace
}  // namespace orvicel
