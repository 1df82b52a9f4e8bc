// The classification sequence: the kinds a file's first bytes name, the
// word tests in their order of precedence, and the texts that are no text.
// Kinds are compared by their catalogue labels, so a wrong position in the
// kind indexes shows here too.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "carving/text/text_classification.h"
#include "carving/types/catalogue.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

// One row of the table: a readable case name, the bytes the 512-byte unit opens with, and the
// catalogue label the classifier must give, where "none" means no text kind at all.
struct ClassificationCase {
  const char* what;
  std::string start;  // the unit's first bytes; plain prose fills the rest
  const char* label;  // "none": not text
};

// Always returns exactly 512 bytes: the start, then the prose line repeated, then a cut, and a
// start longer than 512 bytes is itself cut. The prose opens with a line break, so a start without
// one still ends its own line.
std::string unitStarting(std::string_view start) {
  static constexpr std::string_view prose = "\nthe keeper wrote the weather in the book every night\n";
  std::string unit(start);
  while (unit.size() < 512) unit += prose;
  unit.resize(512);
  return unit;
}

// Turns the classifier's result into a comparable string: an empty result becomes "none", and a
// kind whose type the catalogue lacks becomes a label no row expects, so both failures show up as
// a label mismatch.
std::string kindLabelOf(const std::optional<TextKind>& kind) {
  if (!kind) return "none";
  const RawFileType* type = findRawType(kind->type);
  return type == nullptr ? "not in the catalogue" : std::string(type->label.narrow());
}

