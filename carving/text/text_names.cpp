/*
 * Pulls a name out of a carved text's own bytes and hands it, with an extension, to setFoundName.
 * HTML titles are decoded in the encoding detectTextEncoding settles on, or from UTF-16
 * little-endian units. Project names and CSV header fields are widened byte by byte as
 * windows-1250. Every extractor clears `out` first, so a text with no name leaves it empty.
 */
#include "carving/text/text_names.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "carving/text/found_name.h"
#include "carving/text/text_decoding.h"
#include "core/windows1250.h"
#include "carving/text/text_search.h"

namespace orvicel {
namespace {

constexpr std::size_t longestPageTitle = 252;

struct ProjectMarker {
  std::string_view searched;
  // For dsp this skips one byte past "Name=". For the other kinds it equals the marker's length,
  // so copying starts just after the marker.
  std::size_t copyFrom;  // from the match's start
  std::u16string_view extension;
};

ProjectMarker markerOf(ProjectFile file) {
  switch (file) {
    case ProjectFile::dsp: return {"Name=", 6, u".dsp"};
    case ProjectFile::dsw: return {"Project: \"", 10, u".dsw"};
    case ProjectFile::sln: return {"}\") = \"", 7, u".sln"};
    case ProjectFile::vcproj: break;
  }
  // vcproj leaves the switch so that every path returns a value.
  return {"Name=\"", 6, u".vcproj"};
}

// The code units of UTF-16 little-endian text, its byte-order mark dropped.
std::u16string utf16LittleEndianText(TextBytes text) {
  // A leading FF FE is dropped and an odd trailing byte is ignored. For example, 7 bytes with a
  // mark give 2 units.
  const std::size_t from = text.size() >= 2 && text[0] == 0xFF && text[1] == 0xFE ? 2 : 0;
  std::u16string units;
  units.reserve((text.size() - from) / 2);
  for (std::size_t at = from; at + 1 < text.size(); at += 2) units.push_back(static_cast<char16_t>(text[at] | text[at + 1] << 8));
  return units;
}

}  // namespace

void nameFromHtmlTitle(TextBytes text, RawFoundName& out) {
  static constexpr std::string_view opening = "<title>";
  out.clear();
  // A title must leave room for its closing tag.
  const TextBytes searched = text.size() > 31 ? text.first(text.size() - 16) : text;
  const std::int64_t found = findWord(searched, opening);
  if (found < 0) return;
  const TextEncoding encoding = detectTextEncoding(text);
  std::u16string title;
  std::size_t at = static_cast<std::size_t>(found) + opening.size();
  // Copying ends at '<', at the text's end or at 252 units. A UTF-8 sequence adds one unit however
  // many bytes it takes.
  while (at < text.size() && text[at] != '<' && title.size() < longestPageTitle) {
    title.push_back(nextCodeUnit(encoding, text, at));
  }
  setFoundName(out, title, u".html");
}

void nameFromUtf16HtmlTitle(TextBytes text, RawFoundName& out) {
  static constexpr std::u16string_view opening = u"<title>";
  out.clear();
  const std::u16string page = utf16LittleEndianText(text);
  std::u16string lowered = page;
  // Only ASCII capitals are lowered. This keeps the lowered copy the same length, so the offset
  // found in it holds in `page`.
  for (char16_t& c : lowered) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  const std::size_t found = lowered.find(opening);
  if (found == std::u16string::npos) return;
  // As in an 8-bit page, a title that never closes runs to the text's end.
  const std::size_t start = found + opening.size();
  // When no '<' follows, find gives npos, and the page end or the 252-unit cap wins the min.
  const std::size_t end = std::min({page.find(u'<', start), page.size(), start + longestPageTitle});
  setFoundName(out, std::u16string_view(page).substr(start, end - start), u".html");
}

void nameFromProject(TextBytes text, ProjectFile file, RawFoundName& out) {
  constexpr std::size_t searchedBytes = 256;
  constexpr std::size_t longestProjectName = 501;
  out.clear();
  const ProjectMarker marker = markerOf(file);
  // Only the first 256 bytes are searched for the marker, but the name may run past them to the
  // span's end, stopping at '"' or at 501 characters.
  const std::int64_t found = findWord(text.first(std::min(text.size(), searchedBytes)), marker.searched);
  if (found < 0) return;
  std::u16string name;
  for (std::size_t at = static_cast<std::size_t>(found) + marker.copyFrom;
       at < text.size() && text[at] != '"' && name.size() < longestProjectName; ++at) {
    name.push_back(widenWindows1250(text[at]));
  }
  setFoundName(out, name, marker.extension);
}

void nameFromCsvHeader(TextBytes text, RawFoundName& out) {
  constexpr std::size_t walkedBytes = 512;
  constexpr std::size_t longestHeader = 257;
  constexpr int joinedSeparators = 2;
  out.clear();
  std::u16string name;
  int separators = 0;
  for (std::size_t at = 0; at < std::min(text.size(), walkedBytes) && name.size() < longestHeader; ++at) {
    const std::uint8_t byte = text[at];
    if (byte == '\r' || byte == '\n') break;
    // Quotes are dropped, so quoted fields join without them.
    if (byte == '"') continue;
    if (byte == ',' || byte == ';') {
      // The third separator ends the name, so at most three fields join: "a,b;c,d" gives "a-b-c".
      if (++separators > joinedSeparators) break;
      name.push_back(u'-');
    } else if (byte == '/' || byte == ':' || byte == '\\') {
      // Path characters become '_' so the name cannot hold directory parts.
      name.push_back(u'_');
    } else {
      name.push_back(widenWindows1250(byte));
    }
  }
  // A row that ends on a separator, such as "a,b,\n", builds "a-b-", which is trimmed to "a-b".
  // Only one trailing '-' is removed.
  if (!name.empty() && name.back() == u'-') name.pop_back();
  setFoundName(out, name, u".csv");
}

}  // namespace orvicel
