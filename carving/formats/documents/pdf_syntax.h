// Lexical rules of PDF that the analyser and the title reader share.
#pragma once

#include <cstdint>

namespace orvicel {

// PDF white space: NUL, tab, line feed, form feed, carriage return, space.
constexpr bool isPdfSpace(std::uint8_t byte) {
  return byte == ' ' || byte == '\r' || byte == '\n' || byte == '\t' || byte == '\f' || byte == 0;
}

}  // namespace orvicel
