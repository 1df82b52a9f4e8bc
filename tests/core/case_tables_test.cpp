#include "core/case_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace orvicel {
namespace {

struct BytePair {
  std::uint8_t upper;
  std::uint8_t lower;
};

TEST(CaseTables, PairWindows1250Letters) {
  const CaseTables& tables = caseTables();
  const BytePair pairs[] = {
      {'A', 'a'}, {'Z', 'z'},
      {0x8A, 0x9A},  // Š š
      {0x8C, 0x9C},  // Ś ś
      {0x8D, 0x9D},  // Ť ť
      {0x8E, 0x9E},  // Ž ž
      {0x8F, 0x9F},  // Ź ź
      {0xA3, 0xB3},  // Ł ł
      {0xA5, 0xB9},  // Ą ą
      {0xAA, 0xBA},  // Ş ş
      {0xAF, 0xBF},  // Ż ż
      {0xBC, 0xBE},  // Ľ ľ
      {0xC0, 0xE0},  // Ŕ ŕ
      {0xC8, 0xE8},  // Č č
      {0xDE, 0xFE},  // Ţ ţ
  };
  for (const BytePair& pair : pairs) {
    SCOPED_TRACE(testing::Message() << std::hex << unsigned{pair.upper} << "/" << unsigned{pair.lower});
    EXPECT_EQ(tables.upperByte[pair.lower], pair.upper);
    EXPECT_EQ(tables.upperByte[pair.upper], pair.upper);
    EXPECT_EQ(tables.lowerByte[pair.upper], pair.lower);
    EXPECT_EQ(tables.lowerByte[pair.lower], pair.lower);
  }
}

TEST(CaseTables, LeaveBytesWithoutAWindows1250PartnerAlone) {
  const CaseTables& tables = caseTables();
  // micro sign (its upper case is Greek), sharp s (upper case "SS"),
  // multiplication and division signs, dot above, unassigned 0x81, '7', '@', '[', NUL
  for (const unsigned byte : {0xB5u, 0xDFu, 0xD7u, 0xF7u, 0xFFu, 0x81u, 0x37u, 0x40u, 0x5Bu, 0x00u}) {
    EXPECT_EQ(tables.upperByte[byte], byte) << std::hex << byte;
    EXPECT_EQ(tables.lowerByte[byte], byte) << std::hex << byte;
  }
}

TEST(CaseTables, ByteFormsAreConsistentAcrossTheWholeTable) {
  const CaseTables& tables = caseTables();
  int letters = 0;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const std::uint8_t upper = tables.upperByte[byte];
    const std::uint8_t lower = tables.lowerByte[byte];
    EXPECT_EQ(tables.upperByte[upper], upper) << byte;
    EXPECT_EQ(tables.lowerByte[lower], lower) << byte;
    if (upper != byte) {
      EXPECT_EQ(tables.lowerByte[upper], byte) << byte;
      ++letters;
    }
  }
  // 26 ASCII letters and 40 windows-1250 lower-case letters have an upper form.
  EXPECT_EQ(letters, 26 + 40);
}

struct UnitPair {
  char16_t upper;
  char16_t lower;
};

TEST(CaseTables, PairUtf16Letters) {
  const CaseTables& tables = caseTables();
  const UnitPair pairs[] = {
      {u'A', u'a'},       {u'\u010C', u'\u010D'},  // Č č
      {u'\u0178', u'\u00FF'},                      // Ÿ ÿ: both bytes differ
      {u'\u03A3', u'\u03C3'},                      // Σ σ
      {u'\u0416', u'\u0436'},                      // Ж ж
      {u'\u0531', u'\u0561'},                      // Armenian
      {u'\u24B6', u'\u24D0'},                      // circled A
      {u'\uFF21', u'\uFF41'},                      // full-width A
  };
  for (const UnitPair& pair : pairs) {
    SCOPED_TRACE(testing::Message() << std::hex << unsigned{pair.upper} << "/" << unsigned{pair.lower});
    EXPECT_EQ(tables.upperUnit[pair.lower], pair.upper);
    EXPECT_EQ(tables.upperUnit[pair.upper], pair.upper);
    EXPECT_EQ(tables.lowerUnit[pair.upper], pair.lower);
    EXPECT_EQ(tables.lowerUnit[pair.lower], pair.lower);
  }
}

