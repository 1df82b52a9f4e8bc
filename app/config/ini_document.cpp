/*
 * Parses an INI text into a vector of Line records, each keeping its own text plus the offsets of
 * its name and value, so lookups compare pieces of the stored text and edits rewrite single lines.
 * findSection turns a section name into a range of lines, and findEntry searches that range for a
 * key; value, keys and setValue build on these two. text joins the lines back with CR LF. Each
 * Piece is an offset into its own line's text, so any change to a line goes through parseLine
 * again to keep its pieces in step with the new text.
 */
#include "app/config/ini_document.h"

#include <algorithm>
#include <unordered_set>

#include "core/blank_text.h"
#include "core/case_tables.h"

namespace orvicel {
namespace {

std::u16string_view profileTrimmed(std::u16string_view text) { return trimmed(text, isProfileBlank); }

// Lengths are compared first; after that, each pair of code units is compared after mapping both
// through the lowercase table.
bool equalNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const auto& lower = caseTables().lowerUnit;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower[a[i]] != lower[b[i]]) return false;
  }
  return true;
}

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

// Splits at each CR or LF. The loop stops once start reaches the size, so a trailing break yields
// no empty last line: "a\r\n" gives one line, "a", and text() puts the CR LF back. An empty text
// gives no lines.
IniDocument::IniDocument(std::u16string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    lines_.push_back(parseLine(std::u16string(text.substr(start, end - start))));
    // One CR LF pair is one line break; any other CR or LF is one each.
    start = end + (text.substr(end, 2) == u"\r\n" ? 2 : 1);
  }
}

// A line that is blank after trimming stays other. A trimmed line that starts with '[' and holds a
// ']' is a section, named by the trimmed text up to the last ']'. Everything else is an entry,
// with or without '=', and that includes a '[' with no ']'.
IniDocument::Line IniDocument::parseLine(std::u16string text) {
  Line line;
  line.text = std::move(text);
  const std::u16string_view whole(line.text);
  const std::u16string_view content = profileTrimmed(whole);
  if (content.empty()) return line;
  // Offsets count from the start of the whole line, so the leading blanks kept in text do not
  // shift any piece.
  const std::size_t contentBegin = static_cast<std::size_t>(content.data() - whole.data());
  if (content.front() == u'[') {
    const std::size_t close = content.rfind(u']');
    if (close != std::u16string_view::npos) {
      const std::u16string_view name = profileTrimmed(content.substr(1, close - 1));
      line.kind = LineKind::section;
      // An empty name such as "[ ]" is still placed just after '[', with length zero, so its
      // offset stays inside the line.
      line.name = {name.empty() ? contentBegin + 1 : static_cast<std::size_t>(name.data() - whole.data()), name.size()};
      return line;
    }
  }
  line.kind = LineKind::entry;
  const std::size_t equals = content.find(u'=');
  // The key starts where the content does, since content has no leading blanks, and trimming only
  // shortens it at the end. For example, "  Name = x" gives a key at offset 2 with length 4.
  // Without '=' the whole content is the key.
  const std::u16string_view key = profileTrimmed(content.substr(0, equals));
  line.name = {contentBegin, key.size()};
  if (equals != std::u16string_view::npos) {
    const std::u16string_view value = profileTrimmed(content.substr(equals + 1));
    line.hasValue = true;
    // An empty value is placed just after '=', so its zero-length piece still has a valid offset
    // in the line.
    line.value = {value.empty() ? contentBegin + equals + 1 : static_cast<std::size_t>(value.data() - whole.data()),
                  value.size()};
  }
  return line;
}

std::u16string_view IniDocument::pieceOf(const Line& line, Piece piece) {
  return std::u16string_view(line.text).substr(piece.begin, piece.length);
}

std::optional<IniDocument::Body> IniDocument::findSection(std::u16string_view section) const {
  const std::u16string_view wanted = profileTrimmed(section);
  std::optional<Body> body;
  if (wanted.empty()) body = Body{0, 0};  // the entries before the first header
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != LineKind::section) continue;
    if (body) {
      body->end = i;
      return body;
    }
    if (equalNoCase(pieceOf(lines_[i], lines_[i].name), wanted)) body = Body{i + 1, i + 1};
  }
  if (body) body->end = lines_.size();
  return body;
}

