/*
 * Word tests that tell kinds of text apart, each a yes-or-no answer over the bytes passed in. The
 * local helpers trim leading indentation, cut windows past a start offset and build spaced forms
 * of a keyword. The public tests combine them with the case-insensitive hasWord and the
 * case-sensitive hasExactWord. No test keeps state, so the tests may run in any order and any
 * number of times over the same bytes.
 */
#include "carving/text/text_kind_tests.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

#include "carving/text/text_statistics.h"
#include "carving/text/text_search.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;

bool hasAnyWord(TextBytes bytes, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return hasWord(bytes, word); });
}

bool hasAnyExactWord(TextBytes bytes, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return hasExactWord(bytes, word); });
}

// The bytes after leading white space; none when white space fills them or
// runs longer than a text's indentation plausibly would.
std::optional<TextBytes> afterWhitespace(TextBytes bytes) {
  constexpr std::size_t longestIndent = 128;
  // skipWhitespace looks through the whole span. For example, 200 spaces before "int" give none,
  // and so does a unit of nothing but line breaks.
  const std::size_t skipped = skipWhitespace(bytes, bytes.size());
  if (skipped == bytes.size() || skipped > longestIndent) return std::nullopt;
  return bytes.subspan(skipped);
}

// Up to `count` bytes from `from` on; empty when the bytes end before it.
TextBytes window(TextBytes bytes, std::size_t from, std::size_t count) {
  // A start at or past the end gives an empty window rather than a subspan out of range. `count`
  // may be toTheEnd, since it is clipped to what remains.
  if (from >= bytes.size()) return {};
  return bytes.subspan(from, std::min(count, bytes.size() - from));
}

bool hasWordPast(TextBytes bytes, std::size_t from, std::size_t count, std::string_view word) {
  return bytes.size() >= from && hasWord(window(bytes, from, count), word);
}

// Passed as a window length, it makes the window run to the span's end.
constexpr std::size_t toTheEnd = std::numeric_limits<std::size_t>::max();

// A word standing alone after a line break, TAB or space and before a space
// or TAB: "char" as a declaration, not inside "charge".
bool hasSpacedWord(TextBytes bytes, std::string_view word) {
  // The word and its two delimiters must fit in 16 chars, so words given here are at most 14 bytes
  // long.
  std::array<char, 16> form{};
  // Eight forms are tried, such as "\tchar " and "\nchar\t". The search ignores case, so "CHAR "
  // after a line break counts too.
  for (const char before : {'\n', '\r', '\t', ' '}) {
    for (const char after : {' ', '\t'}) {
      form[0] = before;
      std::copy(word.begin(), word.end(), form.begin() + 1);
      form[word.size() + 1] = after;
      if (hasWord(bytes, {form.data(), word.size() + 2})) return true;
    }
  }
  return false;
}

}  // namespace

bool isBatchText(TextBytes bytes) { return hasWord(bytes, "@echo "); }

bool isCobolText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  // " DIVISION." already catches "PROCEDURE DIVISION."; the misspelt form is
  // kept on purpose for sources saved with that typo, which a user still
  // wants back. The phrase is too particular to turn up in other texts.
  return text && hasAnyExactWord(*text, {" DIVISION."sv, "PROGRAM-ID."sv, "PROCEDURE DIVSION."sv, "MAIN LOGIC."sv});
}

bool isCSharpText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  return text && (beginsWith(*text, "#pragma") || hasWord(*text, "using System"));
}

bool isCText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  // One hit from the list is enough. "char" counts only as a spaced word, so "charge" or "chart"
  // alone do not make a C text.
  return text && (hasAnyWord(*text, {".c "sv, "#include"sv, "void"sv, "#define"sv, "#typedef"sv, "#ifdef"sv,
                                     "#ifndef"sv}) ||
                  hasSpacedWord(*text, "char"));
}

bool isDspText(TextBytes bytes) { return hasWord(bytes, "Microsoft Developer Studio Project File"); }

bool isDswText(TextBytes bytes) { return hasWord(bytes, "Microsoft Developer Studio Workspace File, Format Version"); }

bool isSlnText(TextBytes bytes) { return hasWord(bytes, "Microsoft Visual Studio Solution File, Format Version"); }