TEST(CaseTables, UseOnlyOneToOneMappings) {
  const CaseTables& tables = caseTables();
  EXPECT_EQ(tables.upperUnit[u'\u00DF'], u'\u00DF');  // sharp s: "SS" is two units
  EXPECT_EQ(tables.lowerUnit[u'\u0130'], u'\u0130');  // dotted I: "i" + combining dot
  EXPECT_EQ(tables.upperUnit[u'\u017F'], u'S');       // long s
  EXPECT_EQ(tables.upperUnit[u'\u03C2'], u'\u03A3');  // final sigma
  for (const char16_t caseless : {char16_t{u'0'}, char16_t{u'\u4E00'}, char16_t{0xD800}, char16_t{0xFFFF}}) {
    EXPECT_EQ(tables.upperUnit[caseless], caseless);
    EXPECT_EQ(tables.lowerUnit[caseless], caseless);
  }
}

// Every build must find the same matches: a fingerprint of all four tables
// that the Linux, 32-bit and Windows builds must agree on. The value was
// worked out separately in Python, straight from its cp1250 codec and
// str.upper()/str.lower() of single characters; it changes only when
// case_data.cpp is regenerated for a new Unicode version.
TEST(CaseTables, AreTheSameOnEveryBuild) {
  const CaseTables& tables = caseTables();
  std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
  const auto mix = [&hash](unsigned value) {
    hash = (hash ^ value) * 0x100000001B3u;
  };
  for (unsigned byte = 0; byte < 256; ++byte) {
    mix(tables.upperByte[byte]);
    mix(tables.lowerByte[byte]);
  }
  for (unsigned unit = 0; unit < 65536; ++unit) {
    mix(tables.upperUnit[unit]);
    mix(tables.lowerUnit[unit]);
  }
  EXPECT_EQ(hash, 0x101A3C4832797BECu) << std::hex << hash;
}

// A platform conversion that upper-cases only ASCII letters and knows no
// lower case of bytes: the tables it gives are its own, whatever the
// compiled data says, and the table it leaves out stays compiled.
void upperAsciiBytes(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& byte : bytes) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
  }
}
void upperAsciiUnits(std::span<char16_t> units) {
  for (char16_t& unit : units) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  }
}
void lowerNothing(std::span<char16_t>) {}

TEST(CaseTables, APlatformConversionReplacesTheTablesItGives) {
  const auto compiled = std::make_unique<CaseTables>();
  fillCaseTables(*compiled, CaseConversion{});
  const auto platform = std::make_unique<CaseTables>();
  fillCaseTables(*platform, CaseConversion{upperAsciiBytes, nullptr, upperAsciiUnits, lowerNothing});

  EXPECT_EQ(platform->upperByte['q'], 'Q');
  EXPECT_EQ(platform->upperByte[0xB9], 0xB9) << "the platform's code page has no upper form of it";
  EXPECT_EQ(compiled->upperByte[0xB9], 0xA5);
  EXPECT_EQ(platform->lowerByte, compiled->lowerByte) << "a conversion left out keeps the compiled table";
  EXPECT_EQ(platform->upperUnit[u'q'], u'Q');
  EXPECT_EQ(platform->upperUnit[u'\u00E4'], u'\u00E4');
  EXPECT_EQ(platform->lowerUnit[u'Q'], u'Q');
  EXPECT_EQ(platform->upperUnit[0xFFFF], 0xFFFF) << "every unit is converted, the last one too";
}

}  // namespace
}  // namespace orvicel
