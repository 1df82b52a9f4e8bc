// Writing text into buffers that the caller owns.
//
// Every routine of the common utilities that produces text writes it into a
// caller's buffer whose size counts the terminator, and never past it. What
// does not fit is dropped but still counted, so a routine can return the
// length its whole result has: a result of the buffer's size or more means
// the text was cut, and a caller that builds a path can refuse to use it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace orvicel {

class TextWriter {
 public:
  // The buffer holds a terminated (possibly empty) text from here on, unless
  // it has no room at all.
  explicit TextWriter(std::span<char16_t> out) noexcept : out_(out) {
    if (!out_.empty()) out_[0] = u'\0';
  }

  void put(char16_t c) noexcept {
    if (length_ + 1 < out_.size()) {
      out_[length_] = c;
      out_[length_ + 1] = u'\0';
    }
    ++length_;
  }

  void append(std::u16string_view text) noexcept {
    for (const char16_t c : text) put(c);
  }

  // The length of everything written so far, including what did not fit.
  std::size_t length() const noexcept { return length_; }

 private:
  std::span<char16_t> out_;
  std::size_t length_ = 0;
};

// The length of the terminated text in a buffer, or nothing when the buffer
// holds no terminator (routines that edit a text in place leave such a
// buffer alone rather than guess where its text ends).
inline std::optional<std::size_t> terminatedLength(std::span<const char16_t> buffer) noexcept {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (buffer[i] == u'\0') return i;
  }
  return std::nullopt;
}

}  // namespace orvicel
