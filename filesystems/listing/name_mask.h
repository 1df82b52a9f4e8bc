// A name mask as the user typed it ("*.jpg; *.png") split into its slots.
// Each listing handle owns one, so enumerations with different masks may
// run at the same time on different threads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/mask_list.h"

namespace orvicel {

class NameMask {
 public:
  // The mask text is kept up to this many units, as the listings always did;
  // the masks themselves are split from up to maxSplitUnits, so that a long
  // list (a whole group of file types) keeps its last masks.
  static constexpr std::size_t maxTextUnits = 193;
  static constexpr std::size_t maxSplitUnits = 4096;

  NameMask() = default;
  explicit NameMask(std::u16string_view text) { assign(text); }

  // Copies and splits a mask; the masks are kept in lower case, as the
  // matcher compares lower-cased names.
  void assign(std::u16string_view text);

  bool empty() const { return text_.empty(); }
  std::u16string_view text() const { return text_; }

  // Whether the name matches one of the masks (false without masks).
  bool matches(std::u16string_view name) const;

 private:
  std::u16string text_;
  std::vector<MaskSlot> slots_;
};

}  // namespace orvicel