bool isMailText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  // Mail needs both a From: and a To: header, or either of the two X- headers on its own.
  return text && ((hasWord(*text, "From: ") && hasWord(*text, "To: ")) ||
                  hasAnyWord(*text, {"X-Account-Key: "sv, "X-UIDL: "sv}));
}

bool isHtmlText(TextBytes bytes) { return hasAnyWord(bytes, {"!DOCTYPE HTML"sv, "<html"sv}); }

bool isJsText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  return text && hasAnyWord(*text, {"$("sv, "jQuery"sv, ".js"sv});
}

bool isMhtText(TextBytes bytes) { return hasWord(bytes, "Content-Type: multipart/related"); }

bool isPascalText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  return text && hasWord(*text, "unit ") && hasWord(*text, "interface");
}

bool isPhpText(TextBytes bytes) { return hasWord(bytes, "<?php"); }

bool isPerlText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  // "use" counts only right after a CR or LF, and the search keeps case, so "Use " at a line start
  // does not count.
  return text && hasAnyExactWord(*text, {"my $"sv, "\ruse "sv, "\nuse "sv, "\r\nuse "sv});
}

bool isPythonText(TextBytes bytes) {
  const auto text = afterWhitespace(bytes);
  return text && hasAnyExactWord(*text, {"def "sv, "import "sv, "range("sv, "len("sv, "print("sv});
}

bool isRdfText(TextBytes bytes) { return hasWord(bytes, "<RDF"); }

bool isSqlText(TextBytes bytes) {
  // Three tiers: case-sensitive file and product words, then case-insensitive statement openers
  // anywhere, then keywords at a line start or a SET line paired with a GO line.
  if (hasAnyExactWord(bytes, {".SQL"sv, "MySQL"sv})) return true;
  if (hasAnyWord(bytes, {"\nif exists "sv, "if not exists "sv, "(select "sv, "select *"sv, "select "sv,
                         "insert into "sv})) {
    return true;
  }
  return hasAnyWord(bytes, {"\nalter "sv, "\ndeclare "sv, "\ncreate table "sv}) ||
         (hasWord(bytes, "\nset ") && hasWord(bytes, "\ngo "));
}

bool isSvgText(TextBytes bytes) { return hasWord(bytes, "<!DOCTYPE svg PUBLIC"); }

bool isVcprojText(TextBytes bytes) { return hasWord(bytes, "<VisualStudioProject"); }

bool isXmlText(TextBytes bytes) {
  // At least 16 bytes are needed. "<?xml" counts only in the first 16 bytes, and "xmlns" counts in
  // the first 128 (fewer when the span is shorter).
  return bytes.size() >= 16 && (hasWord(bytes.first(16), "<?xml") || hasWord(window(bytes, 0, 128), "xmlns"));
}

bool isGpxText(TextBytes bytes) { return hasWordPast(bytes, 16, toTheEnd, "<gpx"); }

bool isGmlText(TextBytes bytes) { return hasWordPast(bytes, 16, toTheEnd, "<gml:"); }

// Only bytes 32 to 95 are searched. A 50-byte span gives bytes 32 to 49, and a span of 32 bytes or
// fewer finds nothing.
bool isContactXmlText(TextBytes bytes) { return hasWordPast(bytes, 32, 64, "<c:contact"); }

bool isXibText(TextBytes bytes) {
  return hasWordPast(bytes, 16, toTheEnd, ".xib") || hasWordPast(bytes, 16, toTheEnd, "NSIBObjectData");
}

// Only bytes 16 to 255 are searched.
bool isWsdlText(TextBytes bytes) { return hasWordPast(bytes, 16, 240, "/wsdl"); }

// Only bytes 16 to 511 are searched.
bool isPlistText(TextBytes bytes) { return hasWordPast(bytes, 16, 496, "//DTD PLIST"); }

bool isColladaText(TextBytes bytes) { return hasWordPast(bytes, 32, 96, "COLLADA"); }

// Only bytes 32 to 191 are searched.
bool isCult3dText(TextBytes bytes) { return hasWordPast(bytes, 32, 160, "Cult3D"); }

}  // namespace orvicel
