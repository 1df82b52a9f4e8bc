// Short ASCII texts stored inside constant records: an extension or a label,
// kept both as 8-bit and as UTF-16 text so that neither form needs a
// conversion or an allocation when it is asked for. Built at compile time; a
// text that does not fit, or that is not ASCII, does not compile.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvicel {

template <std::size_t Capacity>
class FixedText {
 public:
  constexpr FixedText() = default;

  template <std::size_t N>
  consteval FixedText(const char (&text)[N]) {  // NOLINT: implicit on purpose, rows are literals
    static_assert(N <= Capacity, "text does not fit its field");
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (static_cast<unsigned char>(text[i]) >= 0x80) throw "only ASCII text is stored here";
      narrow_[i] = text[i];
      wide_[i] = static_cast<char16_t>(text[i]);
    }
    length_ = N - 1;
  }

  constexpr std::string_view narrow() const { return {narrow_, length_}; }
  constexpr std::u16string_view wide() const { return {wide_, length_}; }

  // The same text in lower case (the 8-bit extensions are kept so).
  constexpr FixedText lowered() const {
    FixedText copy = *this;
    for (std::size_t i = 0; i < length_; ++i) {
      if (copy.narrow_[i] >= 'A' && copy.narrow_[i] <= 'Z') {
        copy.narrow_[i] = static_cast<char>(copy.narrow_[i] - 'A' + 'a');
        copy.wide_[i] = static_cast<char16_t>(copy.narrow_[i]);
      }
    }
    return copy;
  }

 private:
  char narrow_[Capacity]{};
  char16_t wide_[Capacity]{};
  std::size_t length_ = 0;
};

}  // namespace orvicel
