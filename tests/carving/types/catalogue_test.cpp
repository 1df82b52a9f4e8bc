// The type catalogue against the published listing of its positions,
// extensions and labels (type_listing.txt, kept verbatim), and against
// the per-type facts that other code relies on: how each type is sized, the
// size of pending hits, shared counters, text formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "carving/types/catalogue.h"
#include "filesystems/store/scan_entry.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// One entry of type_listing.txt: its position, its extension and its label.
struct ListedType {
  int index;
  std::string extension;
  std::string label;
};

std::vector<ListedType> readListing() {
  std::ifstream file(test::sourcePath("tests/carving/types/type_listing.txt"));
  std::stringstream text;
  text << file.rdbuf();
  const std::string listing = text.str();
  // An entry is a number, an extension in backticks and a label in double quotes. Text not in that
  // form is skipped.
  const std::regex entry(R"((\d+) `([^`]+)` "([^"]+)\")");
  std::vector<ListedType> types;
  // Matches are collected in file order, so each vector position lines up with a catalogue
  // position.
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), entry); it != std::sregex_iterator(); ++it) {
    types.push_back({std::stoi((*it)[1]), (*it)[2], (*it)[3]});
  }
  return types;
}

// Cuts each char16_t down to a char, which keeps only ASCII text intact.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::string lowered(std::string text) {
  // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Indexes the catalogue with no bounds check, so index must be below its size.
const RawFileType& type(int index) { return *rawTypeCatalogue()[static_cast<std::size_t>(index)]; }

// The set of the index field of every record for which the predicate holds.
std::set<int> indexesWhere(bool (*holds)(const RawFileType&)) {
  std::set<int> found;
  for (const RawFileType* record : rawTypeCatalogue()) {
    if (holds(*record)) found.insert(record->index);
  }
  return found;
}

// Includes both first and last.
std::set<int> range(int first, int last) {
  std::set<int> out;
  for (int i = first; i <= last; ++i) out.insert(i);
  return out;
}

std::set<int> join(std::initializer_list<std::set<int>> parts) {
  std::set<int> out;
  for (const auto& part : parts) out.insert(part.begin(), part.end());
  return out;
}

// Both the listing and the catalogue must hold exactly rawTypeCount entries. Each record's index
// must equal its position. The extension and label must match both as narrow text and as wide
// text.
TEST(RawTypeCatalogue, MatchesTheListingPositionByPosition) {
  const std::vector<ListedType> listing = readListing();
  ASSERT_EQ(listing.size(), rawTypeCount);
  ASSERT_EQ(rawTypeCatalogue().size(), rawTypeCount);
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const ListedType& listed = listing[i];
    const RawFileType& record = *rawTypeCatalogue()[i];
    SCOPED_TRACE(listed.label);
    EXPECT_EQ(listed.index, static_cast<int>(i));
    EXPECT_EQ(record.index, i);
    EXPECT_EQ(record.extension.narrow(), listed.extension);
    EXPECT_EQ(narrow(record.extension.wide()), listed.extension);
    EXPECT_EQ(record.label.narrow(), listed.label);
    EXPECT_EQ(narrow(record.label.wide()), listed.label);
  }
}

// extensionA equals the shown extension for every type except 77, 103 and 104, whose extensionA is
// the lower-cased form.
TEST(RawTypeCatalogue, EightBitExtensionsAreLowerCaseOnlyForTheCapitalisedThree) {
  const std::set<int> lowered8Bit{77, 103, 104};  // .ZZZ, .JAR, .XPS
  for (const RawFileType* record : rawTypeCatalogue()) {
    const std::string shown(record->extension.narrow());
    const std::string expected = lowered8Bit.contains(record->index) ? lowered(shown) : shown;
    EXPECT_EQ(record->extensionA.narrow(), expected) << shown;
  }
}

