// The advanced search dialog's rules, apart from its window: which groups
// of controls are live, the ready-made mask lists, and the history of the
// search data the user searched for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/search/search_criteria.h"

namespace orvicel {

// Which groups of controls are live: each check box enables its own, and
// the tolerance only for "=".
struct SearchOptionsEnables {
  bool maskList = false;
  bool contentControls = false;
  bool sizeControls = false;
  bool toleranceControls = false;
  bool attributeChecks = false;
  bool dateControls = false;

  bool operator==(const SearchOptionsEnables&) const = default;
};
SearchOptionsEnables enabledGroups(const SearchForm& form);

// The size's spin: the whole part of the typed size one step up or down,
// kept within 0..maxSpunSize, the decimals as typed ("12.50" -> "13.50").
inline constexpr std::uint32_t maxSpunSize = 10'000;
std::u16string stepSizeValue(std::u16string_view text, int steps);

// The ready-made mask lists of the mask combo, in its order.
extern const std::array<std::u16string_view, 7> maskPresets;

// Every search data the user searched for, each once, in the order first
// searched; the dialog's list shows them.
class SearchDataHistory {
 public:
  // Adds `text` unless it is empty or already listed; true when added.
  bool remember(std::u16string_view text);
  const std::vector<std::u16string>& texts() const { return texts_; }

 private:
  std::vector<std::u16string> texts_;
};

}  // namespace orvicel
