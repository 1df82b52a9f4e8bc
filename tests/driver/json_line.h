// One JSON object per output line, built field by field. Names from a disk
// may hold anything, so text is escaped completely: quotes, backslashes,
// control characters, and unpaired surrogates (as \u escapes, so that a
// damaged name reaches the reader of the output unchanged).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvicel::test {

class JsonLine {
 public:
  JsonLine& text(std::string_view key, std::u16string_view value);
  JsonLine& text(std::string_view key, std::string_view utf8Value);
  JsonLine& number(std::string_view key, std::uint64_t value);
  JsonLine& flag(std::string_view key, bool value);

  // The object and a newline.
  std::string finish() const;

 private:
  void key(std::string_view name);

  std::string body_;
};

}  // namespace orvicel::test
