// An INI text in memory: the configuration file and the language files.
//
// Lookups follow the system's profile reader (GetPrivateProfileStringW), so a
// file that people edit by hand reads the same as it always has: section
// and key names compare without case; the first section of a name is the
// only one searched, and its first entry of a key wins; blanks around keys
// and values are dropped; a value enclosed in one pair of matching quotes
// (' or ") loses them; a value yields at most iniValueLimit characters. Lines
// end at CR, LF or both. Entries before the first section header belong to
// the section with the empty name. Changes keep every other line as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel {

// The system's reader hands a value through a 512-character buffer.
inline constexpr std::size_t iniValueLimit = 511;

class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::u16string_view text);

  // The key's value, empty when the entry has nothing after "="; nothing
  // when the section or the key is missing or the entry has no "=" at all.
  std::optional<std::u16string_view> value(std::u16string_view section, std::u16string_view key) const;

  // The keys of the first section of that name, each once, in file order.
  std::vector<std::u16string_view> keys(std::u16string_view section) const;

  // Replaces the value of the key's first entry in the first section of
  // that name, else adds the entry at the end of that section, else adds the
  // section at the end of the text. A value holding a line break cannot be
  // stored (it would become a second line): false, and nothing changes.
  bool setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  // Every line ended by CR LF.
  std::u16string text() const;

 private:
  enum class LineKind : unsigned char { other, section, entry };
  struct Piece {
    std::size_t begin = 0;
    std::size_t length = 0;
  };
  struct Line {
    std::u16string text;
    LineKind kind = LineKind::other;
    Piece name;   // a section's name, an entry's key
    Piece value;  // an entry's value, trimmed
    bool hasValue = false;
  };

  static Line parseLine(std::u16string text);
  static std::u16string_view pieceOf(const Line& line, Piece piece);

  // [first, end) lines of the section's body; nothing when it is missing.
  struct Body {
    std::size_t first = 0;
    std::size_t end = 0;
  };
  std::optional<Body> findSection(std::u16string_view section) const;
  std::optional<std::size_t> findEntry(const Body& body, std::u16string_view key) const;

  std::vector<Line> lines_;
};

}  // namespace orvicel
