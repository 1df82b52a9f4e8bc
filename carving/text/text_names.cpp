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

constexpr std::size_t longestTitle = 252;

struct ProjectMarker {
  std::string_view searched;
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
  return {"Name=\"", 6, u".vcproj"};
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
  while (at < text.size() && text[at] != '<' && title.size() < longestTitle) {
    title.push_back(nextCodeUnit(encoding, text, at));
  }
  setFoundName(out, title, u".html");
}

void nameFromProject(TextBytes text, ProjectFile file, RawFoundName& out) {
  constexpr std::size_t searchedBytes = 256;
  constexpr std::size_t longestProjectName = 501;
  out.clear();
  const ProjectMarker marker = markerOf(file);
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
    if (byte == '"') continue;
    if (byte == ',' || byte == ';') {
      if (++separators > joinedSeparators) break;
      name.push_back(u'-');
    } else if (byte == '/' || byte == ':' || byte == '\\') {
      name.push_back(u'_');
    } else {
      name.push_back(widenWindows1250(byte));
    }
  }
  if (!name.empty() && name.back() == u'-') name.pop_back();
  setFoundName(out, name, u".csv");
}

}  // namespace orvicel