TEST(RawTypeCatalogue, EachTypeIsSizedAsItsFormatAllows) {
  // Types sized as analysed.
  const std::set<int> analysed{45,  46,  152, 153, 51,  41,  42,  52,  53,  54,  56,  55,  57,  58,  59,  60,  61,  62,
                               63,  64,  65,  66,  67,  68,  47,  48,  49,  70,  69,  50,  39,  38,  207, 37,  78,  36,
                               35,  34,  33,  32,  31,  30,  28,  29,  27,  80,  81,  82,  189, 205, 206, 226, 231, 241,
                               276, 279, 130, 71,  72,  73,  74,  75,  26,  79,  25,  76,  40,  154, 155, 164, 165, 193,
                               196, 197, 210, 211, 212, 213, 214, 215, 218, 232, 242, 244, 245, 247, 249, 250, 254, 282,
                               284, 285, 286, 287, 277, 288};
  // Types sized as outcomeOnly, built from inclusive ranges and single indexes.
  const std::set<int> outcomeOnly =
      join({{77}, range(83, 129), range(131, 151), {157, 158}, range(160, 163), {166}, range(170, 174), {176},
            range(178, 181), {184, 185, 187, 188, 191, 192, 195, 202, 204, 208, 216, 217}, range(219, 222),
            {224, 225, 233, 235}, range(237, 240), {243, 246, 248}, range(251, 253), range(255, 275), {278, 289}});
  // Pending types mapped to the maxSize each must carry. Type 0 expects a maxSize of 0.
  const std::map<int, std::uint32_t> pending{
      {0, 0},           {1, 52428800},    {2, 10485760},    {3, 10485760},    {4, 10485760},    {5, 10485760},
      {6, 10485760},    {8, 10485760},    {9, 10485760},    {200, 10485760},  {201, 10485760},  {203, 10485760},
      {209, 10485760},  {7, 209715200},   {10, 4096},       {11, 26214400},   {24, 26214400},   {12, 1048576},
      {199, 1048576},   {13, 104857600},  {14, 104857600},  {15, 104857600},  {16, 104857600},  {22, 104857600},
      {17, 15728640},   {19, 15728640},   {18, 52428800},   {21, 52428800},   {23, 52428800},   {44, 52428800},
      {20, 2097152},    {43, 5242880},    {194, 5242880},   {198, 5242880},   {156, 134217728}, {159, 134217728},
      {167, 134217728}, {168, 134217728}, {169, 134217728}, {182, 134217728}, {183, 134217728}, {186, 134217728},
      {190, 134217728}, {175, 524288000}, {177, 524288000}, {227, 536870912}, {228, 536870912}, {229, 536870912},
      {230, 536870912}, {234, 536870912}, {236, 536870912}, {223, 1073741824}, {280, 33554432}, {281, 33554432},
      {283, 33554432}};

  for (const RawFileType* record : rawTypeCatalogue()) {
    SCOPED_TRACE(record->index);
    const int index = record->index;
    // Adding the three bools requires each type to be in exactly one set. A type in none or in two
    // stops the test here.
    ASSERT_EQ(analysed.contains(index) + outcomeOnly.contains(index) + pending.contains(index), 1);
    if (analysed.contains(index)) {
      EXPECT_EQ(record->sizing, RawSizing::analysed);
    } else if (outcomeOnly.contains(index)) {
      EXPECT_EQ(record->sizing, RawSizing::outcomeOnly);
    } else {
      EXPECT_EQ(record->sizing, RawSizing::pending);
      EXPECT_EQ(record->maxSize, pending.at(index));
    }
  }
}

TEST(RawTypeCatalogue, TwinsCountInTheirSharedCounter) {
  // Each twin maps to the index whose counter it shares; 41 and 156 both count in 42. Every type
  // not listed must count in itself.
  const std::map<int, int> shared{{4, 5},    {28, 29},  {41, 42},   {156, 42}, {45, 46},   {60, 62},  {61, 62},
                                  {65, 68},  {66, 68},  {67, 68},   {152, 153}, {159, 162}, {199, 112}, {229, 96}};
  for (const RawFileType* record : rawTypeCatalogue()) {
    const auto owner = shared.find(record->index);
    EXPECT_EQ(record->countsIn, owner == shared.end() ? record->index : owner->second) << record->index;
  }
  std::set<int> notRecounted;
  for (const auto& [twin, owner] : shared) notRecounted.insert(twin);
  // 153 also has countedByExtension cleared, even though it owns a counter of its own (152 counts
  // in it).
  notRecounted.insert(153);
  EXPECT_EQ(indexesWhere([](const RawFileType& t) { return !t.countedByExtension; }), notRecounted);
}

