// The "Searching..." line under the drive list while the drives are being
// listed: it is typed out one character per tick, then its dots come and go
// (none, one, two, three, none...) at a quicker pace until the list is ready.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvicel {

inline constexpr std::chrono::milliseconds searchingTypingTick{250};
inline constexpr std::chrono::milliseconds searchingDotsTick{200};

class SearchingText {
 public:
  explicit SearchingText(std::u16string_view text) : text_(text) {}

  struct Frame {
    std::u16string text;
    std::chrono::milliseconds nextTick;
  };

  // The text to show at this tick and when the next one comes.
  Frame tick();

 private:
  std::u16string text_;
  std::size_t typed_ = 0;
  std::size_t dots_ = 0;
};

}  // namespace orvicel
