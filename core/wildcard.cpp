#include "core/wildcard.h"

#include <array>
#include <cstddef>

#include "core/case_tables.h"

namespace orvicel {
namespace {

constexpr std::size_t none = std::u16string_view::npos;

// The name seen in lower case, without making a lowered copy (so that the
// matcher needs no work buffer and any number of threads may run it).
class LoweredName {
 public:
  explicit LoweredName(std::u16string_view name) : name_(name), lower_(caseTables().lowerUnit) {}

  std::size_t size() const { return name_.size(); }
  char16_t operator[](std::size_t i) const { return lower_[name_[i]]; }

  bool equalsAt(std::size_t at, std::u16string_view literal) const {
    for (std::size_t j = 0; j < literal.size(); ++j) {
      if ((*this)[at + j] != literal[j]) return false;
    }
    return true;
  }

  // The first position at or after `from` where the literal occurs.
  std::size_t find(std::u16string_view literal, std::size_t from) const {
    for (std::size_t at = from; at + literal.size() <= size(); ++at) {
      if (equalsAt(at, literal)) return at;
    }
    return none;
  }

 private:
  std::u16string_view name_;
  const std::array<char16_t, 65536>& lower_;
};

// Whether the mask's first part (before any "*") matches at `at`, a "?" of
// the name matching any mask character.
bool headMatchesAt(const LoweredName& name, std::size_t at, std::u16string_view head) {
  if (at + head.size() > name.size()) return false;
  for (std::size_t j = 0; j < head.size(); ++j) {
    const char16_t c = name[at + j];
    if (c != head[j] && c != u'?') return false;
  }
  return true;
}

// The rest of the mask from a "*", against the name from `at` on. Each
// literal between stars takes its first occurrence, which leaves the most
// name for the stars after it; the last literal must end the name.
bool restMatches(const LoweredName& name, std::size_t at, std::u16string_view mask) {
  for (;;) {
    while (at < name.size() && name[at] == u'?') ++at;
    const std::size_t start = mask.find_first_not_of(u'*');
    if (start == none) return true;
    mask.remove_prefix(start);
    const std::size_t star = mask.find(u'*');
    const std::u16string_view literal = mask.substr(0, star);
    if (star == none) {
      return name.size() - at >= literal.size() && name.equalsAt(name.size() - literal.size(), literal);
    }
    const std::size_t found = name.find(literal, at);
    if (found == none) return false;
    at = found + literal.size();
    mask.remove_prefix(star);
  }
}

}  // namespace

bool matchWildcard(std::u16string_view name, std::u16string_view mask) {
  const LoweredName lowered(name);
  const std::size_t star = mask.find(u'*');
  const std::u16string_view head = mask.substr(0, star);
  for (std::size_t at = 0; at + head.size() <= lowered.size(); ++at) {
    if (!headMatchesAt(lowered, at, head)) continue;
    return star == none || restMatches(lowered, at + head.size(), mask.substr(star));
  }
  return false;
}

}  // namespace orvicel