TEST(RawTypeCatalogue, TextFormatsCarryTheirTag) {
  // The indexes that must have textFormat set. The comparison fails on any extra or missing index.
  const std::set<int> text{83,  84,  103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                           115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128,
                           129, 166, 169, 170, 171, 172, 173, 176, 179, 181, 184, 185, 187, 195,
                           202, 224, 235, 237, 238, 239, 243, 246, 255, 256, 273, 274};
  EXPECT_EQ(indexesWhere([](const RawFileType& t) { return t.textFormat; }), text);
}

TEST(RawTypeCatalogue, QuotedDescriptionsAndApplications) {
  // 128 and 129 share the description "TXT File", and 8 and 33 also carry an application name.
  EXPECT_EQ(type(69).description, "JPEG Image");
  EXPECT_EQ(type(57).description, "ZIP Archive");
  EXPECT_EQ(type(128).description, "TXT File");
  EXPECT_EQ(type(129).description, "TXT File");
  EXPECT_EQ(type(8).description, "KeePass Password Database");
  EXPECT_EQ(type(8).application, "Keypass");
  EXPECT_EQ(type(33).description, "Outlook Personal Information Store File");
  EXPECT_EQ(type(33).application, "Outlook");
}

TEST(RawTypeCatalogue, CountedTypesAreTheTypesOwningTheirCounter) {
  // Every type whose counter is its own keeps a counter and a tree item per
  // exploration, the Targa, Blender and PITy records included.
  for (const int index : {1, 5, 62, 68, 69, 71, 73, 74, 77, 153, 165, 188, 217, 288}) {
    EXPECT_TRUE(isCountedRawType(static_cast<RawTypeIndex>(index))) << index;
  }
  for (const int index : {0, 4, 60, 61, 65, 152, 199, 229, 289, 290, 65535}) {
    EXPECT_FALSE(isCountedRawType(static_cast<RawTypeIndex>(index))) << index;
  }
}

TEST(RawTypeCatalogue, FindsRecordsOnlyInsideTheCatalogue) {
  // The first record is found at 0 and the last at 289. At 290 and above the result is nullptr.
  EXPECT_EQ(findRawType(0), rawTypeCatalogue().front());
  EXPECT_EQ(findRawType(289), rawTypeCatalogue().back());
  EXPECT_EQ(findRawType(290), nullptr);
  EXPECT_EQ(findRawType(0xFFFFFFFF), nullptr);
}

TEST(RawEntryExtension, IsTheTypesExtensionWithoutItsDot) {
  struct Case {
    std::uint16_t typeIndex;
    std::string_view eightBit;
    std::u16string_view wide;
  };
  // Type 103 is "jar" in its eight-bit form and "JAR" in its wide form. Indexes 290 and 0xFFFF
  // give empty strings in both forms rather than failing.
  for (const Case& c : {Case{69, "jpg", u"jpg"}, Case{103, "jar", u"JAR"}, Case{128, "U.txt", u"U.txt"},
                        Case{275, "shapefile.zip", u"shapefile.zip"}, Case{290, "", u""}, Case{0xFFFF, "", u""}}) {
    ScanEntry entry;
    // Only typeIndex is set on a default ScanEntry, so the extension depends on the type alone.
    entry.typeIndex.set(c.typeIndex);
    EXPECT_EQ(rawEntryExtensionA(entry), c.eightBit) << c.typeIndex;
    EXPECT_EQ(rawEntryExtensionW(entry), c.wide) << c.typeIndex;
  }
}

}  // namespace
}  // namespace orvicel