// Near misses sit beside hits: "#!/big/thing" stays plain text while "#!/bin/sh" is SH, and a
// shell line followed by a select gives SQL, so the SQL test outranks the shebang. In
// "ABCDEFGHIJKIGES" the eleven letters put IGES at offset 11, which gives IGS. Paired rows such as
// the two xmp packets show that where a marker lies decides between a specific kind and plain XML.
const std::vector<ClassificationCase> classificationCases = {
    {"plain prose", "Dear keeper,\n", "TXTa"},
    {"shell script", "#!/bin/sh\necho hello\n", "SH"},
    {"shebang not bin", "#!/big/thing\n", "TXTa"},
    {"json object", "{\"name\": \"orchard\"}\n", "JSON"},
    {"electrum wallet", "QklFMQ", "ELECTRUM"},
    {"electrum marker without version", "QklFxx", "TXTa"},
    {"motion capture", "HIERARCHY\nROOT Hips\n", "BVH"},
    {"vcard", "BEGIN:VCARD\r\nVERSION:3.0\r\n", "VCF"},
    {"camtasia project", "{\r\n  \"title\" : \"Demo\",\r\n", "TSCPROJ"},
    {"drawing exchange", "  0\r\nSECTION\r\n", "DXF"},
    {"filmbox", "; FBX 7.3.0 project file\n", "FBX"},
    {"directx model", "xof 0303txt 0032\n", "X"},
    {"maya scene", "//Maya ASCII 2020 scene\n", "MA"},
    {"tex document", "\\documentclass{article}\n", "TEX"},
    {"iges model", "                                                                        S      1\n"
                   "1H,,1H;,4HIGES", "TXTa"},
    {"iges marker at eleven", "ABCDEFGHIJKIGES\n", "IGS"},
    {"step model", "ISO-10303-21;\nHEADER;\n", "STEP"},
    {"vrml world", "#VRML V2.0 utf8\n", "WRL"},
    {"wavefront from max", "# 3ds Max Wavefront OBJ Exporter\n", "OBJ"},
    {"hash comment", "# a comment\n", "TXTa"},
    {"stl text", "solid cube\n  facet normal 0 0 1\n", "TXT.STL"},
    {"pdf", "%PDF-1.7\n", "none"},
    {"file record", "FILE0\n", "none"},
    {"spss syntax", "data list list /a b c.\n", "SPS"},
    {"rich text", "{\\rtf1\\ansi\n", "RTF"},
    {"registry script", "REGEDIT4\r\n\r\n", "REG"},
    {"sql beats the shell line", "#!/bin/sh\n\nselect * from trees;\n", "SQL"},
    {"php", "<?php echo 1; ?>\n", "PHP"},
    {"html", "<!DOCTYPE html>\n<html>\n", "HTML"},
    {"rdf", "<rdf:RDF xmlns:rdf=\"x\">\n", "RDF"},
    {"svg", "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\">\n", "SVG"},
    {"vcproj", "<?xml version=\"1.0\"?>\n<VisualStudioProject Name=\"a\">\n", "VCPROJ"},
    {"solution", "\r\nMicrosoft Visual Studio Solution File, Format Version 12.00\r\n", "SLN"},
    {"workspace", "Microsoft Developer Studio Workspace File, Format Version 6.00\r\n", "DSW"},
    {"project", "# Microsoft Developer Studio Project File - Name=\"a\"\r\n", "DSP"},
    {"xml", "<?xml version=\"1.0\"?>\n<inventory>\n", "XML"},
    {"gml", "<?xml version=\"1.0\"?>\n<gml:FeatureCollection>\n", "GML"},
    {"contact", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<c:contact c:Version=\"1\">\n", "XIB"},
    {"contact element within the first 32 bytes", "<?xml version=\"1.0\"?>\n<c:contact>\n", "XML"},
    {"wsdl", "<?xml version=\"1.0\"?>\n<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\">\n", "WSDL"},
    {"plist", "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\">\n", "PLIST"},
    {"collada", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"1.4.1\">\n", "DAE"},
    {"batch", "@echo off\r\n", "BAT"},
    {"mime html", "From: <Saved by a browser>\r\nContent-Type: multipart/related;\r\n", "MHT"},
    {"mail", "From: a@b\r\nTo: c@d\r\nSubject: Plan\r\n", "EML"},
    {"c", "#include <stdio.h>\n", "C"},
    {"c plus plus", "#include <vector>\nclass Tree {};\n", "CPP"},
    {"javascript", "$(function () { go(); });\n", "JS"},
    {"c sharp", "using System;\n", "CS"},
    {"pascal", "unit Trees;\n\ninterface\n", "PAS"},
    {"lightwave scene", "LWSC\r\n3\r\n", "LWS"},
    {"xml with byte order mark", "\xEF\xBB\xBF<xml>\n", "XML"},
    {"xmp packet", "<x:xmpmeta x:xmptk=\"" + std::string(120, 'k') + "\" xmlns:x=\"adobe:ns:meta/\">\n", "XMP"},
    {"xmp packet naming its namespace first", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n", "XML"},
    {"perl", "#!/usr/bin/perl\nuse strict;\n", "PL"},
    {"cobol", "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. HELLO.\n", "COB"},
    {"python", "import sys\n", "PY"},
};

// Parameterised over ClassificationCase; the suite keeps no state of its own.
class TextClassification : public testing::TestWithParam<ClassificationCase> {};

TEST_P(TextClassification, GivesTheKindOfTheTextsStart) {
  const ClassificationCase& c = GetParam();
  const std::string unit = unitStarting(c.start);
  // The whole 512-byte unit is passed with 512 as the second argument, and the optional kind is
  // compared through its label.
  EXPECT_EQ(kindLabelOf(classifyEightBitText({reinterpret_cast<const std::uint8_t*>(unit.data()), unit.size()}, 512)),
            c.label);
}

// Each row's what becomes its test name through caseName, so two rows whose names map alike would
// clash.
INSTANTIATE_TEST_SUITE_P(Cases, TextClassification, testing::ValuesIn(classificationCases),
                         [](const testing::TestParamInfo<ClassificationCase>& row) { return test::caseName(row.param.what); });

// Checks which part of a text its name is drawn from: a page title, a mail subject, a solution's
// project line, or nothing for plain prose.
TEST(TextClassificationNames, TellWhereTheNameComesFrom) {
  const auto sourceOf = [](std::string_view start) {
    const std::string unit = unitStarting(start);
    // The result is dereferenced directly, so every start given to sourceOf has to classify as
    // some text kind.
    return classifyEightBitText({reinterpret_cast<const std::uint8_t*>(unit.data()), unit.size()}, 512)->nameSource;
  };
  EXPECT_EQ(sourceOf("<html>\n"), TextNameSource::htmlTitle);
  EXPECT_EQ(sourceOf("From: a\r\nTo: b\r\n"), TextNameSource::mailSubject);
  EXPECT_EQ(sourceOf("Microsoft Visual Studio Solution File, Format Version 12.00\r\n"), TextNameSource::slnProject);
  EXPECT_EQ(sourceOf("plain"), TextNameSource::none);
}

}  // namespace
}  // namespace orvicel
