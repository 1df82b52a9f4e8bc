// Checkers for text files: the plain-text test and keywords of the
// language, looked for (ignoring case) in the text window, the part of the
// first sector the file fills; XML by its declaration, CSV by its
// separators; the languages the text detection knows by its word tests.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "carving/checkers/checker_bytes.h"
#include "carving/checkers/content_checker.h"
#include "carving/text/text_kind_tests.h"
#include "filesystems/search/text_tests.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;
using checker_bytes::containsNoCase;
using checker_bytes::fits;
using checker_bytes::has;
using In = const CheckerInput&;
using Keywords = std::initializer_list<std::string_view>;

std::size_t textWindow(In in) {
  return static_cast<std::size_t>(std::min<std::uint64_t>({in.bytesPerSector, in.size, in.head.size()}));
}

bool windowIsPlainText(In in) {
  return isPlainText(in.head.data(), static_cast<std::uint32_t>(textWindow(in)));
}

bool windowHasAny(In in, Keywords keywords) {
  const std::size_t window = textWindow(in);
  return std::any_of(keywords.begin(), keywords.end(),
                     [&](std::string_view word) { return containsNoCase(in, 0, window, word); });
}

bool plainTextWithAny(In in, Keywords keywords) { return windowIsPlainText(in) && windowHasAny(in, keywords); }

bool startsWithCommentOpen(In in) { return has(in, 0, "/*"); }

bool hasCKeyword(In in) {
  return windowHasAny(in, {"#include", "void ", "void\t", "[]=", "char ", "char\t", "#define", "#typedef", "#ifdef", "#ifndef"});
}

// The XML declaration, as 8-bit text or as UTF-16LE with or without its
// byte-order mark. A UTF-8 byte-order mark in front of it does not count.
bool startsXml(In in) {
  return has(in, 0, "\xFF\xFE<\0?\0x\0m\0l"sv) || has(in, 0, "<\0?\0x\0m\0l"sv) || has(in, 0, "<?xml");
}

// The first `length` bytes of the head, for the text tests that look at no
// more than a sector, a cluster or a declaration's reach.
TextBytes firstBytes(In in, std::uint64_t length) {
  return in.head.first(static_cast<std::size_t>(std::min<std::uint64_t>(length, in.head.size())));
}

TextBytes sector(In in) { return firstBytes(in, in.bytesPerSector); }

// How far past the declaration the markup tests look for the root element.
constexpr std::uint64_t markupReach = 128;

// A table of values: the first 512 bytes taken as 16 rows of 32, of each
// row bytes 3 to 23 examined; between 16 and 127 separators in all.
bool looksLikeCsv(In in) {
  constexpr std::size_t rowsExamined = 16;
  constexpr std::size_t rowBytes = 32;
  if (!fits(in, 0, rowsExamined * rowBytes)) return false;
  unsigned separators = 0;
  for (std::size_t row = 0; row < rowsExamined; ++row) {
    for (std::size_t i = 3; i < 24; ++i) {
      const std::uint8_t c = in.head[row * rowBytes + i];
      if (c == ',' || c == ';') ++separators;
    }
  }
  return separators >= 16 && separators <= 127;
}

constexpr CheckerRow textRows[] = {
    {{"ASM"}, {[](In in) {
       return plainTextWithAny(in, {"86\r\n", "86p\r\n", ".code", ".data", "eax,", ",eax", " struct", "\tstruct", ".if",
                                    "invoke", "push ", "push\t", ":dword", "\tdb", "\tdd", "\tdw", "proc ", "proc\t", "cmp"});
     }}},
    {{"BAT"}, {[](In in) { return plainTextWithAny(in, {"@echo", "\r\npause", "\r\ncls", "set ", "path="}); }}},
    {{"CPP"}, {[](In in) {
       return windowIsPlainText(in) && (startsWithCommentOpen(in) || hasCKeyword(in) ||
                                        windowHasAny(in, {"class ", "class\t"}));
     }}},
    {{"C"}, {[](In in) { return windowIsPlainText(in) && (startsWithCommentOpen(in) || hasCKeyword(in)); }}},
    {{"H"}, {[](In in) {
       return windowIsPlainText(in) &&
              (startsWithCommentOpen(in) || windowHasAny(in, {"#define", "#extern", "#if", "#pragma", "#ifdef", "#ifndef"}));
     }}},
    {{"CSS"}, {[](In in) { return plainTextWithAny(in, {"@charset", "text- ", "margin-", "border-", "font-", "!important"}); }}},
    {{"DFM"}, {[](In in) { return has(in, 0, "var") || windowHasAny(in, {"Font."}); }}},
    {{"DPR"}, {[](In in) { return has(in, 0, "prog") || plainTextWithAny(in, {"\nprogram ", "\nprogram\t"}); }}},
    {{"HTM", "HTML"}, {[](In in) {
       return plainTextWithAny(in, {"<!DOCTYPE", "<html>", "\"http://www.\"", " charset=iso"});
     }}},
    {{"INI", "INF"}, {[](In in) { return plainTextWithAny(in, {"]\r\n", "\r\n["}); }}},
    {{"JS"}, {[](In in) { return has(in, 0, "var") || plainTextWithAny(in, {"\nvar ", "\nvar\t"}); }}},
    {{"PAS"}, {[](In in) {
       return windowIsPlainText(in) &&
              (startsWithCommentOpen(in) || windowHasAny(in, {"unit ", "\ninterface", "\ntype ", "\nuses "}));
     }}},
    {{"XML", "XSD"}, {startsXml}},
    {{"GML"}, {[](In in) { return startsXml(in) && isGmlText(firstBytes(in, markupReach)); }}},
    {{"GPX"}, {[](In in) { return startsXml(in) && isGpxText(firstBytes(in, markupReach)); }}},
    {{"COB"}, {[](In in) { return isCobolText(sector(in)); }}},
    {{"CS"}, {[](In in) { return isCSharpText(sector(in)); }}},
    {{"PHP"}, {[](In in) { return isPhpText(sector(in)); }}},
    {{"PL"}, {[](In in) { return isPerlText(sector(in)); }}},
    {{"PY"}, {[](In in) { return isPythonText(sector(in)); }}},
    {{"SVG"}, {[](In in) { return isSvgText(sector(in)); }}},
    {{"VCPROJ"}, {[](In in) { return isVcprojText(sector(in)); }}},
    {{"SQL"}, {[](In in) { return isSqlText(firstBytes(in, in.bytesPerCluster)); }}},
    {{"CSV"}, {looksLikeCsv}},
};

}  // namespace

std::span<const CheckerRow> textCheckers() { return textRows; }

}  // namespace orvicel
