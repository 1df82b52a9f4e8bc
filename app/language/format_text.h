// Texts with printf-style conversions ("Skipping data from sector %I64d"),
// filled by a formatter of our own so that every build gives the same text
// and a translated text can never make it read an argument that is not
// there. The conversions understood:
//
//   %[flags][width][.precision][length]type
//   flags "-+ #0", width and precision in digits ("*" is refused),
//   length "I64" or "ll" (64-bit), "l", "h" or none (32-bit),
//   types d i (signed), u x X (unsigned), c (a character), s (a text),
//   f (a fixed-point number); "%%" is a percent sign.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvicel {

// What a conversion takes from the argument list.
enum class FormatArgumentKind : unsigned char { integer32, integer64, character, text, real };

// The arguments the text's conversions take in order; nothing when the
// text holds something that is not a conversion of the list above.
std::optional<std::vector<FormatArgumentKind>> formatArgumentKinds(std::u16string_view text);

// Whether a language text may stand in for the built-in text as a format:
// both are well formed and take the same kinds of arguments in the same
// order. Texts without any conversion match each other.
bool conversionsMatch(std::u16string_view translated, std::u16string_view builtIn);

class FormatArgument {
 public:
  FormatArgument(std::int32_t value) : kind_(FormatArgumentKind::integer32), integer_(value) {}
  FormatArgument(std::uint32_t value) : kind_(FormatArgumentKind::integer32), integer_(value) {}
  FormatArgument(std::int64_t value) : kind_(FormatArgumentKind::integer64), integer_(value) {}
  FormatArgument(std::uint64_t value)
      : kind_(FormatArgumentKind::integer64), integer_(static_cast<std::int64_t>(value)) {}
  FormatArgument(char16_t value) : kind_(FormatArgumentKind::character), integer_(value) {}
  FormatArgument(std::u16string_view value) : kind_(FormatArgumentKind::text), text_(value) {}
  FormatArgument(const char16_t* value) : FormatArgument(std::u16string_view(value)) {}
  FormatArgument(double value) : kind_(FormatArgumentKind::real), real_(value) {}

  FormatArgumentKind kind() const { return kind_; }
  std::int64_t integer() const { return integer_; }
  std::u16string_view text() const { return text_; }
  double real() const { return real_; }

 private:
  FormatArgumentKind kind_;
  std::int64_t integer_ = 0;
  std::u16string_view text_;
  double real_ = 0;
};

// The format with its conversions filled from the arguments, into out
// (terminated, cut to fit). A conversion whose argument is missing or of
// another kind, and anything that is not a conversion, is written as it
// stands in the format. Returns the whole result's length.
std::size_t formatText(std::span<char16_t> out, std::u16string_view format,
                       std::initializer_list<FormatArgument> arguments);

}  // namespace orvicel
