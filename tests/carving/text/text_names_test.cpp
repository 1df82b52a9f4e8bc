// Names found in carved texts: where each extractor finds its name, how the
// encodings are read, and that every name is one safe file name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "carving/text/found_name.h"
#include "carving/text/text_names.h"
#include "tests/carving/text/text_pass.h"

namespace orvicel {
namespace {

TextBytes nameSourceBytes(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

// The name is preset to "stale", so a row expecting an empty name shows that the extractor clears
// it when it finds nothing.
template <class Extractor>
std::u16string nameOf(std::string_view text, Extractor extractor) {
  RawFoundName name;
  name.assign(u"stale");
  extractor(nameSourceBytes(text), name);
  return std::u16string(name.text());
}

std::u16string htmlName(std::string_view text) { return nameOf(text, nameFromHtmlTitle); }
std::u16string mailName(std::string_view text) { return nameOf(text, nameFromMailSubject); }

// Forty line breaks follow each page.
const std::string pageTail(40, '\n');

TEST(HtmlTitleName, IsTheTitleInThePagesEncoding) {
  struct Case {
    std::string page;
    std::u16string name;
  };
  // The page's encoding decides how title bytes are read: UTF-8 bytes as UTF-8, a windows-1250 or
  // iso-8859-1 meta charset by that table, and bytes that are not valid UTF-8, with no charset, as
  // single-byte Latin. Titles are trimmed, forbidden characters become spaces before the trim
  // ("a/b: c?*" gives "a b  c"), and a reserved device name such as CON gets a leading underscore.
  // Blank titles, a page without one and a title after 20 blanks give an empty name.
  const std::vector<Case> cases = {
      {"<html><head><TITLE>Annual report</TITLE>" + pageTail, u"Annual report.html"},
      {"<title>Gr\xC3\xBC\xC3\x9F" "e</title>" + pageTail, u"Grüße.html"},
      {"<meta charset=\"windows-1250\"><title>\x8Akoda \xE8\xE1st</title>" + pageTail, u"Škoda část.html"},
      {"<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\"><title>Caf\xE9</title>" + pageTail,
       u"Café.html"},
      {"<title>Caf\xE9 ol\xE9 m\xFCsli</title>" + pageTail, u"Café olé müsli.html"},
      {"<title>a/b: c?*</title>" + pageTail, u"a b  c.html"},
      {"<title>\n   Spaced out\n</title>" + pageTail, u"Spaced out.html"},
      {"<title>CON</title>" + pageTail, u"_CON.html"},
      {"<title></title>" + pageTail, u""},
      {"<title>   </title>" + pageTail, u""},
      {"<html><body>no title</body></html>" + pageTail, u""},
      {std::string(20, ' ') + "<title>T</title>", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlName(c.page), c.name) << c.page.substr(0, 40);
}

// With no closing tag the title runs to the end of the text, and the trailing blanks are trimmed.
TEST(HtmlTitleName, StopsAtTheTextsEndWithoutAClosingTag) {
  EXPECT_EQ(htmlName("<title>Unclosed title running to the end" + std::string(20, ' ')),
            u"Unclosed title running to the end.html");
}

// Writes each UTF-16 unit low byte first, after an optional FF FE mark.
std::string utf16PageOf(std::u16string_view text, bool byteOrderMark) {
  std::string bytes = byteOrderMark ? "\xFF\xFE" : "";
  for (const char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

TEST(HtmlTitleName, OfAPageSavedAsUtf16) {
  struct Case {
    const char* what;
    std::string page;
    std::u16string name;
  };
  // Tags in capitals match, the mark is optional, an unclosed title runs to the end, and a
  // trailing odd byte is ignored.
  const Case cases[] = {
      {"mark and capitals", utf16PageOf(u"<HTML><HEAD><TITLE>Home</TITLE>", true), u"Home.html"},
      {"no mark, Czech title", utf16PageOf(u"<html><title>P\u0159\u00edlohy</title>", false), u"P\u0159\u00edlohy.html"},
      {"a title that never closes", utf16PageOf(u"<html><title>Home and the rest", true), u"Home and the rest.html"},
      {"an odd last byte", utf16PageOf(u"<title>Odd</title>", true) + "x", u"Odd.html"},
      {"no title", utf16PageOf(u"<html><body>Home</body>", true), u""},
  };
  for (const auto& [what, page, name] : cases) EXPECT_EQ(nameOf(page, nameFromUtf16HtmlTitle), name) << what;
}

TEST(MailSubjectName, DecodesFoldsAndEncodedWords) {
  struct Case {
    std::string mail;
    std::u16string name;
  };
  // Header names match in any case and only a line starting "Subject:" counts; B and Q encoded
  // words are decoded in their named charset, two encoded words across a fold join with no space,
  // and plain folded lines join with one space. An unknown encoding letter stays as literal text,
  // with its forbidden characters turned to spaces.
  const std::vector<Case> cases = {
      {"From: a\r\nSubject: Harvest plan\r\n\r\nbody", u"Harvest plan.eml"},
      {"subject: lower case header\nx", u"lower case header.eml"},
      {"From: a\r\nSubject: =?utf-8?B?UmVwb3J0?=\r\n", u"Report.eml"},
      {"Subject: =?ISO-8859-2?Q?P=F8=EDli=B9_dlouh=FD?=\r\n", u"Příliš dlouhý.eml"},
      {"Subject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=\r\n", u"Grüße.eml"},
      {"Subject: =?windows-1250?Q?=8Akoda?=\r\n", u"Škoda.eml"},
      {"Subject: =?utf-8?B?Wmly?=\r\n =?utf-8?B?a29u?=\r\n", u"Zirkon.eml"},
      {"Subject: first line\r\n\tsecond line\r\nTo: x\r\n", u"first line second line.eml"},
      {"Subject: =?utf-8?X?bad?= word\r\n", u"= utf-8 X bad = word.eml"},
      {"Subject: a <b> c:d\r\n", u"a  b  c d.eml"},
      {"X-Subject: not the header\r\nSubjects: neither\r\n", u""},
      {"Subject:\r\n", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(mailName(c.mail), c.name) << c.mail;
}

TEST(ProjectName, IsTheQuotedNameAfterEachFilesMarker) {
  struct Case {
    ProjectFile file;
    std::string text;
    std::u16string name;
  };
  // Each file kind has its own marker before the quoted name; a vcproj Name 300 bytes in lies past
  // where the extractor looks, and an empty quoted name gives no name.
  const std::vector<Case> cases = {
      {ProjectFile::dsp, "# Microsoft Developer Studio Project File - Name=\"Orchard\" - Package Owner=<4>\r\n",
       u"Orchard.dsp"},
      {ProjectFile::dsw, "Microsoft Developer Studio Workspace File, Format Version 6.00\r\n\r\n"
                         "Project: \"Orchard\"=.\\Orchard.dsp - Package Owner=<4>\r\n",
       u"Orchard.dsw"},
      {ProjectFile::sln, "Microsoft Visual Studio Solution File, Format Version 12.00\r\n"
                         "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"Orchard\", \"Orchard.vcxproj\"\r\n",
       u"Orchard.sln"},
      {ProjectFile::vcproj, "<?xml version=\"1.0\"?>\r\n<VisualStudioProject ProjectType=\"Visual C++\" "
                            "Version=\"9.00\" Name=\"Orchard\"\r\n",
       u"Orchard.vcproj"},
      {ProjectFile::vcproj, std::string(300, ' ') + "Name=\"Too far\"", u""},
      {ProjectFile::dsw, "Project: \"\"=x", u""},
  };
  for (const Case& c : cases) {
    RawFoundName name;
    nameFromProject(nameSourceBytes(c.text), c.file, name);
    EXPECT_EQ(std::u16string(name.text()), c.name) << c.text;
  }
}

TEST(CsvHeaderName, JoinsTheFirstThreeFields) {
  RawFoundName name;
  // Fields split on ';' or ',', quotes are removed, '/' inside a field becomes '_', and the first
  // three fields are joined with '-'; a header of two fields gives two.
  nameFromCsvHeader(nameSourceBytes("Name;Date/Time;Value;Extra\r\nA;B;C;D\r\n"), name);
  EXPECT_EQ(std::u16string(name.text()), u"Name-Date_Time-Value.csv");
  nameFromCsvHeader(nameSourceBytes("\"id\",\"label\"\n1,2\n"), name);
  EXPECT_EQ(std::u16string(name.text()), u"id-label.csv");
  nameFromCsvHeader(nameSourceBytes(",,\n"), name);
  // In ",," the first two fields are empty, and the result is "-.csv".
  EXPECT_EQ(std::u16string(name.text()), u"-.csv") << "an empty first field keeps its separator";
}

TEST(FoundName, IsOneFileNameOfAtMost255CharactersWithItsExtension) {
  RawFoundName name;
  // The cut keeps the extension: 400 letters become 250, and with the five of ".html" that makes
  // longestFoundName.
  setFoundName(name, std::u16string(400, u'a'), u".html");
  ASSERT_EQ(name.text().size(), longestFoundName);
  EXPECT_EQ(name.text().substr(250), u".html");

  // 249 letters, two units for the pair and five for ".html" make 256, one over the limit, so the
  // pair goes whole and 254 remain.
  std::u16string pair(249, u'b');
  pair += u"\U0001F600";  // a surrogate pair cut by the limit is dropped whole
  setFoundName(name, pair, u".html");
  EXPECT_EQ(std::u16string(name.text()), std::u16string(249, u'b') + u".html");

  // Backslashes become spaces and the trailing control byte leaves nothing behind, so no path
  // separator survives; "lpt1" gets the device-name underscore in lower case too; a name of only
  // white space leaves the result empty.
  setFoundName(name, u"..\\..\\Windows\\system32\x01", u".eml");
  EXPECT_EQ(std::u16string(name.text()), u".. .. Windows system32.eml");
  setFoundName(name, u"lpt1", u".csv");
  EXPECT_EQ(std::u16string(name.text()), u"_lpt1.csv");
  setFoundName(name, u" \t ", u".csv");
  EXPECT_TRUE(name.empty());
}

}  // namespace
}  // namespace orvicel