// Returns the first entry in the range whose key equals the trimmed wanted key without case;
// section lines and blank lines in the range are passed over.
std::optional<std::size_t> IniDocument::findEntry(const Body& body, std::u16string_view key) const {
  const std::u16string_view wanted = profileTrimmed(key);
  for (std::size_t i = body.first; i < body.end; ++i) {
    if (lines_[i].kind == LineKind::entry && equalNoCase(pieceOf(lines_[i], lines_[i].name), wanted)) return i;
  }
  return std::nullopt;
}

// Requires both the section and an entry with '='. One pair of matching quotes is stripped only
// when there are at least two units, so a lone '"' stays. The result is then cut to iniValueLimit,
// so a 600-unit value yields its first 511.
std::optional<std::u16string_view> IniDocument::value(std::u16string_view section, std::u16string_view key) const {
  const auto body = findSection(section);
  if (!body) return std::nullopt;
  const auto entry = findEntry(*body, key);
  if (!entry || !lines_[*entry].hasValue) return std::nullopt;
  std::u16string_view text = pieceOf(lines_[*entry], lines_[*entry].value);
  if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return text.substr(0, iniValueLimit);
}

// Keys are folded through the lowercase table to find repeats, so "Name" then "NAME" count once,
// with the first spelling returned. The views point into lines_, so they last only until the
// document is changed.
std::vector<std::u16string_view> IniDocument::keys(std::u16string_view section) const {
  std::vector<std::u16string_view> keys;
  const auto body = findSection(section);
  if (!body) return keys;
  std::unordered_set<std::u16string> seen;
  const auto& lower = caseTables().lowerUnit;
  for (std::size_t i = body->first; i < body->end; ++i) {
    if (lines_[i].kind != LineKind::entry) continue;
    const std::u16string_view key = pieceOf(lines_[i], lines_[i].name);
    std::u16string folded(key);
    for (char16_t& c : folded) c = lower[c];
    if (seen.insert(std::move(folded)).second) keys.push_back(key);
  }
  return keys;
}

bool IniDocument::setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  // This is checked before anything is touched, so a refused value leaves the document exactly as
  // it was.
  if (std::any_of(value.begin(), value.end(), isLineBreak)) return false;
  // A new entry is written as "key=value", with no blanks around '='.
  std::u16string entry(profileTrimmed(key));
  entry += u'=';
  entry += value;
  const auto body = findSection(section);
  if (!body) {
    // A blank line goes between the new section and a preceding non-blank line. It is left out
    // when the text already ends blank or holds no lines.
    if (!lines_.empty() && lines_.back().kind != LineKind::other) lines_.push_back(parseLine(u""));
    std::u16string header = u"[";
    header += profileTrimmed(section);
    header += u']';
    lines_.push_back(parseLine(std::move(header)));
    lines_.push_back(parseLine(std::move(entry)));
    return true;
  }
  if (const auto existing = findEntry(*body, key)) {
    // Only the value changes: the key keeps its spelling and its indentation.
    Line& line = lines_[*existing];
    // Keeps the line up to the end of the key, dropping the old '=', the value and any blanks
    // between them. For example, "  Size = 4" with value 9 becomes "  Size=9". An entry that had
    // no '=' gains one.
    std::u16string text = line.text.substr(0, line.name.begin + line.name.length);
    text += u'=';
    text += value;
    // The line is parsed again so that name and value match the rebuilt text.
    line = parseLine(std::move(text));
    return true;
  }
  // After the section's last entry, before the blank lines that part it from
  // the next section.
  std::size_t at = body->first;
  // at ends just after the body's last non-blank line, or at its first line when the body holds
  // only blanks. For example, a body of "a=1" then a blank line gets the entry between the two.
  for (std::size_t i = body->first; i < body->end; ++i) {
    if (lines_[i].kind != LineKind::other) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), parseLine(std::move(entry)));
  return true;
}

// Every line, the last included, gets CR LF, so the result always ends with a break, and a
// document with no lines gives an empty string.
std::u16string IniDocument::text() const {
  std::u16string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += u"\r\n";
  }
  return text;
}

}  // namespace orvicel
