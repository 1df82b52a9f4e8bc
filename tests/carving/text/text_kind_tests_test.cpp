// The word tests behind the text kinds, each on texts it must and must not
// accept: case rules, the white-space prefix, the windows the markup tests
// look in, and the CSV sampling.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "carving/text/text_kind_tests.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using namespace std::string_literals;

using KindTest = bool (*)(TextBytes);

// One row: a case name, the word test to run, the input, and whether the test must accept it.
struct KindTestCase {
  const char* what;
  KindTest test;
  std::string text;
  bool holds;
};

// A byte view over the string's own storage, so the string must outlive the view; each call site
// passes a string that is still alive.
TextBytes textBytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The 39-byte declaration that the XML-family rows put in front, which moves their root element
// away from the start of the text.
const std::string xmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

const std::vector<KindTestCase> kindTestCases = {
    {"batch echo in any case", isBatchText, "rem x\r\n@ECHO OFF\r\n", true},
    {"batch needs the space", isBatchText, "@echo.\r\n", false},
    {"cobol division", isCobolText, "       IDENTIFICATION DIVISION.\n", true},
    {"cobol misspelt procedure division", isCobolText, "PROCEDURE DIVSION.\n", true},
    {"cobol words are case-sensitive", isCobolText, "identification division.\n", false},
    {"cobol word needs a byte after it", isCobolText, "PROGRAM-ID.", false},
    {"c sharp pragma first", isCSharpText, "  #pragma warning disable\n", true},
    {"c sharp pragma later", isCSharpText, "x #pragma warning disable\n", false},
    {"c sharp using", isCSharpText, "using System.IO;\n", true},
    {"c include", isCText, "#include <stdio.h>\n", true},
    {"c char declaration", isCText, "int n;\n\tchar buffer[8];\n", true},
    {"c char inside a word", isCText, "a charge was made\n", false},
    {"c nothing", isCText, "plain words only\n", false},
    {"mail from and to", isMailText, "From: a@b\r\nTo: c@d\r\n", true},
    {"mail from alone", isMailText, "From: a@b\r\nSubject: x\r\n", false},
    {"mail uidl", isMailText, "X-UIDL: 1234\r\n", true},
    {"html lower case", isHtmlText, "<!doctype html>\n", true},
    {"html tag", isHtmlText, "<HTML>\n", true},
    {"js jquery", isJsText, "   jquery(function() {});\n", true},
    {"pascal unit and interface", isPascalText, "unit Shapes;\n\ninterface\n", true},
    {"pascal unit alone", isPascalText, "unit Shapes;\n", false},
    {"perl my", isPerlText, "my $x = 1;\n", true},
    {"perl use after a line break", isPerlText, "#!/usr/bin/perl\nuse strict;\n", true},
    {"perl use is case-sensitive", isPerlText, "#!/usr/bin/perl\nUSE strict;\n", false},
    {"python import", isPythonText, "import os\n", true},
    {"python words are case-sensitive", isPythonText, "IMPORT os\n", false},
    {"python after 128 blanks", isPythonText, std::string(128, ' ') + "import os\n", true},
    {"python after 129 blanks", isPythonText, std::string(129, ' ') + "import os\n", false},
    {"python blanks only", isPythonText, std::string(40, '\n'), false},
    {"sql mysql exact case", isSqlText, "-- MySQL dump\n", true},
    {"sql mysql other case", isSqlText, "-- mysql dump\n", false},
    {"sql select any case", isSqlText, "Select * from t\n", true},
    {"sql set and go", isSqlText, "x\nset nocount on\ngo \n", true},
    {"sql set alone", isSqlText, "x\nset nocount on\n", false},
    {"sql create table", isSqlText, "x\nCREATE TABLE t (a int);\n", true},
    {"svg doctype", isSvgText, "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"", true},
    {"vcproj", isVcprojText, "<VisualStudioProject ProjectType=\"Visual C++\"", true},
    {"dsp", isDspText, "# Microsoft Developer Studio Project File - Name=\"a\"", true},
    {"sln", isSlnText, "\r\nMicrosoft Visual Studio Solution File, Format Version 12.00\r\n", true},
    {"xml declaration", isXmlText, xmlHead + "<a/>", true},
    {"xml declaration too late", isXmlText, "                " + xmlHead, false},
    {"xml namespace", isXmlText, "<root xmlns=\"urn:x\"/>", true},
    {"xml too short", isXmlText, "<?xml ?>", false},
    {"gpx root", isGpxText, xmlHead + "<gpx version=\"1.1\">", true},
    {"gpx root within the first 16 bytes", isGpxText, "<gpx version=\"1.1\">", false},
    {"gml element", isGmlText, xmlHead + "<gml:Point>", true},
    {"contact", isContactXmlText, xmlHead + "<c:contact c:Version=\"1\">", true},
    {"contact past its window", isContactXmlText, xmlHead + std::string(60, ' ') + "<c:contact>", false},
    {"xib", isXibText, xmlHead + "<archive type=\"com.apple.InterfaceBuilder3.CocoaTouch.XIB\">", true},
    {"wsdl", isWsdlText, xmlHead + "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\">", true},
    {"plist", isPlistText, xmlHead + "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\">", true},
    {"collada", isColladaText, xmlHead + "<COLLADA xmlns=\"x\">", true},
    {"cult3d", isCult3dText, xmlHead + "<cult3d-scene>", true},
};

class TextKindTests : public testing::TestWithParam<KindTestCase> {};

TEST_P(TextKindTests, HoldOnlyForTheirKind) {
  const KindTestCase& c = GetParam();
  EXPECT_EQ(c.test(textBytesOf(c.text)), c.holds) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextKindTests, testing::ValuesIn(kindTestCases),
                         [](const testing::TestParamInfo<KindTestCase>& row) { return test::caseName(row.param.what); });

// 512 bytes of rows "ab,cd,ef..." with `separators` commas in the sampled
// windows (bytes 3..23 of every 32).
std::string csvWithSampledCommas(std::size_t separators) {
  std::string unit(512, 'x');
  for (std::size_t n = 0; n < separators; ++n) {
    const std::size_t window = n % 16;
    const std::size_t slot = n / 16;
    unit[window * 32 + 3 + 3 * slot] = ',';
  }
  return unit;
}

TEST(CsvText, NeedsAtLeast16AndFewerThan128SeparatorsInItsWindows) {
  // 15 commas stay below the lower bound and 16 meet it; the dense unit has two separators in
  // every three bytes, far past 128.
  EXPECT_FALSE(isCsvText(textBytesOf(csvWithSampledCommas(15))));
  EXPECT_TRUE(isCsvText(textBytesOf(csvWithSampledCommas(16))));
  EXPECT_TRUE(isCsvText(textBytesOf(csvWithSampledCommas(112))));
  std::string dense;
  while (dense.size() < 512) dense += ",;x";
  // Byte 0 is set to 'x' so the refusal comes from the count, not from the leading-separator rule
  // shown below.
  dense[0] = 'x';
  EXPECT_FALSE(isCsvText(textBytesOf(dense.substr(0, 512)))) << "128 or more";
}

TEST(CsvText, RefusesPunctuationCloseSeparatorsAndScriptStarts) {
  // Each variant spoils a 32-comma unit one way: periods at 4, 40, 70 and 100, semicolons two
  // bytes apart at 16 and 18, a "var " script start, or a separator as byte 0.
  std::string punctuated = csvWithSampledCommas(32);
  for (const std::size_t at : {4u, 40u, 70u, 100u}) punctuated[at] = '.';
  std::string close = csvWithSampledCommas(32);
  close[16] = ';';
  close[18] = ';';
  std::string script = csvWithSampledCommas(32);
  script.replace(0, 4, "var ");
  std::string leading = csvWithSampledCommas(32);
  leading[0] = ';';
  for (const auto& unit : {punctuated, close, script, leading}) EXPECT_FALSE(isCsvText(textBytesOf(unit)));
  // A unit one byte short of 512 is refused even with enough commas.
  EXPECT_FALSE(isCsvText(textBytesOf(csvWithSampledCommas(32).substr(0, 511))));
}

}  // namespace
}  // namespace orvicel
