// After a session load the counters come back from the items' names, so
// numbering goes on after the loaded items.
#include <gtest/gtest.h>

#include "carving/engine/raw_type_recount.h"
#include "carving/types/catalogue.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/engine/engine_harness.h"

namespace orvicel::test {
namespace {

using namespace std::string_view_literals;

// Every hit is one 512-byte unit long.
RawSize oneUnit(RawAnalysis&) { return 512; }

// As oneUnit, but the outcome also carries a duration of 61 seconds.
RawSize timedMp3(RawAnalysis& analysis) {
  analysis.outcome.durationMilliseconds = 61'000;
  return 512;
}

// The outcome asks for item type 188, under which the TIFF hit is listed and later recounted once.
RawSize cameraPhoto(RawAnalysis& analysis) {
  analysis.outcome.cameraItemType = 188;
  return 512;
}

// A unit starting with 'T' is a 100-byte text hit of type 129, and a second byte 'N' adds the
// found name "notes.A.txt". Of the two planted text blocks, one therefore carries a detector's
// name and one does not, yet the recount counts both under 129.
class NamedText final : public RawTextDetector {
 public:
  RawTextHit detectTextBlock(RawAnalysis& analysis) override {
    RawTextHit hit;
    if (analysis.unit[0] != 'T') return hit;
    hit.type = 129;
    hit.size = 100;
    if (analysis.unit[1] == 'N') hit.foundName.assign(u"notes.A.txt");
    return hit;
  }
  RawTextHit detectUtf16TextBlock(RawAnalysis&) override { return {}; }
};

TEST(RecountLoadedRawTypes, ReproducesTheCountersOfTheTypesCountedByExtension) {
  TestCatalogue catalogue;
  catalogue.analyse(raw_type::jpg, &oneUnit);
  catalogue.analyse(raw_type::pdf, &oneUnit);
  catalogue.analyse(raw_type::mp3Id3, &timedMp3);
  catalogue.analyse(raw_type::tiffIntel, &cameraPhoto);
  NamedText text;
  EngineHarness harness(64, catalogue, RawNumbering::forward, &text);
  // Nine items in all: three JPEGs, two PDFs, the MP3, two text blocks and the TIFF.
  for (const std::uint64_t at : {1u, 3u, 5u}) harness.put(at, 0, "\xFF\xD8\xFF\xE0"sv);
  harness.put(7, 0, "%PDF"sv);
  harness.put(9, 0, "ID3\x03"sv);
  harness.put(11, 0, "TN"sv);
  harness.put(13, 0, "T"sv);
  harness.put(20, 0, "II*\x00"sv);
  harness.put(30, 0, "%PDF"sv);
  harness.scanAll();
  ASSERT_EQ(harness.items().size(), 9u);  // the TIFF header is listed as its camera item

  RawExplorationState loaded;
  // A fresh state, refilled only from the scan's list and names.
  recountLoadedRawTypes(loaded, harness.lists.rawList, harness.lists.rawNames);
  // Each type counted by extension must come back to the counter the live scan left.
  for (const RawFileType* type : rawTypeCatalogue()) {
    if (!isCountedRawType(type->index) || !type->countedByExtension) continue;
    EXPECT_EQ(loaded.itemsCounted(type->index), harness.exploration.itemsCounted(type->index)) << type->index;
  }
  EXPECT_EQ(loaded.itemsCounted(raw_type::jpg), 3u);
  EXPECT_EQ(loaded.itemsCounted(129), 2u);
  EXPECT_EQ(loaded.itemsCounted(188), 1u);
}

TEST(CountRawTypeByExtension, TellsTheTextKindsFromTheirTwoCharactersBeforeTheDot) {
  struct Case {
    std::u16string_view name;
    RawTypeIndex counted;  // noRawType: none
  };
  // The cases cover an upper-case extension and two text names that differ only in the character
  // before ".txt". They also cover a name with nothing before those two characters, one with no
  // extension, and a TIFF name counted under 188.
  for (const Case& c : {Case{u"a.jpg", raw_type::jpg}, Case{u"X.JPG", raw_type::jpg}, Case{u"000000001.A.txt", 129},
                        Case{u"memo.u.TXT", 128}, Case{u".A.txt", noRawType}, Case{u"noextension", noRawType},
                        Case{u"a.tif", 188}}) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    RawExplorationState state;
    countRawTypeByExtensionW(state, c.name);
    std::uint32_t total = 0;
    for (const RawFileType* type : rawTypeCatalogue()) {
      if (isCountedRawType(type->index)) total += state.itemsCounted(type->index);
    }
    // A recognised name moves exactly one counter by one; any other name moves none.
    EXPECT_EQ(total, c.counted == noRawType ? 0u : 1u);
    if (c.counted != noRawType) {
      EXPECT_EQ(state.itemsCounted(c.counted), 1u);
    }
  }
}

}  // namespace
}  // namespace orvicel::test
