// Office packages written by zip, named from their core properties; then
// the damage that must leave them unnamed without reading outside the
// package.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "carving/formats/documents/ooxml_core_name.h"
#include "tests/carving/programs/program_sample.h"

namespace orvicel::test {
namespace {

TEST(OoxmlCoreName, TitleOrModificationTime) {
  // A titled package is named by its title. An untitled one falls back to its modification time in
  // the form shown.
  EXPECT_EQ(ooxmlCoreName(programSample("titled.docx")), u"V\u00fdro\u010dn\u00ed zpr\u00e1va & pl\u00e1n");
  EXPECT_EQ(ooxmlCoreName(programSample("untitled.docx")), u"2021-03-04_05-06-07");
}

// The offset of a central-directory field of docProps/core.xml's entry.
std::size_t coreEntryField(const std::vector<std::uint8_t>& zip, std::size_t field) {
  constexpr std::string_view name = "docProps/core.xml";
  // The last match of the name is the copy in the central directory, which comes after the local
  // header's copy. The name begins 46 bytes into that entry's fixed header.
  const auto match = std::find_end(zip.begin(), zip.end(), name.begin(), name.end());
  return static_cast<std::size_t>(match - zip.begin()) - 46 + field;
}

TEST(OoxmlCoreName, DamageLeavesNoName) {
  const auto sample = programSample("titled.docx");
  ASSERT_GT(sample.size(), 200u);
  struct Damage {
    const char* what;
    std::size_t at;
    std::uint8_t byte;
  };
  // Fields hit, counted from the entry's start: 10 is the method, 23 is the high byte of the
  // packed size, 24 and 26 are the low and third bytes of the inflated size, and 45 is the high
  // byte of the local header offset. With no archive comment, the end record starts 22 bytes from
  // the end, and its byte 19 is the directory offset's high byte.
  const Damage damages[] = {
      {"end record's directory offset past the data", sample.size() - 22 + 19, 0x7F},
      {"member's method neither stored nor deflated", coreEntryField(sample, 10), 12},
      {"member's local header offset past the data", coreEntryField(sample, 45), 0x40},
      {"member's packed size past the data", coreEntryField(sample, 23), 0x10},
      {"member's inflated size past a megabyte", coreEntryField(sample, 26), 0x20},
      {"member's inflated size larger than its data", coreEntryField(sample, 24), 0xFF},
  };
  for (const auto& [what, at, byte] : damages) {
    auto damaged = sample;
    damaged[at] = byte;
    EXPECT_EQ(ooxmlCoreName(damaged), u"") << what;
  }
  // The cut lengths are nothing, one byte short of the 22-byte end record, half the file and all
  // but the last byte.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{21}, sample.size() / 2, sample.size() - 1}) {
    EXPECT_EQ(ooxmlCoreName(std::span(sample).first(cut)), u"") << "cut to " << cut;
  }
}

}  // namespace
}  // namespace orvicel::test
