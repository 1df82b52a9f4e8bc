#include "app/start_window/searching_text.h"

#include <algorithm>

namespace orvicel {

namespace {

constexpr std::size_t dotCount = 3;

}  // namespace

SearchingText::Frame SearchingText::tick() {
  if (typed_ < text_.size()) {
    ++typed_;
    return {text_.substr(0, typed_), typed_ < text_.size() ? searchingTypingTick : searchingDotsTick};
  }
  // The last three characters are the dots, whatever the language made
  // of the rest.
  const std::size_t stem = text_.size() - std::min(dotCount, text_.size());
  const std::size_t shown = stem + std::min(dots_, text_.size() - stem);
  dots_ = (dots_ + 1) % (dotCount + 1);
  return {text_.substr(0, shown), searchingDotsTick};
}

}  // namespace orvicel
